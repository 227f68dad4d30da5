#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The window walked by Tab as a keyboard user walks it, for tests of the
// focus order.
namespace TabKeys {

inline QWidget* focused() { return QApplication::focusWidget(); }
inline QString focusedName() { return focused() ? focused()->objectName() : QStringLiteral("(none)"); }

// Presses Tab `times` times as a keyboard user does: in the focused control,
// in `window` while nothing holds the focus.
inline void press(QWidget* window, int times) {
    for (int i = 0; i < times; ++i) QTest::keyClick(focused() ? focused() : window, Qt::Key_Tab);
}

// Presses Tab (in `window` while nothing holds the focus, then in the focused
// control) until the control named `name` holds the focus; false, with the
// controls passed named, when a whole round of the window went by without it.
inline bool tabTo(QWidget* window, const QString& name) {
    if (!focused()) QTest::keyClick(window, Qt::Key_Tab);
    QStringList passed;
    for (int i = 0; i < 80 && focused(); ++i) {
        if (focused()->objectName() == name) return true;
        passed << focused()->objectName();
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    ADD_FAILURE() << name.toStdString() << " never reached; passed " << passed.join(", ").toStdString();
    return false;
}

}  // namespace TabKeys
