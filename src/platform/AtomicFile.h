#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Files that must never be seen half-written go through a temporary file in
// the same folder and a rename. The temporary file is created exclusively and
// never through a symbolic link, so a planted link cannot redirect the write
// (this also holds on cards and shares, where QSaveFile would follow links).
namespace AtomicFile {

struct Result {
    bool ok = false;
    QString error;  // the system's reason when !ok
    int code = 0;   // its errno
    explicit operator bool() const { return ok; }
};

// Writes `data` to `path` through a temporary file and a rename. With
// `durable`, the data is flushed to the medium before the rename.
Result write(const QString& path, const QByteArray& data, int mode = 0644, bool durable = true);

// Writes all of `data` to an open descriptor, going on after short writes
// and interruptions. Returns 0, or the errno of the failure.
int writeAll(int fd, const QByteArray& data);

// Removes the temporary files that writes of `path` left beside it (a write
// whose thread was let go of while the destination held its creation: the
// creation is answered later, and nothing of that write comes back to
// finish or remove it). Only plain files of that very temporary name go.
void removeLeftTemporaries(const QString& path);

// Tests only: called with each left temporary's path after it was looked at
// and before it is removed, where a test puts another file in its place.
void setBeforeRemovingLeftTemporaryForTesting(std::function<void(const QString& path)> hook);

// Creates `path` exclusively (fails when anything, even a dangling link,
// stands there) and writes `data` into it.
Result createExclusive(const QString& path, const QByteArray& data, int mode = 0644);

// Writes `data` whole under a temporary name, then gives it `path` only
// where nothing stands there yet (code EEXIST when something does): no
// reader ever meets the file half written, and no file is replaced. With
// `durable`, the data is flushed to the medium before it takes the name.
// Where the drive's rename cannot refuse to replace, the file is created
// exclusively at `path` and written there, still replacing nothing.
Result createWhole(const QString& path, const QByteArray& data, int mode = 0644, bool durable = false);

}  // namespace AtomicFile
