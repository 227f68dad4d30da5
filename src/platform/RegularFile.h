#pragma once

#include <QByteArray>
#include <QString>

#include <limits>

// The files the app keeps for itself (settings, lists, reports, logs) are
// opened only when they are regular files. Anything else standing at such a
// path (a FIFO, a device, a socket) would hold the caller in open() or read()
// for ever, so it is refused without waiting on it.
namespace RegularFile {

enum class Outcome {
    read,        // the whole file is in `data`
    absent,      // nothing stands at the path
    notRegular,  // something other than a regular file stands there (or a link, where links are refused)
    tooLarge,    // larger than the caller allows
    failed,      // it could not be opened or read; `error` says why
};

struct Contents {
    Outcome outcome = Outcome::failed;
    QByteArray data;
    int error = 0;  // errno where outcome is failed
    bool ok() const { return outcome == Outcome::read; }
};

enum class Links { refuse, follow };

// Reads the whole file at `path`. With Links::refuse a symbolic link at the
// path counts as notRegular; with Links::follow its target must be a
// regular file.
Contents read(const QString& path, Links links = Links::refuse,
              qint64 maxBytes = std::numeric_limits<qint64>::max());

// Opens `path` for appending, creating it with `mode` when absent, never
// through a link. Returns the descriptor, or -1 (with errno set; EINVAL for
// something that is not a regular file) without ever blocking on a FIFO.
int openToAppend(const QString& path, int mode);

// Appends `line` whole to the log file at `path`, created private (0600) when
// absent. One write on a file opened to append keeps the line whole against
// every other appender, thread or process; a line cut short (a full disk) is
// not retried, as its rest would land inside another's line. Only a regular
// file of this user takes the line. False where it was not written whole;
// no log failure is worth more than that to the caller.
bool appendLogLine(const QString& path, const QByteArray& line);

}  // namespace RegularFile
