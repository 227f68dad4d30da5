#include "engine/DestinationPlace.h"

#include "engine/DestinationOnCard.h"
#include "l10n/OutcomeTexts.h"
#include "model/CopyJob.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QFileInfo>

namespace DestinationPlace {

namespace {

// The folder as the copy opens it: its links resolved. The mount remembered
// for the path chosen holds for where it leads.
QString asOpened(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    if (canonical.isEmpty() || canonical == clean) return clean;
    const DestinationMount chosen = DestinationDrive::rememberedMount(clean);
    if (!chosen.isEmpty()) DestinationDrive::rememberStored(canonical, chosen);
    return canonical;
}

}  // namespace

std::optional<QString> driveRefusal(const QString& root, bool backup, const QList<MountEntry>& table,
                                    const DriveRoots& roots) {
    const QString opened = asOpened(root);
    // A GVfs share unmounted leaves the GVfs mount in place: its folder goes.
    auto shareThere = [](const QString& folder) { return QFileInfo::exists(folder); };
    if (DestinationDrive::isConnected(opened, table, roots, shareThere)) return std::nullopt;
    if (DestinationDrive::isCoveredSinceChosen(opened, table, roots))
        return backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupCoveredByDrive(root))
                      : OutcomeTexts::destinationCoveredByDrive(root);
    if (const QString other = DestinationDrive::anotherDriveAt(opened, table); !other.isEmpty())
        return backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupAnotherDrive(root, other))
                      : OutcomeTexts::destinationAnotherDrive(root, other);
    return backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupNotConnected(root))
                  : OutcomeTexts::destinationNotConnected(root);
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
                return Refusal{request.source.name, root.path, *text};
            // The root itself, or the card's folder the copy fills in it,
            // leading onto the card.
            QStringList places{root.path};
            if (!cardFolder.isEmpty()) places << QDir::cleanPath(root.path + QLatin1Char('/') + cardFolder);
            for (const QString& place : std::as_const(places)) {
                for (const CopyRequest& other : requests) {
                    if (!DestinationOnCard::isOnCard(place, QString(), other.source.url)) continue;
                    return Refusal{other.source.name, place,
                                   root.backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupOnCard(place))
                                               : OutcomeTexts::destinationOnCard(place)};
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace DestinationPlace
