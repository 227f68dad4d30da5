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
// format characters, control characters, line and paragraph separators.
bool isInvisible(char32_t c);

// "[U+202E]": how a character that is not drawn is shown.
QString codeOf(char32_t c);

// The name with every invisible character written as its code; a name
// without one comes back unchanged.
QString ofName(const QString& name);
// A message that names files (a copy's error): its line breaks stay line
// breaks, every other invisible character is written by its code.
QString ofMessage(const QString& message);
// Each line naming files (a failed file with its reason) as ofName gives it.
QStringList ofNames(const QStringList& lines);

}  // namespace VisibleText
