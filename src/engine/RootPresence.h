#pragma once

#include <QString>

#include <atomic>
#include <sys/types.h>

// Whether a folder a copy was bound to when it began (its destination root,
// or its card) still is that folder of that file system, and can be reached.
//
// A drive or card that goes (a pulled cable, a lazy unmount) leaves its mount
// point behind as a plain folder of the disk beneath, which the folder's
// identity tells at once; a share whose server went, or a FUSE drive whose
// device went, answers a stat of its root from a cache, and only a call that
// reaches the file system itself tells. Once found gone it stays gone. Any
// thread.
class RootPresence {
public:
    // `root` as it was when bound, with its device and inode; `known`: false
    // when it could not be looked at then (only reaching it counts).
    // `share`: a network file system, each look at which may cross the
    // network. `lostLine`: what the console says, with the root, once it goes.
    RootPresence(QString root, bool known, dev_t device, ino_t inode, bool share, QString lostLine);

    // Looks at the root and reaches its file system.
    bool isThere() { return look(true); }
    // isThere(), with the file system itself reached at most every few
    // milliseconds: cheap enough for every file and every piece of a large
    // one. A mount point left bare is seen at once; a share counts as there
    // between two looks.
    bool stillThere();
    bool isLost() const { return m_lost.load(); }

private:
    bool look(bool reachFileSystem);

    QString m_root;
    bool m_known = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_share = false;
    QString m_lostLine;
    std::atomic<bool> m_lost{false};
    std::atomic<qint64> m_lastReachedMs{-1};
};
