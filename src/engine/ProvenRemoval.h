#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>

#include <sys/stat.h>

// Removing from a card only the very file (or empty folder) that was checked.
//
// A check holds the item open and proves it; a removal by name would take
// whatever stands under that name by then: another program may have renamed
// a file that exists nowhere else over it meanwhile. So the name is first
// moved aside, within its folder, to a name of the cleanup's own; what now
// stands under that name is held against the item that was proven (device,
// inode, size, modification time), and only that is removed. Anything else
// goes back to its name, never over a file that took the name since, and
// stays. Every call works on open folder descriptors and follows no link.
namespace ProvenRemoval {

// Where a removal stands once it is over.
enum class Outcome {
    removed,     // the proven item is gone
    alreadyGone, // nothing stood under the name any more
    putBack,     // what stood there was not the proven item: it is back under its name
    leftAside,   // not the proven item (or not removable), and its name was taken again or the
                 // drive cannot rename without replacing: it stays under the set-aside name
    failed,      // nothing was moved: the name could not be set aside (`error` says why)
};

struct Result {
    Outcome outcome = Outcome::failed;
    int error = 0;         // why the proven item is still there, when it is (0 when it was not the one)
    QByteArray asideName;  // the name it stays under, for leftAside
    bool wasProvenItem = true;  // false when what stood under the name was another item
};

// Called once the name is set aside and before what stands there is looked
// at, with the set-aside name: tests act there.
using SetAsideHook = std::function<void(const QByteArray& asideName)>;

// Whether `name` is one the cleanup sets a name aside to. A card holding one
// after a run that could not end (a crash, a pulled card) holds a user's
// file under it.
bool isSetAsideName(const QByteArray& name);
// The name a set-aside name was made from, or empty when it does not tell
// (a name too long to carry it).
QByteArray originalNameOf(const QByteArray& asideName);

// Removes the regular file `name` of the folder `folderFd` when it is the
// file `proven` describes (as fstat of the open descriptor the check used
// gave it). `provenFd` is that descriptor, or -1 when the file could not be
// held open: then the identity alone speaks.
Result removeFile(int folderFd, const QByteArray& name, const struct stat& proven, int provenFd,
                  const SetAsideHook& hook = {});

// Removes the folder `name` of `parentFd`, open as `folderFd` (whose fstat
// gave `proven`) and found to hold nothing but the regular files
// `hiddenFiles`: those go with it. It is
// never removed with anything else inside: what came in since stays, and the
// folder goes back to its name.
Result removeEmptyFolder(int parentFd, const QByteArray& name, int folderFd, const struct stat& proven,
                         const QList<QByteArray>& hiddenFiles, const SetAsideHook& hook = {});

// Removes the folder `name` of `parentFd`, open as `folderFd` (whose fstat
// gave `proven`), with everything in it: what is inside goes beneath the
// held folder, never through a link nor on another device, so a folder
// renamed over the name meanwhile is not reached; then the folder goes as
// an empty one does, and what came in since keeps it. A raised `stop` ends
// the removal before the next entry (what went stays gone): failed, with
// the folder still there.
Result removeFolderTree(int parentFd, const QByteArray& name, int folderFd, const struct stat& proven,
                        const std::atomic<bool>* stop = nullptr, const SetAsideHook& hook = {});

// Gives a file left under a set-aside name its own name back when that name
// is free, never over a file under it. putBack, leftAside (with `error` when
// the drive cannot rename without replacing, or the name is taken) or failed.
Result restoreLeftover(int folderFd, const QByteArray& asideName);

}  // namespace ProvenRemoval
