#pragma once

#include "views/destpicker/DestinationPickerBindings.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/destpicker/FolderNameFields.h"

#include "l10n/AppLanguage.h"
#include "model/DestinationPreset.h"
#include "model/FolderStructureTemplate.h"
#include "model/NamingRule.h"

#include "platform/VolumeLayerOptions.h"

#include <QObject>
#include <QStringList>

#include <tuple>

class SettingsStore;

// The destination picker's state, shared by all of its sections: the
// window's batch state through the bindings, the pane's own view state
// (presets, expanded preview rows) and its stored settings, read from the
// store at every use and written back at once. Sections read from here and
// redraw on `changed()`; none keeps a copy of its own.
class DestinationPickerModel : public QObject {
    Q_OBJECT
public:
    DestinationPickerModel(DestinationPickerBindings bindings, SettingsStore& store, QObject* parent = nullptr);

    // ---- The window's batch state ----
    std::optional<QString> destinationURL() const;
    void setDestinationURL(const std::optional<QString>& url);
    QString folderNameOverride() const;
    void setFolderNameOverride(const QString& name);
    QSet<QUuid> batchSelectedVolumes() const;
    int selectedCount() const;
    QHash<QUuid, QString> batchCardDestinations() const;
    void setBatchCardDestinations(const QHash<QUuid, QString>& destinations);
    QHash<QUuid, QString> batchCardNames() const;
    void setBatchCardNames(const QHash<QUuid, QString>& names);
    QHash<QUuid, QString> batchResumeFolders() const;
    QList<VolumeInfo> volumes() const;
    // Each selected, listed card's request as a start now would hand it to the
    // engine (its own destination; a folder of its own within the batch).
    QHash<QUuid, CopyRequest> cardRequests(const QDateTime& now) const;
    // Runs the window's start action; does nothing while the copy is not ready.
    void startCopy();

    // ---- View state of the pane ----
    const QList<DestinationPreset>& presets() const { return m_presets; }
    // Replaces the list shown (the caller has saved it when it should be).
    void setPresets(const QList<DestinationPreset>& presets);
    void reloadPresets();
    const QSet<QUuid>& expandedCardIDs() const { return m_expandedCardIDs; }
    void toggleCardExpanded(const QUuid& id);
    // The two sheets; the pane opens them when asked.
    void requestPresetManager() { emit presetManagerRequested(); }
    void requestTemplateManager() { emit templateManagerRequested(); }

    // ---- Stored settings ----
    DestinationPickerLogic::PickerSettings settings() const;
    void setFolderStructureKey(const QString& key);
    void setNamingRuleRaw(const QString& raw);
    void setConflictResolutionRaw(const QString& raw);
    void setCustomPattern(const QString& pattern);
    void setFolderPrefix(const QString& prefix);
    void setFolderSuffix(const QString& suffix);
    void setAffixSeparator(const QString& separator);
    void setAutoSplitMediaTypes(bool on);
    SettingsStore& store() const { return m_store; }

    // ---- Derived values ----
    FolderStructureTemplate selectedFolderTemplate() const;
    NamingRule namingRule() const;
    QString effectivePattern() const;
    QString effectiveCameraName() const;
    bool isReadyToCopy() const;
    DestinationPickerLogic::MissingRequirement firstMissingRequirement() const;
    // What the idle start bar says is missing; for a folder that cannot be
    // made, why.
    QString missingRequirementHint() const;

    // ---- Names the copy would make ----
    // The folders a start now would make, checked against what the
    // destinations' file systems take (read off the GUI thread; until they
    // answer, the longest name any file system takes).
    FolderNameFields::Problems folderNameProblems() const;
    const DestinationNameRules& destinationNameRules() const { return m_nameRules; }
    // Where the file systems are looked up (tests point it at a fixture).
    void setMountInfoPath(const QString& path) { m_mountInfoPath = path; }
    // The mount table and the user-volume roots that tell whether a
    // destination's drive is mounted (those the volume list is read from),
    // and what was last listed of the GVfs shares.
    void setDriveLayout(const QString& mountInfoPath, const DriveRoots& roots,
                        DestinationDrive::ShareFolderCheck shareThere = {}) {
        m_driveMountInfoPath = mountInfoPath;
        m_driveRoots = roots;
        m_shareThere = std::move(shareThere);
    }
    // The first destination in use, or the backup, whose drive is not
    // mounted now (its folder would be the bare mount point); empty when
    // every one is there.
    QString destinationWithoutItsDrive() const;
    // The first destination or backup that lies on a selected card it would
    // copy (see DestinationDrive::isOnCard); empty when none does.
    QString destinationOnItsCard() const;
    // The mount `folder` is held to: the one remembered for it, else the one
    // that holds it now (empty for a folder of the system disk).
    DestinationMount mountOfChoice(const QString& folder) const;
    QString copyShortcutDisplay() const;

    // The pane came on screen: presets reloaded, blank affixes cleared and
    // old shortcut modifiers migrated.
    void onAppear();
    // The window's batch state may have changed: emits `changed()` only when
    // what the pane shows differs from the last reading.
    void refresh();

signals:
    // Anything the pane shows changed; sections re-read.
    void changed();
    void presetManagerRequested();
    void templateManagerRequested();

private:
    void handleStoreChange(const QString& key);
    // The selected cards' requests as a start would make them with
    // `project` typed; a stand-in card when none is selected.
    QList<CopyRequest> requestsWith(const QString& project, const QDateTime& now) const;
    QStringList destinationsInUse() const;
    std::optional<QString> backupURL() const;
    void lookUpDestinationNames();

    // What the pane showed from the window's state at the last reading, the
    // language it was shown in and whether a copy was under way: the window
    // tells a language switch as a change of its state, as it tells every
    // setting's.
    using Reading = std::tuple<std::optional<QString>, QString, QSet<QUuid>, QHash<QUuid, QString>,
                               QHash<QUuid, QString>, QHash<QUuid, QString>, QStringList, QString, QString,
                               std::optional<QString>, AppLanguage, bool>;
    Reading currentReading() const;

    DestinationPickerBindings m_bindings;
    SettingsStore& m_store;
    QList<DestinationPreset> m_presets;
    QSet<QUuid> m_expandedCardIDs;
    Reading m_lastReading;
    QStringList m_namesLookedUpFor;
    DestinationNameRules m_nameRules;
    QString m_mountInfoPath = QString::fromLatin1(MountTable::kDefaultPath);
    QString m_driveMountInfoPath = QString::fromLatin1(MountTable::kDefaultPath);
    DriveRoots m_driveRoots = DriveRoots::system();
    DestinationDrive::ShareFolderCheck m_shareThere;
};
