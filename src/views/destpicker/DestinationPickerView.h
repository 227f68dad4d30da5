#pragma once

#include "views/destpicker/DestinationPickerBindings.h"

#include <QWidget>

class DestinationActions;
class DestinationPickerModel;
class QScrollArea;
class QVBoxLayout;
class SettingsStore;

// The middle pane in copy mode: where and how the selected cards are copied.
// A scrolling column of sections (destination root, quick targets, project
// name, card remark, output preview, per-card summary, advanced options) and
// the copy action bar fixed below it. All sections share one
// DestinationPickerModel and write every choice back through it.
class DestinationPickerView : public QWidget {
    Q_OBJECT
public:
    DestinationPickerView(DestinationPickerBindings bindings, SettingsStore& store, QWidget* parent = nullptr);

    DestinationPickerModel* model() const { return m_model; }
    DestinationActions* actions() const { return m_actions; }
    // The window's batch state may have changed.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildRootDirectory();
    QWidget* buildCompactPresets();
    QWidget* buildDivider();
    QWidget* buildProjectName();
    QWidget* buildCardRemark();
    QWidget* buildOutputPreview();
    QWidget* buildBatchAssignmentInfo();
    QWidget* buildAdvancedOptions();
    QWidget* buildCopyActionBar();
    void openPresetManager();
    void openTemplateManager();

    // Which of the sections that come and go are shown.
    void updateSections();

    DestinationPickerModel* m_model;
    DestinationActions* m_actions;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_compactPresets = nullptr;
    QWidget* m_cardRemark = nullptr;
    QWidget* m_batchAssignmentInfo = nullptr;
};
