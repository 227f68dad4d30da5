#pragma once

#include "model/DestinationPreset.h"
#include "platform/VolumeLayerOptions.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class DestinationPickerModel;

// The preset sheet's state and operations, free of widgets. It edits the
// picker's own preset list in place (every completed change stores the whole
// list at once) and sets the picker's destination on Done or when a moved
// preset was the destination. Records are always found again by id, so an
// operation on a preset deleted meanwhile changes and stores nothing.
class PresetManagerModel : public QObject {
    Q_OBJECT
public:
    explicit PresetManagerModel(DestinationPickerModel* picker, QObject* parent = nullptr);

    // The picker's destination, where the sheet's folder panels open.
    std::optional<QString> destination() const;

    const QList<DestinationPreset>& presets() const;
    std::optional<QUuid> selectedPresetID() const { return m_selectedPresetID; }
    std::optional<DestinationPreset> selectedPreset() const;
    std::optional<QUuid> editingPresetID() const { return m_editingPresetID; }
    QString editingName() const { return m_editingName; }
    // The field's text as typed; no redraw, so the field keeps its cursor.
    void setEditingName(const QString& name) { m_editingName = name; }

    // The first default preset in list order is selected when nothing is.
    void selectOnOpening();
    // A click on a card: nothing while it is being renamed; otherwise the
    // selected card is deselected and any other card selected.
    void clickCard(const QUuid& id);
    // "Select This Target": selects, never clears.
    void selectTarget(const QUuid& id);

    void beginRename(const DestinationPreset& preset);
    // Stores the trimmed name when it is not blank and the record is still
    // there; ends the edit in every case.
    void commitRename(const DestinationPreset& preset);
    // The folder panel of Modify Path answered with `newPath` for the preset
    // as it was when the entry was chosen. Applied once a worker has read
    // whether the folder is on a share; a later Modify Path of the same
    // preset drops this one.
    void applyNewPath(const DestinationPreset& preset, const QString& newPath);
    void setDefault(const DestinationPreset& preset);
    void deletePreset(const DestinationPreset& preset);
    // The add-folder panel answered: a folder not yet saved becomes the last
    // preset (no server details; the default only in an empty list).
    void addFolder(const QString& folderPath);
    // Appends the mounted SMB shares whose paths are not saved yet, and stores
    // the list also when none was found. Returns how many were added.
    int discoverSMB();
    // Done: the selected preset's folder becomes the destination.
    void done();

    // Where share discovery reads the mount table (tests point it at a fixture).
    void setVolumeLayerOptions(const VolumeLayerOptions& options) { m_volumeOptions = options; }

signals:
    // The list, the selection or the rename state changed.
    void changed();

private:
    DestinationPreset* find(QList<DestinationPreset>& list, const QUuid& id) const;
    void store(const QList<DestinationPreset>& list);
    void movePreset(const DestinationPreset& preset, const QString& newPath, const std::optional<QString>& server);

    DestinationPickerModel* m_picker;
    std::optional<QUuid> m_selectedPresetID;
    std::optional<QUuid> m_editingPresetID;
    QString m_editingName;
    VolumeLayerOptions m_volumeOptions;
    // Per preset, the latest Modify Path asked for: an earlier answer is dropped.
    QHash<QUuid, int> m_moveSerials;
};
