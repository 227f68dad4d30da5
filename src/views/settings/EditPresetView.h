#pragma once

#include "model/CameraPosition.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class PresetColorSwatch;
class QPushButton;

// Whether the preset editor adds a preset or edits one.
struct PresetEditMode {
    std::optional<CameraPosition> editing;  // none: add

    static PresetEditMode add() { return {}; }
    static PresetEditMode edit(const CameraPosition& preset) { return {preset}; }
    bool isEditing() const { return editing.has_value(); }
    QString title() const;
};

// The form of one camera preset: a name, one of twelve colours and one of
// twenty-five icons. It keeps its own draft; Save hands the trimmed name,
// the icon and the colour name to the caller, which stores them. Cancel and
// closing hand over nothing.
class EditPresetView : public QDialog {
    Q_OBJECT
public:
    using OnSave = std::function<void(const QString& name, const QString& icon, const QString& colorName)>;
    struct IconOption {
        QString name;
        QString label;
    };

    EditPresetView(PresetEditMode mode, OnSave onSave, QWidget* parent = nullptr);

    // Built on each call, so the labels follow the current language.
    static QList<IconOption> iconOptions();

    QString name() const;
    const QString& selectedIcon() const { return m_selectedIcon; }
    const QString& selectedColorName() const { return m_selectedColorName; }

private:
    void selectIcon(const QString& icon);
    void selectColor(const QString& colorName);
    void redraw();
    void save();

    PresetEditMode m_mode;
    OnSave m_onSave;
    QString m_selectedIcon;
    QString m_selectedColorName;
    QLineEdit* m_name = nullptr;
    QPushButton* m_save = nullptr;
    QList<PresetColorSwatch*> m_swatches;
    QList<QPushButton*> m_iconCells;
};
