#pragma once

#include <QObject>

class QWidget;

// Option menus, number fields and sliders inside a scrolling pane change only
// when the user means it: a wheel turn over one that does not have the focus
// scrolls the pane around it instead. One filter on the application covers
// every pane and sheet, present and future.
//
// Filtering the turn alone is not enough: before any filter sees a real wheel
// event, the application hands the focus to the widget under the pointer when
// that widget takes focus from the wheel (Qt's default for these controls), so
// the control would look focused and keep the turn. The guard therefore also
// takes the wheel out of each guarded control's focus policy as it is
// polished; clicks and Tab still give it the focus.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application once and guards the widgets that
    // already exist; later calls do nothing.
    static void install();
    // Whether a wheel turn over `widget` would change a value it holds.
    static bool guards(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    // Keeps the wheel from focusing `widget` when it is a guarded control.
    static void refuseWheelFocus(QWidget* widget);
    static bool passToPane(QWidget* control, QEvent* event);
};
