#include "support/LargerFont.h"
#include "support/LayoutWalk.h"
#include "support/WindowScenes.h"

#include "views/shared/ButtonStyles.h"
#include "views/shared/Fonts.h"

#include <QApplication>
#include <QFontInfo>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

QString joined(const QWidget& root) { return LayoutWalk::faults(&root).join(QLatin1Char('\n')); }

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

    // A pair of eyes at a small size reads as "‥", a text cut short; drawn
    // large enough, it is an emoji again.
    auto* eyes = new QLabel(QStringLiteral("每条都会看 👀"), &root);
    eyes->setObjectName(QStringLiteral("eyesNote"));
    QFont small = eyes->font();
    small.setPixelSize(10);
    eyes->setFont(small);
    eyes->setGeometry(0, top + 10, 190, 30);
    eyes->show();
    EXPECT_TRUE(joined(root).contains(QLatin1String("eyesNote"))) << joined(root).toStdString();
    eyes->setText(QStringLiteral("每条都会看 <span style=\"font-size: 14px;\">👀</span>"));
    EXPECT_FALSE(joined(root).contains(QLatin1String("eyesNote"))) << joined(root).toStdString();
}

// A badge as wide as its content whose text was cut on purpose, though the
// row it stands in had the room for the whole text: a cut by accident.
TEST(LayoutWalkTest, FindsATextCutOnPurposeBesideTheRoomItLacks) {
    QWidget root;
    root.resize(400, 60);
    auto* row = new QHBoxLayout(&root);
    const QString whole = QStringLiteral("一主多备: 同步到 BACKUP_2026");
    auto* badge = new QLabel(&root);
    badge->setObjectName(QStringLiteral("backupBadge"));
    badge->setToolTip(whole);
    badge->setText(badge->fontMetrics().elidedText(whole, Qt::ElideRight, 100));
    badge->setFixedWidth(badge->fontMetrics().horizontalAdvance(badge->text()) + 2);
    row->addWidget(badge, 0, Qt::AlignLeft);
    row->addStretch(1);
    root.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(joined(root).contains(QLatin1String("backupBadge"))) << joined(root).toStdString();
    // No room beside it: the cut is the only way.
    root.resize(badge->width() + 30, 60);
    QCoreApplication::processEvents();
    EXPECT_FALSE(joined(root).contains(QLatin1String("backupBadge"))) << joined(root).toStdString();
}

// A button that paints its own label centred, narrower than its label and
// padding need, shows the label cut at both its edges.
TEST(LayoutWalkTest, FindsASelfPaintedButtonNarrowerThanItsLabel) {
    QWidget root;
    root.resize(400, 100);
    auto* button = new CelebrationButton(QStringLiteral("View \"CARD_A\" in File Manager"), Qt::blue, &root);
    button->setObjectName(QStringLiteral("narrowButton"));
    button->setMinimumWidth(60);
    button->setGeometry(0, 0, 120, 40);
    root.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(joined(root).contains(QLatin1String("narrowButton \"View"))) << joined(root).toStdString();
    button->setGeometry(0, 0, button->sizeHint().width(), 40);
    EXPECT_FALSE(joined(root).contains(QLatin1String("narrowButton"))) << joined(root).toStdString();
}

// A scroll area over `rows` rows 30 px high.
QScrollArea* listOfRows(int rows, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("rowList"));
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    for (int i = 0; i < rows; ++i) {
        auto* row = new QLabel(QStringLiteral("Row %1").arg(i), content);
        row->setFixedHeight(30);
        column->addWidget(row);
    }
    area->setWidget(content);
    return area;
}

// What a user saw and the first walk let pass: a unit wrapped away from its
// number, a text cut to its label with no tooltip, a field's hint cut, a
// control half hidden by a parent that does not scroll, a list squeezed to a
// sliver beside spare room, and a card that scrolls in a window with room.
TEST(LayoutWalkTest, FindsStrandedUnitsHiddenCutsHalfHiddenControlsAndSqueezedLists) {
    QWidget root;
    root.resize(400, 720);
    auto* figures = new QLabel(&root);
    figures->setObjectName(QStringLiteral("figures"));
    figures->setWordWrap(true);
    const QString before = QStringLiteral("Written 17/22 files, 32.45");
    figures->setText(before + QStringLiteral(" GB"));
    figures->setGeometry(0, 0, figures->fontMetrics().horizontalAdvance(before + QStringLiteral(" M")), 80);
    auto* path = new QLabel(&root);
    path->setObjectName(QStringLiteral("cutPath"));
    path->setGeometry(0, 80, 120, 30);
    path->setText(path->fontMetrics().elidedText(QStringLiteral("/srv/footage/Wedding_2026/B002_CAM"), Qt::ElideRight,
                                                 path->contentsRect().width()));
    auto* busy = new QLabel(QStringLiteral("Submitting…"), &root);
    busy->setGeometry(0, 110, 300, 30);
    auto* field = new QLineEdit(&root);
    field->setObjectName(QStringLiteral("endpointField"));
    field->setPlaceholderText(QStringLiteral("Endpoint URL (empty to save locally)"));
    field->setGeometry(0, 140, 90, 30);
    auto* fold = new QWidget(&root);
    fold->setObjectName(QStringLiteral("fold"));
    fold->setGeometry(0, 170, 300, 40);
    auto* half = new QPushButton(QStringLiteral("Naming"), fold);
    half->setObjectName(QStringLiteral("halfHidden"));
    half->setGeometry(0, 20, 100, 30);
    auto* scrolled = listOfRows(40, &root);  // rows scrolled out of its viewport are no fault
    scrolled->setGeometry(200, 220, 200, 150);

    auto* column = new QWidget(&root);
    column->setGeometry(0, 220, 190, 500);
    auto* stack = new QVBoxLayout(column);
    QScrollArea* squeezed = listOfRows(10, column);
    squeezed->setMaximumHeight(60);
    stack->addWidget(squeezed);
    stack->addStretch(1);
    root.show();
    QCoreApplication::processEvents();

    const QString found = joined(root);
    EXPECT_TRUE(found.contains(QLatin1String("figures \"Written 17/22 files, 32.45 GB\": \"GB\" on a line apart from its number")))
        << found.toStdString();
    EXPECT_TRUE(found.contains(QLatin1String("cutPath \"/srv/footage/"))) << found.toStdString();
    EXPECT_TRUE(found.contains(QLatin1String("cut with no tooltip"))) << found.toStdString();
    EXPECT_TRUE(found.contains(QLatin1String("endpointField hint \"Endpoint URL (empty to save locally)\""))) << found.toStdString();
    EXPECT_TRUE(found.contains(QLatin1String("halfHidden: 20 of 30 px high"))) << found.toStdString();
    EXPECT_TRUE(found.contains(QLatin1String("rowList: shows"))) << found.toStdString();
    EXPECT_FALSE(found.contains(QLatin1String("Submitting"))) << found.toStdString();
    EXPECT_EQ(found.count(QLatin1String("rowList")), 1) << found.toStdString();

    // Mended: the number keeps its unit, the cut path tells its whole text,
    // the hint fits, the fold opens, the list takes the spare room.
    figures->setText(before + QStringLiteral("\u00A0GB"));
    path->setToolTip(QStringLiteral("/srv/footage/Wedding_2026/B002_CAM"));
    field->resize(400, 30);
    fold->resize(300, 60);
    squeezed->setMaximumHeight(QWIDGETSIZE_MAX);
    stack->setStretch(0, 1);
    stack->setStretch(1, 0);
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();  // the list's bar goes, its rows widen
    EXPECT_TRUE(joined(root).isEmpty()) << joined(root).toStdString();
}

// A card placed by hand in an overlay scrolls though the overlay has room to
// show it whole.
TEST(LayoutWalkTest, FindsACardThatScrollsInARoomyOverlay) {
    QWidget overlay;
    overlay.resize(800, 900);
    QScrollArea* card = listOfRows(10, &overlay);
    card->setGeometry(200, 300, 300, 250);
    overlay.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(joined(overlay).contains(QLatin1String("rowList: shows"))) << joined(overlay).toStdString();
    card->setGeometry(200, 100, 300, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(joined(overlay).isEmpty()) << joined(overlay).toStdString();
}

// A step's own list (what the user chooses to delete from) with fewer rows
// in view than its floor fails, be it squeezed inside its column or pushed
// below the end of a page that would have to be scrolled; a list holding
// fewer rows than the floor needs only show them all.
TEST(LayoutWalkTest, FindsAStepListShowingFewerRowsThanItsFloor) {
    QWidget root;
    root.resize(300, 400);
    QScrollArea* list = listOfRows(10, &root);
    list->setProperty("floorRows", 4);
    list->setProperty("floorRowNames", QStringList{QStringLiteral("row")});
    for (QLabel* row : list->widget()->findChildren<QLabel*>()) row->setObjectName(QStringLiteral("row"));
    list->setGeometry(0, 0, 300, 80);  // two rows and a half
    root.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(joined(root).contains(QLatin1String("rowList: shows 2 of its 10 rows whole, fewer than its floor of 4")))
        << joined(root).toStdString();

    // Tall enough, but most of it below the end of the window.
    list->setGeometry(0, 300, 300, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(joined(root).contains(QLatin1String("fewer than its floor of 4"))) << joined(root).toStdString();

    list->setGeometry(0, 0, 300, 200);
    QCoreApplication::processEvents();
    EXPECT_FALSE(joined(root).contains(QLatin1String("floor"))) << joined(root).toStdString();

    // Two rows in all: both in view is enough.
    QScrollArea* shortList = listOfRows(2, &root);
    shortList->setObjectName(QStringLiteral("shortList"));
    shortList->setProperty("floorRows", 4);
    shortList->setProperty("floorRowNames", QStringList{QStringLiteral("row")});
    for (QLabel* row : shortList->widget()->findChildren<QLabel*>()) row->setObjectName(QStringLiteral("row"));
    shortList->setGeometry(0, 210, 300, 120);
    shortList->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(joined(root).contains(QLatin1String("shortList"))) << joined(root).toStdString();
}

// Every pane, every cleanup step, the feedback form, the completion card,
// copies running with files failed, a card waiting its turn, a destination
// without its drive and what a cleanup could not remove, at the default
// size, maximised and at the window's minimum: nothing scrolls sideways, no
// text is cut by accident, no unit is parted from its number, no control is
// half hidden and no list is squeezed while room is spare; a sheet lies
// inside the window with its title and its way out in view.
class WindowLayoutTest : public ::testing::TestWithParam<AppLanguage> {};

// Every scene at every size in `sizes`, walked.
void expectEverySceneFits(WindowScenes& scenes, const QList<QSize>& sizes) {
    QStringList faults;
    for (const WindowScenes::Scene& scene : scenes.scenes()) {
        if (const QString cannot = scene.cannotStageHere ? scene.cannotStageHere() : QString(); !cannot.isEmpty()) {
            std::fprintf(stderr, "passed by \"%s\": %s\n", qPrintable(scene.name), qPrintable(cannot));
            continue;
        }
        QString why;
        ASSERT_TRUE(scene.show(why)) << scene.name.toStdString() << ": " << why.toStdString();
        for (const QSize& size : std::as_const(sizes)) {
            scenes.resize(size);
            QStringList found = LayoutWalk::faults(&scenes.window());
            // No Chinese word of the cleanup pane is broken between two lines.
            if (scene.file.startsWith(QLatin1String("cleanup")) && scenes.cleanupView())
                found += LayoutWalk::brokenWords(scenes.cleanupView());
            if (const QWidget* sheet = scenes.sheet())
                found += LayoutWalk::faults(sheet) + LayoutWalk::sheetFaults(sheet, &scenes.window());
            for (const QString& fault : std::as_const(found))
                faults << QStringLiteral("[%1 at %2×%3] %4").arg(scene.name).arg(size.width()).arg(size.height()).arg(fault);
        }
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_P(WindowLayoutTest, EveryPaneFitsItsColumnAtEverySize) {
    WindowScenes scenes(GetParam());
    ASSERT_TRUE(scenes.open({1200, 640})) << "the fake card did not appear";
    const QSize minimum = scenes.window().minimumSize();
    EXPECT_GE(minimum.width(), 920);
    EXPECT_GE(minimum.height(), 580);
    expectEverySceneFits(scenes, {{1200, 640}, {1920, 1080}, minimum});
}

// A desktop asking for text a quarter larger: the panes' texts grow with it
// (the design's sizes scaled, not fixed) and every scene still fits in a
// window grown in step with the text, and maximised.
TEST_P(WindowLayoutTest, EveryPaneFitsWithALargerDesktopFont) {
    const LargerFont larger(1.25);
    ASSERT_GT(Fonts::scale(), 1.1);
    WindowScenes scenes(GetParam());
    ASSERT_TRUE(scenes.open({1200, 640})) << "the fake card did not appear";
    auto* title = scenes.window().findChild<QLabel*>(QStringLiteral("headerTitle"));
    ASSERT_TRUE(title);
    EXPECT_GT(QFontInfo(title->font()).pixelSize(), 14) << "the header's 14 px title did not grow";
    const double scale = Fonts::scale();
    // Maximised first: a sheet opens centred on the window as the last scene
    // left it, and stays where it opened while the window is resized.
    expectEverySceneFits(scenes, {{1920, 1080}, QSize(qRound(1200 * scale), qRound(640 * scale))});
}

// The history sits at the foot of the settings column, which scrolls as one:
// every entry of the history, opened or not, can be scrolled fully into
// view at every size (none is squeezed or cut off below the column's end).
TEST_P(WindowLayoutTest, EveryHistoryEntryCanBeScrolledIntoView) {
    WindowScenes scenes(GetParam());
    ASSERT_TRUE(scenes.open({1200, 640})) << "the fake card did not appear";
    // The scenes in their order up to a cancelled entry opened among today's.
    for (const WindowScenes::Scene& scene : scenes.scenes()) {
        QString why;
        ASSERT_TRUE(scene.show(why)) << scene.name.toStdString() << ": " << why.toStdString();
        if (scene.file == QStringLiteral("history-cancelled")) break;
    }
    auto* column = scenes.window().findChild<QScrollArea*>(QStringLiteral("rightPanel"));
    auto* history = scenes.window().findChild<QWidget*>(QStringLiteral("logView"));
    ASSERT_TRUE(column && history);
    for (const QSize& size : {QSize(1200, 640), scenes.window().minimumSize(), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        scenes.resize(size);
        const QRect shown = column->viewport()->rect();
        int entries = 0;
        for (QWidget* entry : history->findChildren<QWidget*>(QStringLiteral("reportCard"))) {
            if (!entry->isVisibleTo(history)) continue;
            ++entries;
            column->ensureWidgetVisible(entry, 0, 0);
            scenes.settle();
            const QRect at(entry->mapTo(column->viewport(), QPoint(0, 0)), entry->size());
            EXPECT_TRUE(shown.contains(at)) << entry->property("reportId").toString().toStdString() << " at y "
                                            << at.y() << "–" << at.bottom() << " in a column of " << shown.height();
        }
        EXPECT_GE(entries, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowLayoutTest, ::testing::Values(AppLanguage::english, AppLanguage::chinese),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return std::string(info.param == AppLanguage::chinese ? "Chinese" : "English");
                         });

}  // namespace
