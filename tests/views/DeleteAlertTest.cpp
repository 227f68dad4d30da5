#include "views/shared/DeleteAlert.h"

#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "views/settings/CameraPresetManagerView.h"
#include "views/settings/TemplateManagerView.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/ReturnPressesButtons.h"

#include "support/TempHome.h"
#include "support/UserTemplate.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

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

// Mend: Return on a delete alert (the key that would confirm an ordinary
// question) keeps the camera preset or the template: Cancel is the alert's
// default and holds the focus, Delete sits in the destructive role and acts
// only when chosen.
TEST(DeleteAlert, ReturnKeepsWhatTheAlertAsksToDelete) {
    struct Case {
        const char* what;
        // Opens the manager, asks to delete one of its entries and gives the
        // alert.
        std::function<QMessageBox*(std::unique_ptr<QWidget>& view)> ask;
        std::function<bool()> stillThere;
    };
    const QString camera = CameraPosition::builtIn().at(3).id;
    const QList<Case> cases{
        {"camera preset",
         [&](std::unique_ptr<QWidget>& holder) -> QMessageBox* {
             auto* view = new CameraPresetManagerView;
             holder.reset(view);
             view->open();
             for (QWidget* row : view->findChildren<QWidget*>(QStringLiteral("cameraPresetRow")))
                 if (row->property("presetId").toString() == camera)
                     QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("cameraPresetDelete")), Qt::LeftButton);
             return view->deleteAlert();
         },
         [&] {
             for (const CameraPosition& preset : CameraPosition::presets())
                 if (preset.id == camera) return true;
             return false;
         }},
        {"folder template",
         [](std::unique_ptr<QWidget>& holder) -> QMessageBox* {
             saveUserTemplate(QStringLiteral("user_0000BEEF"), QStringLiteral("Day Reels"), QStringLiteral("{date}"));
             auto* view = new TemplateManagerView(TemplateManagerView::KeyBinding{
                 [] { return QStringLiteral("flat"); }, [](const QString&) {}});
             holder.reset(view);
             view->open();
             ClickableRow* row = view->row(QStringLiteral("user_0000BEEF"));
             if (!row) return nullptr;
             QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("templateDeleteButton")), Qt::LeftButton);
             return view->deleteAlert();
         },
         [] { return FolderStructureTemplate::loadUserTemplates().size() == 1; }},
    };
    // As in the window: Return presses whatever button has the focus.
    ReturnPressesButtons::install();
    for (const Case& c : cases) {
        for (const bool tabToDelete : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(tabToDelete ? "Return on Delete, reached by Tab" : "Return where the alert opened");
            TempHome home;
            L10n::setCurrent(AppLanguage::english);
            std::unique_ptr<QWidget> view;
            QPointer<QMessageBox> alert = c.ask(view);
            ASSERT_NE(alert, nullptr);
            ASSERT_TRUE(c.stillThere());
            QCoreApplication::processEvents();
            ASSERT_TRUE(alert->isVisible());
            const QString prefix = alert->objectName().chopped(int(qstrlen("Alert")));
            auto* cancel = alert->findChild<QPushButton*>(prefix + QStringLiteral("Cancel"));
            auto* confirm = alert->findChild<QPushButton*>(prefix + QStringLiteral("Confirm"));
            ASSERT_TRUE(cancel && confirm);
            EXPECT_EQ(alert->buttonRole(cancel), QMessageBox::RejectRole);
            EXPECT_EQ(alert->buttonRole(confirm), QMessageBox::DestructiveRole);
            EXPECT_EQ(alert->defaultButton(), cancel);
            EXPECT_EQ(alert->focusWidget(), cancel);
            if (tabToDelete) {
                QTest::keyClick(alert->focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(alert->focusWidget(), confirm);
            }
            // Return where the keyboard is: the alert's focused control.
            QTest::keyClick(alert->focusWidget() ? alert->focusWidget() : alert.data(), Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_TRUE(alert.isNull() || !alert->isVisible());
            EXPECT_TRUE(c.stillThere());
            view.reset();
            L10n::setCurrent(AppLanguage::system);
        }
    }
}

}  // namespace
