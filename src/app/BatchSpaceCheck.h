#pragma once

#include <QList>
#include <QString>

#include <optional>

// The free-space rule a batch must pass before it starts: the selected
// cards' total capacity plus a margin of 5 % (at least 100 MB) must fit at
// the destination, then at the backup destination.
namespace BatchSpaceCheck {

inline constexpr qint64 kMinimumMargin = 100'000'000;

enum class Verdict { ok, destinationShort, backupShort };

struct Result {
    Verdict verdict = Verdict::ok;
    qint64 need = 0;
    qint64 available = 0;  // the capacity that fell short; 0 when ok
};

// total + max(total / 20, 100 000 000).
qint64 need(const QList<qint64>& cardSizes);

// `destinationAvailable` and `backupAvailable` hold what the folders report;
// an unknown capacity, or one of 0 or less, skips that folder's check.
// `backupAvailable` is only looked at when the destination passed.
Result check(qint64 need, std::optional<qint64> destinationAvailable, std::optional<qint64> backupAvailable);

// The bytes available to this user on the file system holding `path`;
// std::nullopt when it cannot be read.
std::optional<qint64> availableCapacity(const QString& path);

}  // namespace BatchSpaceCheck
