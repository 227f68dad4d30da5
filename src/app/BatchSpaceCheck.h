#pragma once

#include "model/VolumeInfo.h"

#include <QList>
#include <QString>

#include <optional>

// The free-space rule a batch must pass before it starts: what the selected
// cards' copies still write plus a margin of 5 % (at least 100 MB) must fit at
// the destination, then at the backup destination; a backup folder on the
// destination's drive must find room for both copies.
namespace BatchSpaceCheck {

inline constexpr qint64 kMinimumMargin = 100'000'000;

// What one card's copy can write: the bytes its listing counted as still to
// write (see PlacementPlan::bytesStillToWrite), when the card was listed,
// else its bytes in use (its capacity less its free space), which no copy of
// it can exceed. Never its capacity: a card of 1 TB holding 100 GB fits where
// 500 GB are free.
qint64 bytesToWrite(const VolumeInfo& card, std::optional<qint64> counted);

enum class Verdict { ok, destinationShort, backupShort };

struct Result {
    Verdict verdict = Verdict::ok;
    qint64 need = 0;
    qint64 available = 0;  // the capacity that fell short; 0 when ok
};

// total + max(total / 20, 100 000 000), the total being what the cards write.
qint64 need(const QList<qint64>& cardBytes);

// `destinationAvailable` and `backupAvailable` hold what the folders report;
// an unknown capacity, or one of 0 or less, skips that folder's check.
// `backupAvailable` is only looked at when the destination passed.
Result check(qint64 need, std::optional<qint64> destinationAvailable, std::optional<qint64> backupAvailable);

// What a check under way has heard so far: each folder's answer once it came
// (the inner optional is the capacity, none when it could not be read).
struct Answers {
    bool hasBackup = false;
    std::optional<std::optional<qint64>> destination;
    std::optional<std::optional<qint64>> backup;
    // What the backup folder must find free, where that is not the
    // destination's need (a backup on the destination's drive).
    std::optional<qint64> backupNeed;
};

// The verdict once the answers settle it: the destination fell short (the
// backup is not waited for), or every folder asked has answered. None while
// an answer that could change it is still out.
std::optional<Result> decide(qint64 need, const Answers& answers);

// How long a check waits for a folder's answer before it gives up and lets
// the user choose (a share that dropped may never answer).
inline constexpr int kDefaultTimeLimitMs = 10'000;

// The bytes available to this user on the file system holding `path`;
// std::nullopt when it cannot be read.
std::optional<qint64> availableCapacity(const QString& path);

// Whether two folders (or their nearest existing parents) lie on one file
// system, whose free space they share. Looks at both: not for the GUI thread.
bool shareOneDrive(const QString& a, const QString& b);

}  // namespace BatchSpaceCheck
