#pragma once

#include "model/VolumeInfo.h"
#include "views/cardpicker/CardBatchTypes.h"
#include "views/cardpicker/CardDestination.h"
#include "views/cardpicker/CardPickerBindings.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class BatchSummaryView;
class CardDetailView;
class CardRowView;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class CardSource;
class KeyboardRows;

// The left pane in copy mode: the mounted cards with their selection, camera
// tags, per-card destinations and remarks, the batch toolbar, and a summary
// and detail block for the selected cards. It keeps no copy of the batch
// state: every read and write goes through the main window's bindings.
class CardPickerView : public QWidget {
    Q_OBJECT
public:
    CardPickerView(CardSource* scanner, CardPickerBindings bindings,
                   std::optional<QString> globalDestinationURL = std::nullopt, QWidget* parent = nullptr);
    ~CardPickerView() override;

    // The main window's destination; read only here.
    void setGlobalDestinationURL(const std::optional<QString>& url);
    std::optional<QString> globalDestinationURL() const { return m_globalDestination; }

    // Selection.
    void toggleBatchSelection(const QUuid& id);
    void selectOnly(const QUuid& id);
    void selectAll();
    void deselectAll();
    int selectedCount() const;
    QList<VolumeInfo> selectedBatchVolumes() const;
    bool isEjectable(const VolumeInfo& volume) const;

    // Per-card destinations.
    std::optional<QString> effectiveDest(const QUuid& id) const;
    void syncDestinations();
    void pickPerCardDestination(const QUuid& id);
    // Fills `menu` with the destination pill's menu of the card.
    void fillPillMenu(const QUuid& id, QMenu* menu);
    // The card's right-click menu (the caller owns it).
    QMenu* volumeContextMenu(const VolumeInfo& volume, QWidget* parent = nullptr);

    // Remarks: stored trimmed of spaces and tabs; empty removes the entry.
    void setRemark(const QUuid& id, const QString& typed);

    // Card actions.
    void ejectVolume(const VolumeInfo& volume);
    void revealVolume(const VolumeInfo& volume);
    void openQuickAddCamera(const VolumeInfo& volume);
    void commitQuickAddCamera(const QString& typedName);
    void openCameraPresetManager();

    QList<CardDestination::PresetChoice> presets() const { return m_presets; }
    void reloadPresets();

    // Widgets in list order, for callers that drive the pane.
    CardRowView* rowFor(const QUuid& id) const { return m_rows.value(id); }
    CardDetailView* detailFor(const QUuid& id) const { return m_details.value(id); }

public slots:
    // Re-reads the scanner and the batch state and updates the pane in place.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar(QWidget* parent, QVBoxLayout* layout);
    void refreshToolbar(const CardIdSet& selection, const CardDestinationMap& destinations);
    void refreshRows(const QList<VolumeInfo>& volumes, const CardIdSet& selection,
                     const CardDestinationMap& destinations, const CardRemarkMap& remarks);
    void refreshSelectionBlock(const QList<VolumeInfo>& volumes, const CardIdSet& selection);
    // While chosen cards show their details below the list, the list is no
    // taller than its rows, so the room a short list would leave blank goes
    // to the details, and it keeps its first card whole, its controls in
    // reach, while the details scroll. With none chosen the list takes the
    // column.
    void fitListToRows();
    // The list page with the toolbar and the first `cardRows` cards of the
    // list (and the dividers between them) whole.
    int listPageHeight(int cardRows) const;
    // Asks for the selected cards' figures; those not in `before` are read afresh.
    void requestMediaInfo(const CardIdSet& selection, const CardIdSet& before);
    void writeSelection(const CardIdSet& selection, int animationMs);
    void writeDestinations(const CardDestinationMap& destinations);
    void addDestinationItems(QMenu* menu, const QList<CardDestination::MenuItem>& items, const QUuid& id);

    QPointer<CardSource> m_scanner;
    CardPickerBindings m_bindings;
    std::optional<QString> m_globalDestination;
    QList<CardDestination::PresetChoice> m_presets;
    std::optional<VolumeInfo> m_contextVolume;
    CardIdSet m_lastSelection;
    bool m_refreshing = false;
    // The length of the animation the current selection change plays with
    // (0: none, as for changes made outside the pane).
    int m_animationMs = 0;

    QStackedWidget* m_cardSection = nullptr;
    QWidget* m_listPage = nullptr;
    QScrollArea* m_list = nullptr;
    QWidget* m_emptyScanning = nullptr;
    QWidget* m_emptyWaiting = nullptr;
    QLabel* m_scanningText = nullptr;
    QLabel* m_waitingText = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_deselect = nullptr;
    QToolButton* m_syncPill = nullptr;
    QLabel* m_countPill = nullptr;
    QWidget* m_rowsHost = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QHash<QUuid, CardRowView*> m_rows;
    // Space ticks the focused card alone, Return keeps it as the only one.
    KeyboardRows* m_keyRows = nullptr;
    QList<QWidget*> m_dividers;
    QWidget* m_selectionBlock = nullptr;
    BatchSummaryView* m_summary = nullptr;
    QVBoxLayout* m_detailsLayout = nullptr;
    QHash<QUuid, CardDetailView*> m_details;
    QPointer<QDialog> m_quickAdd;
    QPointer<QDialog> m_presetSheet;
};
