#pragma once

#include "model/DestinationPreset.h"
#include "model/VolumeInfo.h"
#include "views/volumepicker/VolumePickerBindings.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnimatedValue;
class DestinationActions;
class DestinationPickerModel;
class DestinationSection;
class FolderPreview;
class InfoCard;
class QLabel;
class QMenu;
class QPushButton;
class SelectedVolumeDetail;
class BatchSelectionSummary;
class SourceSection;
class VolumeScanner;

// An all-in-one picker of what to copy and where: the mounted volumes for
// one choice (single mode) or several ticks (batch mode), camera tags,
// per-card destinations, the destination root with its quick-target presets
// and a preview of where the copies go. A component for a host to embed: the
// host owns every choice and hands it in through the bindings; the picker's
// own state is the preset list and the custom-camera prompt.
class VolumePicker : public QWidget {
    Q_OBJECT
public:
    VolumePicker(VolumeScanner* scanner, VolumePickerBindings bindings, QWidget* parent = nullptr);
    ~VolumePicker() override;

    // ---- The host's state, read through the bindings ----
    QList<VolumeInfo> volumes() const;
    std::optional<VolumeInfo> selectedVolume() const;
    std::optional<QString> destinationURL() const;
    bool isBatchMode() const;
    QSet<QUuid> batchSelectedVolumes() const;
    QHash<QUuid, QString> batchCardDestinations() const;
    QString folderNameOverride() const;
    void setFolderNameOverride(const QString& name);

    // The stored destination presets as the picker shows them.
    const QList<DestinationPreset>& presets() const;
    void reloadPresets();

    // ---- Mode ----
    // Single: no ticks, no chosen card. Batch: ticks kept, no chosen card.
    // Per-card destinations, the root and the folder name survive both.
    void switchToSingleMode();
    void switchToBatchMode();

    // ---- Source ----
    void chooseVolume(const VolumeInfo& volume);
    void clearChoice();
    void toggleBatchSelection(const QUuid& id);
    void selectAllRemovable();
    void deselectAll();

    // ---- Destinations ----
    void setCardDestination(const QUuid& id, const QString& folder);
    void clearCardDestination(const QUuid& id);
    // Every per-card destination goes, those of unticked cards too.
    void clearAssignment();
    void setDestinationURL(const std::optional<QString>& url);
    // Folder panels: never blocking; the answer applies on a later turn.
    void pickDestinationFolder();
    void pickPerCardDestination(const QUuid& id);
    // Saves `folder` as a new preset unless one already has its path.
    void autoAddPresetIfNew(const QString& folder);
    void clickPresetTab(const DestinationPreset& preset);
    void deletePreset(const DestinationPreset& preset);
    void openPresetManager();

    // ---- Menus and the custom camera ----
    // The card row's right-click menu (the caller owns it).
    QMenu* volumeContextMenu(const VolumeInfo& volume, QWidget* parent = nullptr);
    // Fills the batch row's destination control's menu.
    void fillRowDestinationMenu(const VolumeInfo& volume, QMenu* menu);
    void openCustomCameraPrompt(const VolumeInfo& volume);
    // "Add & Assign": a new custom camera named by the trimmed text, assigned
    // to the card the prompt was opened for. Blank text adds nothing.
    void commitCustomCamera(const QString& typedName);
    void ejectVolume(const VolumeInfo& volume);
    void revealVolume(const VolumeInfo& volume);

    // ---- Parts, for hosts and tests that drive the picker ----
    SourceSection* sourceSection() const { return m_source; }
    DestinationSection* destinationSection() const { return m_destination; }
    FolderPreview* folderPreview() const { return m_preview; }
    QDialog* customCameraPrompt() const { return m_customPrompt; }
    QDialog* presetManager() const { return m_presetSheet; }

    // Runs a change the user's click made; what it changes on screen follows
    // over `ms` (a card it brings slides in, tints and highlights fade).
    // Changes from elsewhere show at once.
    void animated(int ms, const std::function<void()>& change);
    // How long the change being applied now plays; 0 outside `animated`.
    int animationMs() const { return m_animationMs; }
    // The mode toggle's painted highlight: 0 on "Single" … 1 on "Batch".
    AnimatedValue* modeHighlight() const { return m_modeHighlight; }

public slots:
    // Re-reads the scanner and the host's state and updates every part.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTitleRow();
    void refreshTitle();
    void paintModeToggle();
    void writeSelection(const QSet<QUuid>& selection);
    void writeCardDestinations(const QHash<QUuid, QString>& destinations);
    void showCard(QWidget* card, bool shown);

    QPointer<VolumeScanner> m_scanner;
    VolumePickerBindings m_bindings;
    // The preset list and the sheet that edits it are the destination
    // picker's own, shared rather than copied: the sheet edits this model's
    // list, and its destination is the host's.
    DestinationPickerModel* m_presetModel;
    DestinationActions* m_presetActions;
    std::optional<VolumeInfo> m_contextVolume;
    bool m_refreshing = false;
    int m_animationMs = 0;

    QLabel* m_titleSymbol = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_singleButton = nullptr;
    QPushButton* m_batchButton = nullptr;
    AnimatedValue* m_modeHighlight = nullptr;
    SourceSection* m_source = nullptr;
    BatchSelectionSummary* m_summary = nullptr;
    SelectedVolumeDetail* m_detail = nullptr;
    DestinationSection* m_destination = nullptr;
    FolderPreview* m_preview = nullptr;
    QPointer<QDialog> m_customPrompt;
    QPointer<QDialog> m_presetSheet;
};
