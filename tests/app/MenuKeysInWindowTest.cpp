#include "app/Application.h"
#include "app/ContentView.h"
#include "l10n/L10n.h"

#include "support/EventLoop.h"
#include "support/LayoutWalk.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The menu bar's menus and items, each with the text it reads and the
// letter Alt takes it by.
struct MenuText {
    const char* objectName;
    QString (*text)();
    QChar letter;
};

const QList<MenuText> kMenuTexts{
    {"copyMenu", &L10n::menuCopy, QLatin1Char('C')},
    {"startCopyAction", &L10n::copyStart, QLatin1Char('S')},
    {"batchCopyAction", &L10n::batchCopy, QLatin1Char('B')},
    {"cancelCopyAction", &L10n::menuCancelCopy, QLatin1Char('C')},
    {"quitAction", &L10n::menuQuit, QLatin1Char('Q')},
    {"helpMenu", &L10n::contentHelp, QLatin1Char('H')},
    {"productPageAction", &L10n::menuProductHelp, QLatin1Char('V')},
};

class MenuKeysInWindow : public ::testing::TestWithParam<AppLanguage> {
protected:
    void SetUp() override {
        L10n::setCurrent(GetParam());
        content = new ContentView(std::make_unique<IdleEngine>(), std::make_unique<FixedVolumeSource>(), nullptr);
        window = std::make_unique<ImageVoviCopierApp>(content);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        L10n::setCurrent(AppLanguage::system);
    }
    QString shownText(const char* objectName) {
        if (auto* menu = window->findChild<QMenu*>(QLatin1String(objectName))) return menu->title();
        auto* action = window->findChild<QAction*>(QLatin1String(objectName));
        return action ? action->text() : QString();
    }

    TempHome home;
    ContentView* content = nullptr;
    std::unique_ptr<ImageVoviCopierApp> window;
};

// Each menu and item reads its own text and carries its Alt letter: marked
// in the text where the text has it, else after it in brackets as the
// desktop writes it in Chinese ("复制(&C)"). Alt and the menu's letter open it.
TEST_P(MenuKeysInWindow, EveryMenuTextCarriesItsAltLetter) {
    for (const MenuText& entry : kMenuTexts) {
        const QString shown = shownText(entry.objectName);
        const QString text = entry.text();
        const qsizetype at = text.indexOf(entry.letter, 0, Qt::CaseInsensitive);
        if (at < 0) {
            EXPECT_EQ(shown, text + QStringLiteral("(&") + entry.letter + QLatin1Char(')')) << entry.objectName;
            continue;
        }
        EXPECT_EQ(LayoutWalk::withoutMnemonics(shown), text) << entry.objectName;
        EXPECT_EQ(shown.count(QLatin1Char('&')), 1) << entry.objectName;
        EXPECT_EQ(shown.indexOf(QLatin1Char('&')), at) << entry.objectName;
    }
    for (const char* name : {"copyMenu", "helpMenu"}) {
        auto* menu = window->findChild<QMenu*>(QLatin1String(name));
        ASSERT_NE(menu, nullptr);
        const QChar letter = menu->title().at(menu->title().indexOf(QLatin1Char('&')) + 1).toUpper();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key(letter.unicode()), Qt::AltModifier);
        EXPECT_TRUE(waitUntil([&] { return menu->isVisible(); })) << name;
        menu->close();
        QCoreApplication::processEvents();
        // The desktop gives the window back its activation as the menu goes.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
}

// F1 opens the help sheet, the header's menu closed.
TEST_P(MenuKeysInWindow, F1OpensTheHelp) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_F1);
    EXPECT_TRUE(waitUntil([&] {
        auto* help = window->findChild<QWidget*>(QStringLiteral("helpSheet"));
        return help && help->isVisible();
    }));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MenuKeysInWindow, ::testing::Values(AppLanguage::english, AppLanguage::chinese),
                         [](const auto& info) {
                             return std::string(info.param == AppLanguage::english ? "English" : "Chinese");
                         });

}  // namespace
