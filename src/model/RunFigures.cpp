/*
 * Turns a run's stored times and byte counts into its duration, its rate and its size text. No
 * state is shared; bytesPerSecond turns down the zero and negative durations that seconds can
 * return.
 */
#include "model/RunFigures.h"

#include "l10n/ContinuedCopyTexts.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/Int64Range.h"

#include <QStringList>

#include <algorithm>

namespace RunFigures {

double seconds(const QDateTime& startedAt, const QDateTime& endedAt) {
    if (!startedAt.isValid() || !endedAt.isValid()) return 0.0;
    return double(endedAt.toMSecsSinceEpoch() - startedAt.toMSecsSinceEpoch()) / 1000.0;
}

std::optional<double> bytesPerSecond(qint64 writtenBytes, double seconds) {
    // Put as a negation so that a NaN duration is refused as well.
    if (!(seconds > 0) || writtenBytes <= 0) return std::nullopt;
    const double rate = double(writtenBytes) / seconds;
    if (!Int64Range::truncated(rate)) return std::nullopt;
    return rate;
}

QString dataTotalText(qint64 writtenBytes, qint64 alreadyPresentBytes, qint64 continuedBytes) {
    // A negative continued count is taken as 0, so it cannot lower the total.
    const QString whole = ByteFormatter::format(writtenBytes + alreadyPresentBytes + std::max<qint64>(0, continuedBytes));
    if (continuedBytes > 0) {
        // Each part on its own, so the three visibly make up the whole.
        QStringList parts{L10n::verdictBytesWritten(ByteFormatter::format(writtenBytes))};
        if (alreadyPresentBytes > 0) parts << ContinuedCopyTexts::bytesAlreadyThere(ByteFormatter::format(alreadyPresentBytes));
        parts << ContinuedCopyTexts::bytesFromPartFiles(ByteFormatter::format(continuedBytes));
        return whole + QStringLiteral(" (") + parts.join(ContinuedCopyTexts::listSeparator()) + QLatin1Char(')');
    }
    // With nothing already there, the written part would only repeat the whole; with nothing
    // written, there is no part of this run to name.
    if (alreadyPresentBytes <= 0 || writtenBytes <= 0) return whole;
    return whole + QStringLiteral(" (") + L10n::verdictBytesWritten(ByteFormatter::format(writtenBytes)) +
           QLatin1Char(')');
}

}  // namespace RunFigures
