#include "engine/DestinationPlace.h"

#include "engine/DestinationOnCard.h"
#include "l10n/OutcomeTexts.h"
#include "model/CopyJob.h"
#include "platform/MountTable.h"

#include "platform/OneLineText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace DestinationPlace {

namespace {

// The folder as the copy opens it: its links resolved. The mount remembered
// for the path chosen holds for where it leads, when it can hold it there: a
// link that leads off the file system its own folder is on is judged where
// it leads.
QString asOpened(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    if (canonical.isEmpty() || canonical == clean) return clean;
    const DestinationMount chosen = DestinationDrive::rememberedMount(clean);
    if (!chosen.isEmpty() && MountTable::isAtOrBelow(canonical, chosen.mountPoint))
        DestinationDrive::rememberStored(canonical, chosen);
    return canonical;
}

QString refusalOf(const DestinationDrive::Standing& standing, const QString& root, bool backup) {
    using Kind = DestinationDrive::Standing::Kind;
    const QString drive = DestinationDrive::driveName(standing.inTheWay);
    const QString at = standing.inTheWay.mountPoint;
    switch (standing.kind) {
    case Kind::there:
        break;
    case Kind::covered:
        return backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupCoveredByDrive(root, drive, at))
                      : OutcomeTexts::destinationCoveredByDrive(root, drive, at);
    case Kind::anotherDrive:
        return backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupAnotherDrive(root, at))
                      : OutcomeTexts::destinationAnotherDrive(root, at);
    case Kind::notConnected:
        if (standing.onShare())
            return backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupShareNotConnected(root))
                          : OutcomeTexts::destinationShareNotConnected(root);
        break;
    }
    return backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupNotConnected(root))
                  : OutcomeTexts::destinationNotConnected(root);
}

}  // namespace

QString linkShown(const QString& link) {
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), target.data(), size_t(target.size()));
    if (length <= 0) return link;
    // What a link holds is whoever planted it's: shown on one line.
    return link + QStringLiteral(" → ") + OneLineText::visible(QFile::decodeName(target.left(length)), 4096);
}

QString shownAsOpened(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    return canonical.isEmpty() || canonical == clean ? folder : folder + QStringLiteral(" → ") + canonical;
}

std::optional<QString> driveRefusal(const QString& root, bool backup, const QList<MountEntry>& table,
                                    const DriveRoots& roots, int openedFd) {
    const QString opened = asOpened(root);
    // A GVfs share unmounted leaves the GVfs mount in place: its folder goes.
    auto shareThere = [](const QString& folder) { return QFileInfo::exists(folder); };
    // The folder the copy holds open is judged by the mount it lies on, not
    // by what its path's text says: what is written goes there.
    const MountEntry* holdingOpened = openedFd >= 0 ? MountTable::holdingOpen(table, openedFd) : nullptr;
    const DestinationDrive::Standing standing =
        DestinationDrive::standing(opened, table, roots, shareThere, holdingOpened);
    if (standing.isThere()) return std::nullopt;
    return refusalOf(standing, root, backup);
}

std::optional<Refusal> firstRefused(const QList<CopyRequest>& requests, const QList<MountEntry>& table,
                                    const DriveRoots& roots) {
    for (const CopyRequest& request : requests) {
        const QString cardFolder = CopyJob(request).cardFolderName();
        struct Root {
            QString path;
            bool backup;
        };
        QList<Root> folders;
        if (!request.destination.isEmpty()) folders.append({request.destination, false});
        if (request.backupURL && !request.backupURL->isEmpty()) folders.append({*request.backupURL, true});
        for (const Root& root : std::as_const(folders)) {
            if (const std::optional<QString> text = driveRefusal(root.path, root.backup, table, roots))
                return Refusal{request.source.shownName(), root.path, *text};
            // The root itself, or the card's folder the copy fills in it,
            // leading onto the card.
            QStringList places{root.path};
            if (!cardFolder.isEmpty()) places << QDir::cleanPath(root.path + QLatin1Char('/') + cardFolder);
            for (const QString& place : std::as_const(places)) {
                for (const CopyRequest& other : requests) {
                    if (!DestinationOnCard::isOnCard(place, QString(), other.source.url)) continue;
                    const QString shown = shownAsOpened(place);
                    return Refusal{other.source.shownName(), place,
                                   root.backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupOnCard(shown))
                                               : OutcomeTexts::destinationOnCard(shown)};
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace DestinationPlace
