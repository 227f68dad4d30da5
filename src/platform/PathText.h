#pragma once

#include <QString>

// Paths as texts: the forms the window shows and the mount table compares.
namespace PathText {

// "/a/b/" → "/a/b"; "/" stays.
QString withoutTrailingSlash(const QString& path);

// The last component, trailing slashes ignored: "/media/me/Day 1/" → "Day 1";
// the root stays "/".
QString lastPathComponent(const QString& path);

// A path set into a sentence, marked where it begins and ends (by the
// Unicode isolates U+2068 and U+2069), so that whoever shows the sentence
// can name the path as the user knows it without guessing where it ends:
// the engine log names a share by share and server there (see EngineLog).
// The console shows the sentence unmarked.
QString marked(const QString& path);
// `text` with every mark taken out.
QString unmarked(const QString& text);
inline constexpr char16_t kPathBegins = u'\u2068';
inline constexpr char16_t kPathEnds = u'\u2069';

}  // namespace PathText
