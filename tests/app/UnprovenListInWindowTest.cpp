#include "l10n/CleanupChangeTexts.h"
#include "model/FileGap.h"
#include "support/LayoutWalk.h"
#include "support/WindowScenes.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The folders no verified copy proves, opened by the user on the folder step
// and on the confirm step of the real window: each folder is named with its
// reason and its first files, whole on screen, at the default size and at
// the window's minimum, in both languages. (Card A's copy covered all but
// the still exported later.)
struct ListCase {
    const char* name;
    AppLanguage language;
    bool minimum;
};

class UnprovenListInWindow : public ::testing::TestWithParam<ListCase> {
protected:
    // The labels named `objectName` that stand whole in view, by their whole
    // text (an elided one's is in its tooltip; the joiners that hold Chinese
    // words whole draw as nothing).
    static QStringList inView(QWidget& window, const QString& objectName) {
        QStringList texts;
        for (QLabel* label : window.findChildren<QLabel*>(objectName))
            if (label->isVisible() && label->height() > 0 && LayoutWalk::shownHeight(label) >= label->height())
                texts << (label->toolTip().isEmpty() ? label->text() : label->toolTip()).remove(QChar(0x2060));
        return texts;
    }

    static void openList(WindowScenes& scenes) {
        QWidget* toggle = nullptr;
        for (QWidget* button : scenes.window().findChildren<QWidget*>(QStringLiteral("unprovenShowAllButton")))
            if (button->isVisible()) toggle = button;
        ASSERT_NE(toggle, nullptr) << "no unproven-folders notice";
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        scenes.settle();
    }

    void expectFolderAndFileInView(WindowScenes& scenes) {
        QWidget& window = scenes.window();
        EXPECT_EQ(inView(window, QStringLiteral("unprovenFolderName")), QStringList{QStringLiteral("Exports")});
        // The reasons read whole, never cut with the rest in a tooltip.
        const QString oneNotInCopy = FileGaps::folderCount(FileGap::notInCopy, 1);
        EXPECT_EQ(inView(window, QStringLiteral("unprovenFolderReason")),
                  QStringList{CleanupChangeTexts::folderGaps({oneNotInCopy})});
        EXPECT_EQ(inView(window, QStringLiteral("unprovenFileReason")),
                  QStringList{CleanupChangeTexts::filesOfReason(oneNotInCopy)});
        EXPECT_EQ(inView(window, QStringLiteral("unprovenFilePath")), QStringList{QStringLiteral("Exports/still_01.JPG")});
        for (const char* name : {"unprovenFolderReason", "unprovenFileReason"})
            for (QLabel* label : window.findChildren<QLabel*>(QString::fromLatin1(name)))
                if (label->isVisible()) {
                    EXPECT_TRUE(label->wordWrap() && label->toolTip().isEmpty()) << name;
                }
    }
};

TEST_P(UnprovenListInWindow, NamesTheFolderItsReasonAndItsFileOnBothSteps) {
    const ListCase& c = GetParam();
    WindowScenes scenes(c.language);
    ASSERT_TRUE(scenes.open({1200, 640})) << "the fake card did not appear";
    for (const WindowScenes::Scene& scene : scenes.scenes()) {
        if (!scene.file.startsWith(QLatin1String("cleanup-cards")) && !scene.file.startsWith(QLatin1String("cleanup-folders"))) continue;
        QString why;
        ASSERT_TRUE(scene.show(why)) << scene.name.toStdString() << ": " << why.toStdString();
    }
    scenes.resize(c.minimum ? scenes.window().minimumSize() : QSize(1200, 640));
    CleanupFlow* flow = scenes.cleanupView()->flow();
    ASSERT_EQ(flow->step(), CleanupStep::selectFolders);

    {
        SCOPED_TRACE("folder step");
        openList(scenes);
        expectFolderAndFileInView(scenes);
    }
    ASSERT_TRUE(flow->continueToConfirm());
    scenes.settle();
    {
        SCOPED_TRACE("confirm step");
        // The list starts closed each time the step comes on screen.
        EXPECT_TRUE(inView(scenes.window(), QStringLiteral("unprovenFilePath")).isEmpty());
        openList(scenes);
        expectFolderAndFileInView(scenes);
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, UnprovenListInWindow,
                         ::testing::Values(ListCase{"EnglishDefault", AppLanguage::english, false},
                                           ListCase{"EnglishMinimum", AppLanguage::english, true},
                                           ListCase{"ChineseDefault", AppLanguage::chinese, false},
                                           ListCase{"ChineseMinimum", AppLanguage::chinese, true}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

}  // namespace
