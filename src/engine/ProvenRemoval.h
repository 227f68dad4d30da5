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
// a file that exists nowhere else over it meanwhile. So the held item is
// first held against its proof (size, modification and change time, read
// from the held descriptor: nothing has renamed it yet), then its name is
// moved aside, within its folder, to a name of the cleanup's own; what now
// stands under that name is held against the held item by identity alone
// (device and inode: a rename may itself rewrite times, as fusefat does),
// and only that is removed. Anything else goes back to its name, never over
// a file that took the name since, and stays. After any step that fails,
// the folder is read again, so that the outcome tells what stands on the
// card, not what the failed call would have left. Every call works on open
// folder descriptors and follows no link.
namespace ProvenRemoval {

// Where a removal stands once it is over.
enum class Outcome {
    removed,     // the proven item is gone
    alreadyGone, // nothing stood under the name any more (`error`, when set, is the failed step
                 // after which the folder no longer listed it: the drive lost the entry)
    changed,     // the held item was no longer as proven, or another item stands under the name:
                 // nothing was moved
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
// Called once the item under the set-aside name is known to be the held one,
// right before it is removed: whether it may go. A file whose change no
// status can show is read there, where no other program finds it by name.
using AsideProof = std::function<bool()>;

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
// held open: then what stands under the name is looked at in its place.
// `proofAside`, when given, has the last word once the file is set aside.
Result removeFile(int folderFd, const QByteArray& name, const struct stat& proven, int provenFd,
                  const SetAsideHook& hook = {}, const AsideProof& proofAside = {});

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
// the name is taken or the rename failed) or failed.
Result restoreLeftover(int folderFd, const QByteArray& asideName);

}  // namespace ProvenRemoval
