#pragma once

#include <QString>
#include <QStringList>

// Names from outside (files, cards, folders) as they may be shown: a name can
// hold characters that draw nothing yet change how the rest reads — a
// right-to-left override (U+202E) before "gpj.MP4" makes it read as "4PM.jpg" — or that hide a
// line break. Those are written out by their code instead, so a name never
// reads as another name.
namespace VisibleText {

// Direction marks, embeddings, overrides and isolates, zero-width and other
// format characters, control characters, line and paragraph separators; and
// the characters that draw nothing though they are letters or symbols: the
// default-ignorable ones (Hangul fillers U+115F, U+1160, U+3164, U+FFA0, the
// combining grapheme joiner, the Khmer inherent vowels) and the blank
// braille pattern U+2800. A name made of them would show blank.
bool isInvisible(char32_t c);

// How many combining marks in a row draw as they stand on one character:
// enough for every script's own stacks (a vowel sign with a tone mark and
// a cantillation mark), far fewer than it takes to smear a name over the
// lines around it. The marks past it are written by their code.
inline constexpr int kMaxStackedMarks = 4;

// Which characters of a text, read in order, are written by their code:
// the invisible ones, and the combining marks of a run past
// kMaxStackedMarks. Variation selectors count as marks of their run (they
// choose how an emoji or an ideograph is drawn).
class CodeRule {
public:
    bool writesByCode(char32_t c);

private:
    int m_stacked = 0;  // combining marks in a row so far
};

// "[U+202E]": how a character that is not drawn is shown.
QString codeOf(char32_t c);

// The name with every invisible character (and every mark stacked past the
// bound) written as its code; a name without one comes back unchanged.
QString ofName(const QString& name);
// A message that names files (a copy's error): its line breaks stay line
// breaks, every other invisible character is written by its code.
QString ofMessage(const QString& message);
// Each line naming files (a failed file with its reason) as ofName gives it.
QStringList ofNames(const QStringList& lines);

}  // namespace VisibleText
