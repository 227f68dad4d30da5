#pragma once

#include <QString>

// The one formatter of byte counts shown to people: file style, decimal
// multiples (1 KB = 1000 bytes), as a file manager shows sizes. Number and
// unit are joined by a no-break space (U+00A0), so no line parts them.
//   0 → "Zero KB", 1 → "1 byte", 999 → "999 bytes", 1 500 → "2 KB",
//   1 500 000 → "1.5 MB", 2 460 000 000 → "2.46 GB"; in Chinese 0 → "零 KB",
//   92 → "92 字节".
namespace ByteFormatter {

// The words around the number in the language the window shows: the text
// for 0 ("Zero KB") and what follows a count below one kilobyte (" byte",
// " bytes"). The units (KB, MB …) read the same in every language.
struct Words {
    QString zero;
    QString oneByteSuffix;
    QString bytesSuffix;
};
using WordsSource = Words (*)();

// The text tables sit above this layer, so they hand their words down: the
// source is called for every count formatted (from any thread), so a change
// of language shows in the next count. Without a source the words are English.
void setWordsSource(WordsSource source);

QString format(qint64 bytes);

// A rate in bytes per second, truncated toward zero to whole bytes, plus "/s".
// A rate that is not finite reads as 0 bytes; one beyond the 64-bit range as
// the nearest end of it.
QString formatSpeed(double bytesPerSecond);

}  // namespace ByteFormatter
