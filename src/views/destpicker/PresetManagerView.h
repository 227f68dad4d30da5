#pragma once

#include "model/DestinationPreset.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>

#include <optional>
#include <tuple>

class DestinationPickerModel;
class PresetManagerModel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// A path as one line, cut in the middle when it does not fit.
class MiddleElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit MiddleElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_full;
};

class PresetManagerView;

// One preset in the sheet's list: selection badge, name (or the inline name
// field while it is renamed), default badge, path and the entry menu. The
// whole card takes the click.
class PresetCard : public QFrame {
    Q_OBJECT
public:
    PresetCard(const DestinationPreset& preset, bool selected, bool editing, const QString& editingName,
               PresetManagerView* sheet, QWidget* parent);
    const DestinationPreset& preset() const { return m_preset; }
    bool isSelected() const { return m_selected; }
    QLineEdit* nameField() const { return m_nameField; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DestinationPreset m_preset;
    bool m_selected;
    PresetManagerView* m_sheet;
    QLineEdit* m_nameField = nullptr;
};

// The sheet in which destination presets are managed: select one and apply
// it with Done, rename inline, point a preset at another folder, make one the
// default, delete, add a folder, add the mounted SMB shares. It edits the
// picker's own list and stores it whole after every completed change.
class PresetManagerView : public QDialog {
    Q_OBJECT
public:
    explicit PresetManagerView(DestinationPickerModel* picker, QWidget* parent = nullptr);

    // Creates the sheet over `parent`, opens it without blocking and lets it
    // delete itself when it closes.
    static PresetManagerView* present(DestinationPickerModel* picker, QWidget* parent);

    // How long a deleted preset's card takes to fold away.
    static constexpr int kDeleteMs = 200;

    PresetManagerModel* model() const { return m_model; }
    PresetCard* cardFor(const QUuid& id) const;
    // The card's entry menu; the context menu also offers Select This Target.
    QMenu* buildMenu(const DestinationPreset& preset, bool contextMenu, QWidget* parent);

    // Both panels go through the shared folder chooser and never block; the
    // folder chosen is applied on a later turn of the event loop.
    void pickFolderAndAdd();
    void changePresetPath(const DestinationPreset& preset);

private:
    void rebuild();
    QWidget* buildTitleBar();
    QWidget* buildEmptyState();
    QWidget* buildBottomBar();
    void discoverSMB();

    PresetManagerModel* m_model;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_emptyState = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    QLabel* m_selectedName = nullptr;
    // What the last action of the bottom bar found, when it found nothing.
    QLabel* m_notice = nullptr;
    QList<PresetCard*> m_cards;
    // What the list showed at the last rebuild; an unrelated change of the
    // picker leaves the cards (and a rename field's cursor) alone.
    using Shown = std::tuple<QList<DestinationPreset>, std::optional<QUuid>, std::optional<QUuid>>;
    std::optional<Shown> m_shown;
};
