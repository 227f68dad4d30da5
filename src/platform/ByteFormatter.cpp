#include "platform/ByteFormatter.h"

#include "platform/Int64Range.h"

#include <QLocale>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>

namespace ByteFormatter {
namespace {

// Constant-initialised, so a source installed while other files' statics are
// being set up is never overwritten afterwards.
constinit std::atomic<WordsSource> g_wordsSource{nullptr};

// A line never breaks between a number and its unit: a wrapped label keeps
// "1.5 MB" on one line instead of leaving "MB" alone on the next.
const QChar kUnitSpace(0x00A0);

QString keptTogether(QString text) { return text.replace(QLatin1Char(' '), kUnitSpace); }

Words words() {
    Words w{QStringLiteral("Zero KB"), QStringLiteral(" byte"), QStringLiteral(" bytes")};
    if (const WordsSource source = g_wordsSource.load(std::memory_order_acquire)) w = source();
    return {keptTogether(w.zero), keptTogether(w.oneByteSuffix), keptTogether(w.bytesSuffix)};
}

// Fraction digits grow with the unit, as a file manager shows them: whole KB,
// one decimal for MB, two for GB and above. Trailing zeros are dropped.
QString number(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

}  // namespace

void setWordsSource(WordsSource source) { g_wordsSource.store(source, std::memory_order_release); }

QString format(qint64 bytes) {
    if (bytes == 0) return words().zero;
    const bool negative = bytes < 0;
    const double magnitude = std::fabs(double(bytes));
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude < 1000.0) {
        const Words w = words();
        return sign + QString::number(qint64(magnitude)) + (magnitude == 1.0 ? w.oneByteSuffix : w.bytesSuffix);
    }
    static const std::array<const char*, 6> units{"KB", "MB", "GB", "TB", "PB", "EB"};
    static const std::array<int, 6> decimals{0, 1, 2, 2, 2, 2};
    double value = magnitude / 1000.0;
    std::size_t unit = 0;
    // Move up a unit when rounding would show 1000 of the current one.
    while (unit + 1 < units.size() && std::round(value * std::pow(10, decimals[unit])) >= 1000.0 * std::pow(10, decimals[unit])) {
        value /= 1000.0;
        ++unit;
    }
    return sign + number(value, decimals[unit]) + kUnitSpace + QLatin1String(units[unit]);
}

QString formatSpeed(double bytesPerSecond) {
    return format(Int64Range::clamped(bytesPerSecond)) + QStringLiteral("/s");
}

}  // namespace ByteFormatter
