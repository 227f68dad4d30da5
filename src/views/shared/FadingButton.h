#pragma once

#include <QAbstractButton>

class AnimatedValue;

// A quick-target button (a chip, a tab) whose highlight and presence are
// painted over time: a click hands the highlight from one button to the
// next, and buttons of added or deleted presets fade in or out. The state
// (`isActive`, the list the button is in) is final at once; subclasses paint
// `highlight()` and `appearance()`.
class FadingButton : public QAbstractButton {
    Q_OBJECT
public:
    FadingButton(bool isActive, QWidget* parent = nullptr);

    bool isActive() const { return m_active; }

    // How long the highlight takes to follow a click, unless told otherwise.
    static constexpr int kHighlightMs = 120;
    // Paints the highlight moving from how it was (`wasActive`) to how it is.
    void playActivation(bool wasActive, int ms = kHighlightMs);
    // The painted highlight: 0 plain … 1 active.
    AnimatedValue* highlight() const { return m_highlight; }

    // Fades the button in, for a preset that has just been added.
    void playAppearance(int ms);
    // Fades the button out where it stands and deletes it; it already left
    // its list, is renamed "<name>Leaving" and takes no input meanwhile.
    void playDisappearance(int ms);
    // The painted opacity: 0 gone … 1 shown.
    AnimatedValue* appearance() const { return m_appearance; }

private:
    bool m_active;
    AnimatedValue* m_highlight;
    AnimatedValue* m_appearance;
};
