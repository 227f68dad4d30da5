#include "views/shared/DeleteAlert.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Mend: a name the user gave of hundreds of letters in a row (a camera, a
// template) no longer widens the delete alert past the width an ordinary
// name gives it: it wraps, and the message reads whole.
TEST(DeleteAlert, ALongNameWrapsInAnAlertOfItsUsualWidth) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QWidget parent;
    parent.resize(900, 600);
    parent.show();
    int usualWidth = 0;
    for (const QString& name : {QStringLiteral("Under water"), QStringLiteral("Drone_") + QString(300, QLatin1Char('x'))}) {
        SCOPED_TRACE(name.left(20).toStdString());
        const QString message = L10n::cameraPresetDeleteConfirm(name);
        QMessageBox* alert = openDeleteAlert(&parent, QStringLiteral("cameraPresetDelete"), L10n::cameraPresetDeleteTitle(),
                                             message, [] {}, [] {});
        QCoreApplication::processEvents();
        ASSERT_TRUE(alert->isVisible());
        auto* label = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), message);
        if (usualWidth == 0) {
            usualWidth = alert->width();
        } else {
            EXPECT_LE(alert->width(), std::max(usualWidth, 500));
            EXPECT_GE(label->height(), 3 * label->fontMetrics().height());
        }
        alert->close();
        QCoreApplication::processEvents();
    }
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
