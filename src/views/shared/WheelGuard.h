#pragma once

#include <QObject>

// Option menus, number fields and sliders inside a scrolling pane change only
// when the user means it: a wheel turn over one that does not have the focus
// scrolls the pane around it instead. One filter on the application covers
// every pane and sheet, present and future.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application once; later calls do nothing.
    static void install();
    // Whether a wheel turn over `widget` would change a value it holds.
    static bool guards(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
