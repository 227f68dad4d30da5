#pragma once

#include <QString>

// Chinese has no blanks between its words, and a wrapped line may break
// between any two of its characters: "副本" would be read as "副" at the end
// of one line and "本" at the start of the next. Here each Chinese word of a
// text is held together by word joiners (U+2060, drawn as nothing), so that a
// wrapped line breaks only between words, as English breaks at its blanks.
// Words are told by the dictionary of the system's ICU, and by the words of
// this application's own texts that the dictionary does not hold ("校验",
// "勾选", "文件夹"). A text without Chinese is given back as it is.
namespace WholeWords {

QString kept(const QString& text);

}  // namespace WholeWords
