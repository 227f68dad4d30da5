#pragma once

// Shared by NASConcurrencyGuard.cpp (the lock file's own work) and
// NASConcurrencyGuard_Releases.cpp (what this process knows of its locks).

#include "engine/NASConcurrencyGuard.h"

#include <QString>

#include <mutex>

namespace NASLocks {

// A lock of this process that is to go.
struct Release {
    QString root;
    QString lockPath;
    NASConcurrencyGuard::LockInfo record;
    dev_t rootDevice = 0;
};

// What one try to remove a lock found.
enum class Removal { gone, notYet };

// Removes `release`'s lock file when it still holds exactly that record;
// `gone` also when another holder's lock stands in its place or the file is
// missing from the very file system it was written on. `notYet`, with the
// reason in `error`, while that cannot be seen. The caller holds
// fileMutex(release.lockPath).
Removal removeLock(const Release& release, QString* error);
// The console and log lines of a release seen to succeed.
void announceReleased(const QString& root);

// Serialises this process's look at and change of one lock file: a retried
// release must not remove the lock a new copy has just written there.
std::mutex& fileMutex(const QString& lockPath);

// The locks this process's running copies hold. A lock of this process that
// is not among them belongs to a copy that has ended.
void hold(const QString& lockPath, const NASConcurrencyGuard::LockInfo& record);
void drop(const QString& lockPath, const NASConcurrencyGuard::LockInfo& record);
bool isHeld(const QString& lockPath, const NASConcurrencyGuard::LockInfo& record);

// Hands a release that could not reach its share to the retrying worker.
void keepTrying(const Release& release);
// Forgets a waiting release that succeeded elsewhere.
void forget(const Release& release);
// Tries the waiting releases of `lockPath` now; the caller holds its
// fileMutex.
void retryWaitingAt(const QString& lockPath);
int waitingCount();
void retryAllWaiting();

}  // namespace NASLocks
