#pragma once

#include "model/DestinationPreset.h"

#include <QAbstractButton>

class AnimatedValue;
class QMenu;

// One quick-target chip: a folder symbol and the preset's name on a small
// rounded fill, blue while the preset's folder is the destination. A right
// click opens its menu (move the preset to another folder, delete it).
class PresetChip : public QAbstractButton {
    Q_OBJECT
public:
    PresetChip(const DestinationPreset& preset, bool isActive, QWidget* parent = nullptr);

    const DestinationPreset& preset() const { return m_preset; }
    bool isActive() const { return m_active; }

    // How long the highlight takes to follow a click.
    static constexpr int kHighlightMs = 120;
    // Paints the highlight moving from how it was (`wasActive`) to how it is;
    // the chip's state is already final.
    void playActivation(bool wasActive);
    // The painted highlight: 0 plain … 1 active.
    AnimatedValue* highlight() const { return m_highlight; }

    // Fades the chip in, for a preset that has just been added.
    void playAppearance(int ms);
    // Fades the chip out where it stands and deletes it; it already left the
    // row's layout and takes no input meanwhile.
    void playDisappearance(int ms);
    // The painted opacity: 0 gone … 1 shown.
    AnimatedValue* appearance() const { return m_appearance; }

    // The chip's menu items, in their order; tests trigger them directly.
    void fillMenu(QMenu* menu);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void modifyPathRequested(const DestinationPreset& preset);
    void deleteRequested(const DestinationPreset& preset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont nameFont() const;
    QFont iconFont() const;

    DestinationPreset m_preset;
    bool m_active;
    AnimatedValue* m_highlight;
    AnimatedValue* m_appearance;
};
