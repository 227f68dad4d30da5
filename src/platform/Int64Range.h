#pragma once

#include <QtGlobal>

#include <optional>

// Numbers brought into the signed 64-bit range without undefined behaviour:
// casting a NaN or an out-of-range double to an integer is undefined, and so
// is a signed sum that overflows. Counters and rates come from disks, clocks
// and stored files, so nonsense values must give a defined answer.
namespace Int64Range {

// The double truncated toward zero when it is finite and strictly inside
// ±2^63 (2^63 itself does not fit); nothing otherwise.
std::optional<qint64> truncated(double value);

// As `truncated`, but a value past either end takes that end and a value that
// is not finite reads as 0.
qint64 clamped(double value);

// A count handed to an int-taking text or API: clamped to the int range.
int clampedToInt(qint64 value);

// a + b, stopping at the nearest end of the range instead of wrapping.
qint64 saturatingAdd(qint64 a, qint64 b);

// a − b; nothing when the difference does not fit.
std::optional<qint64> checkedSubtract(qint64 a, qint64 b);

}  // namespace Int64Range
