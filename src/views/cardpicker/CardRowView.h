#pragma once

#include "model/VolumeInfo.h"

#include <QWidget>

#include <optional>

class CardCheckBox;
class ChipLabel;
class EjectButtonView;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;
class UsageBar;
class CardIconSlot;
class AnimatedValue;

// What a card row shows besides the card itself.
struct CardRowState {
    bool selected = false;
    std::optional<QString> ownDestination;
    std::optional<QString> globalDestination;
    QString remark;
    bool ejectable = false;
};

// One card of the list: checkbox, icon, name and camera chip, usage bar,
// capacity, type chip and eject button; while selected also the destination
// pill and the remark field. It is updated in place, so a rescan never takes
// the focus or the text out of a remark being typed.
class CardRowView : public QWidget {
    Q_OBJECT
public:
    explicit CardRowView(const VolumeInfo& volume, QWidget* parent = nullptr);

    // `animationMs` > 0 lets the selected look fade over that time; the
    // state itself (checkbox, pill, remark field) changes at once.
    void apply(const VolumeInfo& volume, const CardRowState& state, int animationMs = 0);
    // How far the selected look is painted, 0 to 1.
    double shownSelection() const;
    const VolumeInfo& volume() const { return m_volume; }
    QUuid id() const { return m_volume.id; }

    QLineEdit* remarkField() const { return m_remark; }
    QToolButton* destinationPill() const { return m_pill; }
    CardCheckBox* checkBox() const { return m_checkBox; }
    // The widget whose click selects only this card.
    QWidget* infoArea() const { return m_info; }

signals:
    void checkboxClicked(const QUuid& id);
    void infoClicked(const QUuid& id);
    // Every edit: the text as typed (the pane stores it trimmed).
    void remarkEdited(const QUuid& id, const QString& text);
    void contextMenuRequested(const VolumeInfo& volume, const QPoint& globalPos);
    void ejectRequested(const VolumeInfo& volume);
    // The pill's menu is about to open and must be filled for this card.
    void pillMenuRequested(const QUuid& id, QMenu* menu);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePill(const CardRowState& state);

    VolumeInfo m_volume;
    CardRowState m_state;
    CardCheckBox* m_checkBox = nullptr;
    QWidget* m_info = nullptr;
    CardIconSlot* m_icon = nullptr;
    QLabel* m_name = nullptr;
    ChipLabel* m_camera = nullptr;
    UsageBar* m_bar = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_percent = nullptr;
    ChipLabel* m_type = nullptr;
    EjectButtonView* m_eject = nullptr;
    QToolButton* m_pill = nullptr;
    QMenu* m_pillMenu = nullptr;
    QWidget* m_remarkBox = nullptr;
    QLineEdit* m_remark = nullptr;
    bool m_pressedInInfo = false;
    AnimatedValue* m_shownSelection = nullptr;
};
