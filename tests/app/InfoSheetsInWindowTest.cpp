/*
 * Opens three sheets in turn from a shown window by triggering named actions, and checks that each
 * appears as a visible child and goes away after its close button is clicked. One generic lambda
 * does this for every sheet, waiting for one to go before the next is opened.
 */
#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "views/history/LogView.h"
#include "views/info/AboutView.h"
#include "views/info/FeedbackView.h"
#include "views/info/HelpView.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The header menu opens the real About, Help and Feedback sheets, and the
// right pane holds the history in place of its placeholder.
TEST(InfoSheetsInWindow, MenuOpensTheSheetsAndThePaneHoldsTheHistory) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    ContentView window(std::make_unique<IdleEngine>(), std::make_unique<FixedVolumeSource>(), nullptr);
    window.resize(1200, 640);
    window.show();
    EXPECT_NE(window.findChild<LogView*>(QStringLiteral("logView")), nullptr);

    // The null pointer passed as typeTag is never read; only its type is used, to name the sheet
    // class. A failed ASSERT returns from the lambda alone, so the remaining sheets are still
    // tried.
    auto openAndClose = [&](const char* actionName, auto* typeTag, const char* closeButton) {
        using Sheet = std::remove_pointer_t<decltype(typeTag)>;
        auto* action = window.findChild<QAction*>(QLatin1String(actionName));
        ASSERT_NE(action, nullptr) << actionName;
        action->trigger();
        auto* sheet = window.findChild<Sheet*>();
        ASSERT_NE(sheet, nullptr) << actionName;
        EXPECT_TRUE(sheet->isVisible());
        QTest::mouseClick(sheet->template findChild<QPushButton*>(QLatin1String(closeButton)), Qt::LeftButton);
        // Waits, since the sheet may outlive the click until the event loop has run.
        EXPECT_TRUE(waitUntil([&] { return window.findChild<Sheet*>() == nullptr; }, 30000)) << actionName;
    };
    openAndClose("aboutAction", static_cast<AboutView*>(nullptr), "aboutDoneButton");
    openAndClose("helpAction", static_cast<HelpView*>(nullptr), "helpDoneButton");
    openAndClose("feedbackAction", static_cast<FeedbackView*>(nullptr), "feedbackCloseButton");
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
