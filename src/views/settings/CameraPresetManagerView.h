#pragma once

#include "model/CameraPosition.h"
#include "views/settings/EditPresetView.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <optional>

class QVBoxLayout;

// The sheet in which the user keeps the camera presets cards are tagged
// with: every preset in stored order, each editable and deletable, an add
// button and a reset to the built-in list. Every change is stored at once
// and the list reloaded from the store; the card picker reads the same
// store, so nothing waits for "Done".
class CameraPresetManagerView : public QDialog {
    Q_OBJECT
public:
    explicit CameraPresetManagerView(QWidget* parent = nullptr);

    const QList<CameraPosition>& allPresets() const { return m_allPresets; }
    // Reloads from the store (which stores the built-in list when it holds
    // none that can be used).
    void reload();

    EditPresetView* editor() const { return m_editor; }
    QMessageBox* deleteAlert() const { return m_deleteAlert; }
    const std::optional<CameraPosition>& pendingDelete() const { return m_deleteConfirmPreset; }

    void openAdd();
    void openEdit(const CameraPosition& preset);
    void askDelete(const CameraPosition& preset);
    void resetToDefaults();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* presetRow(const CameraPosition& preset, QWidget* parent);
    void openEditor(EditPresetView* editor);

    QList<CameraPosition> m_allPresets;
    std::optional<CameraPosition> m_deleteConfirmPreset;
    QPointer<EditPresetView> m_editor;
    QPointer<QMessageBox> m_deleteAlert;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};
