#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The figures of one run that every surface shows (the completion card, the
// history card, CSV, PDF), worked out in one place from what the run stored:
// when it started and ended, the bytes it wrote and the bytes already at the
// destination. Fed the same stored values, the surfaces agree to the last
// digit they show.
namespace RunFigures {

// Seconds from start to end, to the millisecond; 0 without both times,
// negative when the end comes first (a clock set back).
double seconds(const QDateTime& startedAt, const QDateTime& endedAt);

// Bytes written per second over the run; none without a positive duration,
// when nothing was written, or for a rate that is no finite 64-bit number.
std::optional<double> bytesPerSecond(qint64 writtenBytes, double seconds);

// What of the card stands at the destination, the files already there and
// the bytes continued from part files included ("2.6 GB"), with this run's
// part beside it when some of it was already there ("2.6 GB (256.9 MB
// written)"), and every part named when some came from part files ("2.8 GB
// (2 GB written, 312.6 MB already there, 490.7 MB from part files)").
QString dataTotalText(qint64 writtenBytes, qint64 alreadyPresentBytes, qint64 continuedBytes = 0);

}  // namespace RunFigures
