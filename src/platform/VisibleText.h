#pragma once

#include <QString>
#include <QList>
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

// Which characters of a text are written by their code, one flag per code
// point of `codes`:
// - the invisible ones, and the combining marks of a run past kMaxStackedMarks;
// - a variation selector, unless it stands alone right after a character it
//   chooses the drawing of (an emoji or symbol, a keycap's digit, an
//   ideograph, a Mongolian letter): a run of them, or one after a plain
//   letter, draws nothing and would let "IMG_0001" + U+FE0F + ".MP4" pass
//   for "IMG_0001.MP4";
// - the blanks that look like the plain space (no-break, thin, em spaces):
//   a name holding one reads as the name with the plain space;
// - every character of a text that would draw blank as a whole (made only
//   of blanks, invisible characters and variation selectors), so a name of
//   one ideographic space shows as its code and not as nothing.
QList<bool> byCode(const QList<uint>& codes);

// "[U+202E]": how a character that is not drawn is shown.
QString codeOf(char32_t c);

// The name with every invisible character (and every mark stacked past the
// bound) written as its code; a name without one comes back unchanged.
QString ofName(const QString& name);
// A path with each of its levels as ofName gives it: a folder named with
// blanks only ("DEST1/   /") reads as its codes, not as a doubled slash.
QString ofPath(const QString& path);
// A message that names files (a copy's error): its line breaks stay line
// breaks, every other invisible character is written by its code.
QString ofMessage(const QString& message);
// Each line naming files (a failed file with its reason) as ofName gives it.
QStringList ofNames(const QStringList& lines);

}  // namespace VisibleText
