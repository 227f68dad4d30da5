#pragma once

#include <QString>

// The one formatter of byte counts shown to people: file style, decimal
// multiples (1 KB = 1000 bytes), as a file manager shows sizes.
//   0 → "Zero KB", 1 → "1 byte", 999 → "999 bytes", 1 500 → "2 KB",
//   1 500 000 → "1.5 MB", 2 460 000 000 → "2.46 GB".
namespace ByteFormatter {

QString format(qint64 bytes);

// A rate in bytes per second, truncated toward zero to whole bytes, plus "/s".
// A rate that is not finite reads as 0 bytes; one beyond the 64-bit range as
// the nearest end of it.
QString formatSpeed(double bytesPerSecond);

}  // namespace ByteFormatter
