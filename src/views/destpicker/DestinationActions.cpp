#include "views/destpicker/DestinationActions.h"

#include "l10n/L10n.h"
#include "model/NetworkMonitor.h"
#include "platform/DestinationDrive.h"
#include "platform/OffThread.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/shared/FolderChooser.h"

#include <QDir>
#include <QTimer>

namespace Logic = DestinationPickerLogic;

DestinationActions::DestinationActions(DestinationPickerModel* model, QWidget* dialogParent)
    : QObject(model), m_model(model), m_dialogParent(dialogParent), m_smbProbe(&NetworkMonitor::smbServerOf) {}

void DestinationActions::setSmbProbe(SmbProbe probe) { m_smbProbe = std::move(probe); }

namespace {

// The folder a destination panel last returned, for when the destination has
// been cleared since. Panels open on the GUI thread only.
QString& lastChosenFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString DestinationActions::panelStartFolder(const std::optional<QString>& destination) {
    if (destination && !destination->isEmpty()) return *destination;
    return lastChosenFolder().isEmpty() ? QDir::homePath() : lastChosenFolder();
}

void DestinationActions::rememberChosenFolder(const QString& folder) {
    if (!folder.isEmpty()) lastChosenFolder() = folder;
}

void DestinationActions::forgetChosenFolder() { lastChosenFolder().clear(); }

void DestinationActions::pickDestinationFolder() {
    FolderRequest request;
    request.objectName = QStringLiteral("destinationFolderDialog");
    request.prompt = L10n::destPickerSelectRootFolder();
    request.message = L10n::volPickerSelectCopyDestDir();
    request.startFolder = panelStartFolder(m_model->destinationURL());
    QPointer<DestinationActions> self(this);
    FolderChooser::shared().choose(m_dialogParent, request, [self](const std::optional<QString>& folder) {
        if (!self || !folder) return;
        const QString path = *folder;
        rememberChosenFolder(path);
        QTimer::singleShot(0, self, [self, path] {
            // Chosen anew: held to the drive it is on now, not an earlier one.
            DestinationDrive::forgetChoice(path);
            self->m_model->setDestinationURL(path);
            self->keepPresetOnChosenMount(path);
            self->autoAddPresetIfNew(path);
        });
    });
}

void DestinationActions::autoAddPresetIfNew(const QString& folderPath, const Apply& applyWith) {
    if (!Logic::presetForNewFolder(m_model->presets(), folderPath, std::nullopt)) return;
    // Whether the folder is on a share is read on a worker: the call can hang
    // on a share that has dropped. A preset added for the folder meanwhile
    // makes the answer moot.
    const SmbProbe probe = m_smbProbe;
    OffThread::run<std::optional<QString>>(
        [probe, folderPath] { return probe(folderPath); }, this,
        [this, folderPath, applyWith](const std::optional<QString>& server) {
            const auto add = [this, folderPath, server] {
                QList<DestinationPreset> presets = m_model->presets();
                if (Logic::autoAddPresetIfNew(presets, folderPath, server)) m_model->setPresets(presets);
            };
            if (applyWith) applyWith(add);
            else add();
        });
}

void DestinationActions::keepPresetOnChosenMount(const QString& folderPath) {
    const DestinationMount chosen = m_model->mountOfChoice(folderPath);
    QList<DestinationPreset> presets = m_model->presets();
    bool changed = false;
    for (DestinationPreset& preset : presets) {
        if (preset.path != folderPath || preset.mount == chosen) continue;
        preset.mount = chosen;
        changed = true;
    }
    if (!changed) return;
    m_model->setPresets(DestinationPreset::saveAll(presets));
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
    m_model->setPresets(DestinationPreset::saveAll(presets));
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
        QTimer::singleShot(0, self, [self, preset, path] {
            DestinationDrive::forgetChoice(path);
            self->moveOnceProbed(preset, path);
        });
    });
}

void DestinationActions::moveOnceProbed(const DestinationPreset& preset, const QString& newPath) {
    // The share's server is read on a worker; when the preset has been given
    // another path since, this answer is for a folder nobody asks for.
    const int serial = ++m_moveSerials[preset.id];
    const SmbProbe probe = m_smbProbe;
    OffThread::run<std::optional<QString>>(
        [probe, newPath] { return probe(newPath); }, this,
        [this, preset, newPath, serial](const std::optional<QString>& server) {
            if (m_moveSerials.value(preset.id) != serial) return;
            applyMovedPreset(preset, newPath, server);
        });
}

void DestinationActions::applyMovedPreset(const DestinationPreset& preset, const QString& newPath,
                                          const std::optional<QString>& smbServer) {
    QList<DestinationPreset> presets = m_model->presets();
    const std::optional<QString> destination = m_model->destinationURL();
    const QHash<QUuid, QString> cardDestinations = m_model->batchCardDestinations();
    Logic::DestinationChoice choice{destination, cardDestinations};
    // Looked up again by id: a preset deleted meanwhile changes nothing.
    if (!Logic::movePreset(presets, preset.id, preset.path, newPath, smbServer, choice)) return;
    m_model->setPresets(DestinationPreset::saveAll(presets));
    if (choice.destinationURL != destination) m_model->setDestinationURL(choice.destinationURL);
    if (choice.batchCardDestinations != cardDestinations) m_model->setBatchCardDestinations(choice.batchCardDestinations);
}
