#pragma once

#include <QString>

// Texts read back from the app's own stored files are cut to what any real
// one can be: no file system holds a name longer than 255 bytes or a path
// longer than 4096, so a longer text is damage or a prank, and shown whole
// it would hold the window while a label measures megabytes of it.
namespace StoredText {

constexpr qsizetype kName = 255;
constexpr qsizetype kPath = 4096;
// An engine message names at most a few paths.
constexpr qsizetype kMessage = 16 * 1024;

// `text` with at most `most` UTF-16 units, never splitting a character.
inline QString cut(const QString& text, qsizetype most) {
    if (text.size() <= most) return text;
    qsizetype end = most;
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end);
}

}  // namespace StoredText
