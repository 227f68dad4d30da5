#include "model/RunFigures.h"

#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/Int64Range.h"

namespace RunFigures {

double seconds(const QDateTime& startedAt, const QDateTime& endedAt) {
    if (!startedAt.isValid() || !endedAt.isValid()) return 0.0;
    return double(endedAt.toMSecsSinceEpoch() - startedAt.toMSecsSinceEpoch()) / 1000.0;
}

std::optional<double> bytesPerSecond(qint64 writtenBytes, double seconds) {
    if (!(seconds > 0) || writtenBytes <= 0) return std::nullopt;
    const double rate = double(writtenBytes) / seconds;
    if (!Int64Range::truncated(rate)) return std::nullopt;
    return rate;
}

QString dataTotalText(qint64 writtenBytes, qint64 alreadyPresentBytes) {
    const QString whole = ByteFormatter::format(writtenBytes + alreadyPresentBytes);
    if (alreadyPresentBytes <= 0 || writtenBytes <= 0) return whole;
    return whole + QStringLiteral(" (") + L10n::verdictBytesWritten(ByteFormatter::format(writtenBytes)) +
           QLatin1Char(')');
}

}  // namespace RunFigures
