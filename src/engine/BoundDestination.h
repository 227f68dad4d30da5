#pragma once

#include "engine/EngineError.h"
#include "engine/RootPresence.h"

#include <QString>

#include <memory>
#include <sys/types.h>

// A destination root held to the file system it was on when its copy began.
//
// A drive that goes away (a pulled cable, a USB reset, a lazy unmount) leaves
// its mount point behind as a plain folder of the disk beneath, and a share
// that drops answers every call with an error. The copy therefore writes
// nothing through the chosen path: writePath() names the root through a
// descriptor taken at the start, so every folder, file, part file and record
// made through it lands on the bound file system or nowhere. isThere() looks
// at the chosen path itself, so the copy learns that the drive went and stops
// instead of trying each remaining file in turn. Any thread.
class BoundDestination {
public:
    // Binds `root` as it is now. A root that cannot be opened is not bound:
    // writePath() is then the root itself and isThere() only asks the path.
    explicit BoundDestination(const QString& root);
    ~BoundDestination();
    BoundDestination(const BoundDestination&) = delete;
    BoundDestination& operator=(const BoundDestination&) = delete;

    // The root as the user chose it: for messages, records and the other
    // jobs' comparisons.
    const QString& root() const { return m_root; }
    // The root as the copy writes into it.
    const QString& writePath() const { return m_writePath; }
    bool isBound() const { return m_fd >= 0; }
    // The bound root's descriptor (O_PATH), or -1: for what is asked of the
    // root itself (its free space). Below it, paths through writePath() are
    // reached beneath this descriptor, never through a link (see BeneathRoot).
    int descriptor() const { return m_fd; }

    // `text` with every path through writePath() shown below root() instead.
    QString shown(const QString& text) const;

    // Whether the chosen root still is the folder of the file system it was
    // bound to, and can be reached. Once found gone it stays gone.
    bool isThere() { return m_presence->isThere(); }
    // isThere(), with the file system itself reached at most every few
    // milliseconds: cheap enough for every file and every piece of a large
    // one. A local drive's mount point left bare is seen at once; a share is
    // looked at no more often than its file system is reached.
    bool stillThere() { return m_presence->stillThere(); }
    // Whether the root was found gone.
    bool isLost() const { return m_presence->isLost(); }

    // The reason a file was not written there: the drive went.
    EngineError lostError() const;
    static bool isLostError(const EngineError& error);

private:
    QString m_root;
    QString m_writePath;
    int m_fd = -1;
    std::unique_ptr<RootPresence> m_presence;
};
