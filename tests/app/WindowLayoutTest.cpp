#include "support/LayoutWalk.h"
#include "support/WindowScenes.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// The walk must see the faults it is there for, and let pass what is cut on
// purpose, or a clean result of the window test would mean nothing.
TEST(LayoutWalkTest, FindsCutTextsAndSidewaysScrollingButPassesDeliberateCuts) {
    QWidget root;
    root.resize(200, 400);
    int top = 0;
    const auto place = [&](QWidget* w, int width, int height = 30) {
        w->setGeometry(0, top, width, height);
        top += height;
    };
    place(new QLabel(QStringLiteral("Fits"), &root), 100);
    auto* cut = new QLabel(QStringLiteral("Feature Suggestion"), &root);
    cut->setObjectName(QStringLiteral("cutLabel"));
    place(cut, 60);
    auto* elided = new QLabel(QStringLiteral("Parent dir · Netw…"), &root);
    elided->setToolTip(QStringLiteral("Parent dir · Network · Backup"));
    place(elided, 60);
    auto* wrapped = new QLabel(QStringLiteral("Several short words that wrap onto more lines"), &root);
    wrapped->setWordWrap(true);
    place(wrapped, 100, 120);
    auto* button = new QPushButton(QStringLiteral("Test Notification"), &root);
    button->setObjectName(QStringLiteral("cutButton"));
    place(button, 60);
    auto* wide = new QPushButton(QStringLiteral("Wide"), &root);
    wide->setObjectName(QStringLiteral("overhangingButton"));
    place(wide, 260);
    auto* scroll = new QScrollArea(&root);
    scroll->setObjectName(QStringLiteral("sidewaysArea"));
    auto* content = new QWidget;
    content->setMinimumSize(600, 20);
    scroll->setWidget(content);
    place(scroll, 150, 80);
    root.show();
    QCoreApplication::processEvents();

    const QString found = LayoutWalk::faults(&root).join(QLatin1Char('\n'));
    EXPECT_TRUE(found.contains(QLatin1String("cutLabel \"Feature Suggestion\": needs"))) << found.toStdString();
    EXPECT_TRUE(found.contains(QLatin1String("cutButton \"Test Notification\": needs"))) << found.toStdString();
    EXPECT_TRUE(found.contains(QLatin1String("overhangingButton: sticks out 60 px"))) << found.toStdString();
    EXPECT_TRUE(found.contains(QLatin1String("sidewaysArea: scrolls sideways"))) << found.toStdString();
    EXPECT_FALSE(found.contains(QLatin1String("Fits"))) << found.toStdString();
    EXPECT_FALSE(found.contains(QLatin1String("Netw"))) << found.toStdString();
    EXPECT_FALSE(found.contains(QLatin1String("Several"))) << found.toStdString();

    // A word longer than a wrapped label is wide is cut all the same, and so
    // are lines that need more height than the label has.
    wrapped->setText(QStringLiteral("Unbreakablewordthatcannotwrapanywhere"));
    EXPECT_TRUE(LayoutWalk::faults(&root).join(QLatin1Char('\n')).contains(QLatin1String("a word needs")));
    wrapped->setText(QStringLiteral("Several short words that wrap onto more lines than fit"));
    wrapped->resize(100, 20);
    EXPECT_TRUE(LayoutWalk::faults(&root).join(QLatin1Char('\n')).contains(QLatin1String("lines need")));

    // The last ideograph of a button label pushed onto a line of its own.
    const QString trash = QStringLiteral("删除所选废纸篓");
    wrapped->setText(trash);
    wrapped->resize(wrapped->fontMetrics().horizontalAdvance(trash.chopped(1)) + 2, 120);
    EXPECT_TRUE(LayoutWalk::faults(&root).join(QLatin1Char('\n')).contains(QStringLiteral("\"篓\" alone on its last line")));

    // A one-line label squeezed lower than its text.
    auto* squeezed = new QLabel(QStringLiteral("Low"), &root);
    squeezed->setObjectName(QStringLiteral("squeezedLabel"));
    squeezed->setGeometry(0, top, 100, 4);
    squeezed->show();
    EXPECT_TRUE(LayoutWalk::faults(&root).join(QLatin1Char('\n')).contains(QLatin1String("squeezedLabel \"Low\": needs")));
}

// Every pane and every cleanup step, at the default size, maximised and at
// the window's minimum: nothing scrolls sideways and no text is cut by
// accident.
class WindowLayoutTest : public ::testing::TestWithParam<AppLanguage> {};

TEST_P(WindowLayoutTest, EveryPaneFitsItsColumnAtEverySize) {
    WindowScenes scenes(GetParam());
    ASSERT_TRUE(scenes.open({1200, 640})) << "the fake card did not appear";
    const QSize minimum = scenes.window().minimumSize();
    EXPECT_GE(minimum.width(), 920);
    EXPECT_GE(minimum.height(), 580);

    const QList<QSize> sizes = {{1200, 640}, {1920, 1080}, minimum};
    QStringList faults;
    for (const WindowScenes::Scene& scene : scenes.scenes()) {
        QString why;
        ASSERT_TRUE(scene.show(why)) << scene.name.toStdString() << ": " << why.toStdString();
        for (const QSize& size : sizes) {
            scenes.resize(size);
            for (const QString& fault : LayoutWalk::faults(&scenes.window()))
                faults << QStringLiteral("[%1 at %2×%3] %4").arg(scene.name).arg(size.width()).arg(size.height()).arg(fault);
        }
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowLayoutTest, ::testing::Values(AppLanguage::english, AppLanguage::chinese),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return std::string(info.param == AppLanguage::chinese ? "Chinese" : "English");
                         });

}  // namespace
