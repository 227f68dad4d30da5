/*
 * Gives every conversion and sum a defined result: doubles go through the one range check in
 * `truncated`, on which `clamped` builds, and sums go through the compiler's overflow builtins.
 */
#include "platform/Int64Range.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Int64Range {
namespace {

// 2^63: the first double past the largest qint64, and the magnitude of the smallest.
constexpr double kLimit = 9223372036854775808.0;

}  // namespace

std::optional<qint64> truncated(double value) {
    // The two ends differ: −2^63 is itself a qint64 and is let through, 2^63 is not.
    if (!std::isfinite(value) || value >= kLimit || value < -kLimit) return std::nullopt;
    return static_cast<qint64>(value);
}

qint64 clamped(double value) {
    if (!std::isfinite(value)) return 0;
    if (const std::optional<qint64> whole = truncated(value)) return *whole;
    return value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

int clampedToInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Only operands of the same sign can overflow, so b's sign names the end: max + 1 stops at
    // max.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

std::optional<qint64> checkedSubtract(qint64 a, qint64 b) {
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) return std::nullopt;
    return difference;
}

}  // namespace Int64Range
