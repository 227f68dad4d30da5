#pragma once

#include "model/CopyRequest.h"
#include "platform/DestinationDrive.h"

#include <QList>
#include <QString>

#include <optional>

// Whether the folders a batch writes are places a copy may write, judged as
// the copy opens them: through any link, where it leads. A folder that
// leads onto a card of the batch (itself, or the card's folder the copy
// makes in it, being a link into the card), a drive mounted over a folder
// chosen on the system disk, another drive at the chosen drive's mount
// point, or a drive that is not there: each is refused, and said which. The
// window asks this before its pre-copy sheet opens; the copy asks the same
// rules of each root as it starts.
namespace DestinationPlace {

struct Refusal {
    QString card;    // the card whose copy would go there, by its shown name
    QString folder;  // the folder as the user chose it
    QString text;    // what the user is told (see OutcomeTexts)
};

// The first folder of `requests` (each card's destination and backup, and
// the card's folder in each) that a copy must not write; none when every one
// may be written. `table`: the mount table to judge drives by. Looks at the
// folders and follows their links: not for the GUI thread.
std::optional<Refusal> firstRefused(const QList<CopyRequest>& requests, const QList<MountEntry>& table,
                                    const DriveRoots& roots);

// The drive rules for one root: why the file system remembered for `root`
// is not where `root`, as opened, now lies; none when it is. `backup` picks
// the backup's texts. `openedFd`: the root as the copy holds it open (see
// BoundDestination), judged by the mount that descriptor lies on; -1: by
// the mount table's word for its path.
std::optional<QString> driveRefusal(const QString& root, bool backup, const QList<MountEntry>& table,
                                    const DriveRoots& roots, int openedFd = -1);

// `folder` as a refusal names it: where a link on its way leads, beside the
// folder as chosen ("/home/ana/Footage → /media/ana/A001/DCIM"); the folder
// alone when no link leads elsewhere. Follows the links: not for the GUI
// thread.
QString shownAsOpened(const QString& folder);
// The link at `link` as a refusal names it: with what it holds, where it
// leads ("/media/ana/SHUTTLE/A001 → /home/ana/secret"); the link alone when
// it cannot be read. Reads the link, never follows it.
QString linkShown(const QString& link);

}  // namespace DestinationPlace
