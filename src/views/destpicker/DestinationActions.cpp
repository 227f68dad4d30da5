#include "views/destpicker/DestinationActions.h"

#include "l10n/L10n.h"
#include "model/NetworkMonitor.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/shared/FolderChooser.h"

#include <QStandardPaths>
#include <QTimer>

namespace Logic = DestinationPickerLogic;

namespace {

// The server of an SMB share mounted exactly at `path` (empty for a folder
// inside a share); none when the folder is not on a share at all.
std::optional<QString> smbServerOf(const QString& path) {
    if (!NetworkMonitor::isSMBMount(path)) return std::nullopt;
    return NetworkMonitor::resolveSMBServerIP(path);
}

}  // namespace

DestinationActions::DestinationActions(DestinationPickerModel* model, QWidget* dialogParent)
    : QObject(model), m_model(model), m_dialogParent(dialogParent) {}

std::optional<QString> DestinationActions::desktopFolder() {
    const QStringList desktops = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    if (desktops.isEmpty()) return std::nullopt;
    return desktops.first();
}

void DestinationActions::pickDestinationFolder() {
    FolderRequest request;
    request.objectName = QStringLiteral("destinationFolderDialog");
    request.prompt = L10n::destPickerSelectRootFolder();
    request.message = L10n::volPickerSelectCopyDestDir();
    request.startFolder = m_model->destinationURL();
    if (!request.startFolder) request.startFolder = desktopFolder();
    QPointer<DestinationActions> self(this);
    FolderChooser::shared().choose(m_dialogParent, request, [self](const std::optional<QString>& folder) {
        if (!self || !folder) return;
        const QString path = *folder;
        QTimer::singleShot(0, self, [self, path] {
            self->m_model->setDestinationURL(path);
            self->autoAddPresetIfNew(path);
        });
    });
}

void DestinationActions::autoAddPresetIfNew(const QString& folderPath) {
    QList<DestinationPreset> presets = m_model->presets();
    if (Logic::autoAddPresetIfNew(presets, folderPath)) m_model->setPresets(presets);
}

void DestinationActions::clickPreset(const DestinationPreset& preset) {
    Logic::DestinationChoice choice{m_model->destinationURL(), m_model->batchCardDestinations()};
    const QHash<QUuid, QString> before = choice.batchCardDestinations;
    Logic::applyPresetClick(preset, m_model->batchSelectedVolumes(), m_model->selectedCount(), choice);
    m_model->setDestinationURL(choice.destinationURL);
    if (choice.batchCardDestinations != before) m_model->setBatchCardDestinations(choice.batchCardDestinations);
}

void DestinationActions::deletePreset(const DestinationPreset& preset) {
    QList<DestinationPreset> presets = m_model->presets();
    const std::optional<QString> destination = m_model->destinationURL();
    const QHash<QUuid, QString> cardDestinations = m_model->batchCardDestinations();
    Logic::DestinationChoice choice{destination, cardDestinations};
    Logic::deletePreset(presets, preset, choice);
    DestinationPreset::saveAll(presets);
    m_model->setPresets(presets);
    if (choice.batchCardDestinations != cardDestinations) m_model->setBatchCardDestinations(choice.batchCardDestinations);
    if (choice.destinationURL != destination) m_model->setDestinationURL(choice.destinationURL);
}

void DestinationActions::changePresetPath(const DestinationPreset& preset) {
    FolderRequest request;
    request.objectName = QStringLiteral("presetPathDialog");
    request.prompt = L10n::volPickerSelectNewPath();
    request.message = L10n::volPickerSelectNewPathMsg(preset.name);
    request.startFolder = preset.path;
    QPointer<DestinationActions> self(this);
    // The preset as it was when the menu item was chosen: its old path is
    // what the destinations are compared with.
    FolderChooser::shared().choose(m_dialogParent, request, [self, preset](const std::optional<QString>& folder) {
        if (!self || !folder) return;
        const QString path = *folder;
        QTimer::singleShot(0, self, [self, preset, path] { self->applyMovedPreset(preset, path); });
    });
}

void DestinationActions::applyMovedPreset(const DestinationPreset& preset, const QString& newPath) {
    QList<DestinationPreset> presets = m_model->presets();
    const std::optional<QString> destination = m_model->destinationURL();
    const QHash<QUuid, QString> cardDestinations = m_model->batchCardDestinations();
    Logic::DestinationChoice choice{destination, cardDestinations};
    // Looked up again by id: a preset deleted meanwhile changes nothing.
    if (!Logic::movePreset(presets, preset.id, preset.path, newPath, smbServerOf(newPath), choice)) return;
    DestinationPreset::saveAll(presets);
    m_model->setPresets(presets);
    if (choice.destinationURL != destination) m_model->setDestinationURL(choice.destinationURL);
    if (choice.batchCardDestinations != cardDestinations) m_model->setBatchCardDestinations(choice.batchCardDestinations);
}
