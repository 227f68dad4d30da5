#pragma once

#include "model/DestinationPreset.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class DestinationPickerModel;
class QWidget;

// The pane's actions that choose, move and drop destinations and turn newly
// chosen folders into quick-target presets. Folder panels go through
// `FolderChooser::shared()` and never block; what they return is applied on a
// later turn of the event loop, after the panel has closed.
class DestinationActions : public QObject {
    Q_OBJECT
public:
    // `dialogParent` is the widget the panels open over.
    DestinationActions(DestinationPickerModel* model, QWidget* dialogParent);

    // The destination root chooser: opens in the current destination, else
    // in the folder last chosen there, else in the home folder; the chosen
    // folder becomes the destination and, when no preset has its path yet, a
    // new preset.
    void pickDestinationFolder();
    // Saves `folderPath` as a new preset unless one already has that path,
    // once the share probe has answered for it. `applyWith`, when given, runs
    // the addition (e.g. inside an animation).
    using Apply = std::function<void(const std::function<void()>&)>;
    void autoAddPresetIfNew(const QString& folderPath, const Apply& applyWith = {});
    // A folder chosen anew in the chooser: a preset of that path is stored
    // with the mount the folder is on now (a drive formatted again, another
    // drive at /mnt), so the next start holds it to that one.
    void keepPresetOnChosenMount(const QString& folderPath);

    // A quick-target chip was clicked: its folder becomes the destination
    // and, with two or more cards selected, every selected card's too.
    void clickPreset(const DestinationPreset& preset);
    // Deletes the preset at once, with the destinations that pointed at it.
    void deletePreset(const DestinationPreset& preset);
    // Opens a panel in the preset's folder; the chosen folder moves the
    // preset (found again by id) and carries its destinations along.
    void changePresetPath(const DestinationPreset& preset);

    // Where every destination folder panel opens (the root chooser, the
    // volume picker's, a card's own, the preset manager's Add Folder): the
    // current destination, else the folder last chosen in any of them, else
    // the home folder. Never left to the panel, which would open in the
    // working folder ("/" for an application started from the desktop).
    static QString panelStartFolder(const std::optional<QString>& destination);
    // Remembers a folder chosen in one of those panels, for as long as the
    // program runs; forgetChosenFolder() lets it go (a test starting afresh).
    static void rememberChosenFolder(const QString& folder);
    static void forgetChosenFolder();

    // What tells whether a folder is on an SMB share and its server
    // (`NetworkMonitor::smbServerOf` unless replaced). It runs on a worker
    // thread; a new preset or a moved preset's path is applied once it
    // answers.
    using SmbProbe = std::function<std::optional<QString>(const QString&)>;
    void setSmbProbe(SmbProbe probe);

private:
    void moveOnceProbed(const DestinationPreset& preset, const QString& newPath);
    void applyMovedPreset(const DestinationPreset& preset, const QString& newPath,
                          const std::optional<QString>& smbServer);

    DestinationPickerModel* m_model;
    QPointer<QWidget> m_dialogParent;
    SmbProbe m_smbProbe;
    // Per preset, the latest move asked for: an earlier answer is dropped.
    QHash<QUuid, int> m_moveSerials;
};
