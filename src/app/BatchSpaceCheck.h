#pragma once

#include "model/VolumeInfo.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <optional>

// The free-space rule a batch must pass before it starts: what each card's
// copy still writes at each folder (the engine's room rule, see
// FileCopier::roomStillNeeded) plus a margin of 5 % (at least 100 MB) must fit
// on that folder's drive, the destinations first, then the backup; folders on
// one drive must find room for all their copies.
namespace BatchSpaceCheck {

// What one card's copy can write: the bytes its listing counted as still to
// write (see PlacementPlan::bytesStillToWrite), when the card was listed,
// else its bytes in use (its capacity less its free space), which no copy of
// it can exceed. Never its capacity: a card of 1 TB holding 100 GB fits where
// 500 GB are free.
qint64 bytesToWrite(const VolumeInfo& card, std::optional<qint64> counted);

// total + max(total / 20, 100 000 000), the total being what the cards write
// (the engine's margin, see DestinationChecks::spaceNeeded).
qint64 need(const QList<qint64>& cardBytes);

// What a check under way has heard so far: each folder's answer once it came
// (the inner optional is the capacity, none when it could not be read).
struct Answers {
    bool hasBackup = false;
    std::optional<std::optional<qint64>> destination;
    std::optional<std::optional<qint64>> backup;

    bool complete() const { return destination && (!hasBackup || backup); }
};

// One folder a batch writes (the destination, a card's own folder, the
// backup), with what each card's copy still needs there by the engine's room
// rule.
struct Folder {
    bool backup = false;
    QString path;
    std::optional<quint64> device;    // the folders of one file system share its free space
    std::optional<qint64> available;  // as the drive reports it; none when it would not tell
    std::optional<qint64> total;      // the drive's size, for the log
    bool inBytes = false;             // a share, which tells no allocation unit: the copies' figures are bytes
    QStringList cards;                // the cards copied into it, by name
    QList<qint64> copies;             // what each of those copies still writes there
};

struct Shortfall {
    Folder folder;
    qint64 writes = 0;  // what the folder's own copies still write there
    qint64 need = 0;
    qint64 available = 0;
};

// The first folder, in the order given, whose drive lacks room for its
// copies on top of those of the folders before it on that drive (the folders
// of one file system weighed together, with one margin, see need()); none
// when each has room.
// A drive whose capacity is unknown, 0 or less is not weighed.
std::optional<Shortfall> firstShortfall(const QList<Folder>& folders);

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
