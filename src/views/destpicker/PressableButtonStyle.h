#pragma once

#include <functional>

class QAbstractButton;

// Reports a button's pressed state to its owner, which draws the pressed
// look itself (the destination root button). The button keeps its own look.
// The owner hears only changes: showing the button reports nothing, and a
// press followed by a release reports true, then false.
class PressableButtonStyle {
public:
    using Pressing = std::function<void(bool)>;
    static void apply(QAbstractButton* button, Pressing pressing);
};
