#include "views/destpicker/PressableButtonStyle.h"

#include <QAbstractButton>

#include <memory>

void PressableButtonStyle::apply(QAbstractButton* button, Pressing pressing) {
    // The last state told, so a repeated signal (press without a move out,
    // release outside the button) never reports the same value twice.
    auto last = std::make_shared<bool>(false);
    auto report = [last, pressing = std::move(pressing)](bool down) {
        if (*last == down) return;
        *last = down;
        if (pressing) pressing(down);
    };
    QObject::connect(button, &QAbstractButton::pressed, button, [report] { report(true); });
    QObject::connect(button, &QAbstractButton::released, button, [report] { report(false); });
}
