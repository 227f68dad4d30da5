/*
 * Holds the selection and the rename of a preset sheet and carries out its edits on the picker's
 * list. An edit copies the list, changes the copy and gives it to store, which saves it and hands
 * the result to the picker. The picker's changed signal is passed on as this model's own, so a
 * view needs to listen here only. Selection and rename are kept as ids and looked up in the
 * current list when needed. A new path takes a detour over a worker before it is applied.
 */
#include "views/destpicker/PresetManagerModel.h"

#include "model/NetworkMonitor.h"
#include "platform/OffThread.h"
#include "platform/TextUtil.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/destpicker/DestinationPickerModel.h"

namespace Logic = DestinationPickerLogic;

PresetManagerModel::PresetManagerModel(DestinationPickerModel* picker, QObject* parent)
    : QObject(parent), m_picker(picker) {
    // setDefault, addFolder and movePreset emit nothing themselves; their changes are announced
    // through this connection alone.
    connect(m_picker, &DestinationPickerModel::changed, this, &PresetManagerModel::changed);
}

const QList<DestinationPreset>& PresetManagerModel::presets() const { return m_picker->presets(); }

std::optional<DestinationPreset> PresetManagerModel::selectedPreset() const {
    if (!m_selectedPresetID) return std::nullopt;
    for (const DestinationPreset& preset : presets())
        if (preset.id == *m_selectedPresetID) return preset;
    return std::nullopt;
}

// The pointer leads into the caller's list and holds only until that list is changed in size or
// destroyed.
DestinationPreset* PresetManagerModel::find(QList<DestinationPreset>& list, const QUuid& id) const {
    for (DestinationPreset& preset : list)
        if (preset.id == id) return &preset;
    return nullptr;
}

// The store first, then the list on screen: when storing fails the list shown
// keeps the change and the store its earlier content.
void PresetManagerModel::store(const QList<DestinationPreset>& list) {
    m_picker->setPresets(DestinationPreset::saveAll(list));
}

// Without a default preset nothing is selected and no signal is sent, so a caller can't wait for
// changed here.
void PresetManagerModel::selectOnOpening() {
    if (m_selectedPresetID) return;
    for (const DestinationPreset& preset : presets()) {
        if (!preset.isDefault) continue;
        m_selectedPresetID = preset.id;
        emit changed();
        return;
    }
}

void PresetManagerModel::clickCard(const QUuid& id) {
    if (m_editingPresetID == id) return;
    if (m_selectedPresetID == id)
        m_selectedPresetID.reset();
    else
        m_selectedPresetID = id;
    emit changed();
}

void PresetManagerModel::selectTarget(const QUuid& id) {
    m_selectedPresetID = id;
    emit changed();
}

void PresetManagerModel::beginRename(const DestinationPreset& preset) {
    m_editingPresetID = preset.id;
    m_editingName = preset.name;
    emit changed();
}

void PresetManagerModel::commitRename(const DestinationPreset& preset) {
    // Only spaces and tabs are trimmed; a line break stays as typed.
    const QString name = TextUtil::trimSpacesAndTabs(m_editingName);
    QList<DestinationPreset> list = presets();
    // The rename ends before anything is stored, so a view redrawn from within the storing no
    // longer finds it open. A name of blanks only is trimmed to nothing, and the preset keeps its
    // old one.
    m_editingPresetID.reset();
    m_editingName.clear();
    if (DestinationPreset* record = find(list, preset.id); record && !name.isEmpty()) {
        record->name = name;
        store(list);
    }
    emit changed();
}

void PresetManagerModel::applyNewPath(const DestinationPreset& preset, const QString& newPath) {
    // The share's server is read on a worker (the call can hang on a share
    // that has dropped); an answer for a path since replaced is dropped.
    const int serial = ++m_moveSerials[preset.id];
    OffThread::run<std::optional<QString>>(
        [newPath] { return NetworkMonitor::smbServerOf(newPath); }, this,
        [this, preset, newPath, serial](const std::optional<QString>& server) {
            if (m_moveSerials.value(preset.id) == serial) movePreset(preset, newPath, server);
        });
}

void PresetManagerModel::movePreset(const DestinationPreset& preset, const QString& newPath,
                                    const std::optional<QString>& server) {
    // The list and the choice are local copies, so a refused move leaves the picker and the store
    // as they were. The destination is set only if the move changed it.
    QList<DestinationPreset> list = presets();
    // The sheet carries the default destination along; the per-card
    // destinations are the chip's business.
    Logic::DestinationChoice choice{m_picker->destinationURL(), {}};
    if (!Logic::movePreset(list, preset.id, preset.path, newPath, server, choice)) return;
    if (choice.destinationURL != m_picker->destinationURL()) m_picker->setDestinationURL(choice.destinationURL);
    store(list);
}

void PresetManagerModel::setDefault(const DestinationPreset& preset) {
    QList<DestinationPreset> list = presets();
    for (DestinationPreset& record : list) record.isDefault = record.id == preset.id;
    store(list);
}

void PresetManagerModel::deletePreset(const DestinationPreset& preset) {
    QList<DestinationPreset> list = presets();
    // Nothing removed means the preset was already gone, so neither the store nor the view is
    // touched.
    if (!list.removeIf([&](const DestinationPreset& p) { return p.id == preset.id; })) return;
    if (m_selectedPresetID == preset.id) m_selectedPresetID.reset();
    if (m_editingPresetID == preset.id) {
        m_editingPresetID.reset();
        m_editingName.clear();
    }
    store(list);
    emit changed();
}

std::optional<QString> PresetManagerModel::destination() const { return m_picker->destinationURL(); }

void PresetManagerModel::addFolder(const QString& folderPath) {
    // No share probe here (only Modify Path and share discovery ask the
    // mount); a folder in a file manager's share names its server itself.
    const std::optional<DestinationPreset> preset = Logic::presetForNewFolder(presets(), folderPath, std::nullopt);
    if (!preset) return;
    QList<DestinationPreset> list = presets();
    list.append(*preset);
    store(list);
}

int PresetManagerModel::discoverSMB() {
    QList<DestinationPreset> list = presets();
    int added = 0;
    for (const DestinationPreset& found : DestinationPreset::discoverFromMountedVolumes(m_volumeOptions)) {
        // Compared with the growing list, not the one at the start, so a path found twice in one
        // search is added once.
        const bool known = std::any_of(list.cbegin(), list.cend(),
                                       [&](const DestinationPreset& p) { return p.path == found.path; });
        if (known) continue;
        list.append(found);
        ++added;
    }
    m_picker->setPresets(DestinationPreset::saveAll(list));
    return added;
}

void PresetManagerModel::done() {
    // Without a selection, or when the selected preset is gone, the destination stays as it is.
    if (const std::optional<DestinationPreset> preset = selectedPreset()) m_picker->setDestinationURL(preset->path);
}
