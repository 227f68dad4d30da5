#pragma once

#include <QString>

// Text that came from outside this program (another machine's lock file)
// and is shown or logged as one value: on one line, whatever it holds, and
// no longer than a host or card name can be. Line breaks, tabs and every
// other control or format character are written as visible escapes ("\n",
// "\t", "\u202E"), so such a text can neither add a line to an alert or the
// log nor reorder what follows it. So are the characters that draw nothing
// and the combining marks stacked past VisibleText::kMaxStackedMarks: such a
// text can neither show blank nor smear over the lines around it. A
// backslash stays as it stands.
namespace OneLineText {

// A host name is at most 253 characters and a card's volume name 255 bytes:
// nothing longer is one.
inline constexpr qsizetype kMaxCharacters = 255;

// `text` made visible on one line and, when longer than `maxCharacters`,
// cut there with "…" at the end.
QString visible(const QString& text, qsizetype maxCharacters = kMaxCharacters);

}  // namespace OneLineText
