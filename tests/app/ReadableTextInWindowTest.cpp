#include "support/ContrastWalk.h"
#include "support/WindowScenes.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

QString joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// The walk sees a text too faint for its ground, in a style sheet, in a
// palette, in a painted button, in a label's markup and in a style sheet's
// checked state, and lets pass text that reads, large text at the lower
// ratio WCAG allows it, a button's face of many shades inside a frame of
// another colour, and disabled controls.
TEST(ContrastWalkTest, FindsFaintTextsAndPassesReadableOnes) {
    const ContrastWalk::Theme light(ContrastWalk::lightTheme());
    QWidget root;
    root.resize(400, 640);
    auto* column = new QVBoxLayout(&root);
    const auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        column->addWidget(w);
        return w;
    };
    auto* sheetGrey = new QLabel(QStringLiteral("Local / External / SMB / NAS"));
    sheetGrey->setStyleSheet(QStringLiteral("color: rgba(0,0,0,90);"));
    add(sheetGrey, "faintSheet");
    auto* paletteOrange = new QLabel(QStringLiteral("External Drive"));
    QPalette orange = paletteOrange->palette();
    orange.setColor(QPalette::WindowText, Palette::orange());
    paletteOrange->setPalette(orange);
    add(paletteOrange, "faintPalette");
    auto* whiteOnGreen = new QPushButton(QStringLiteral("Open Destination"));
    whiteOnGreen->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(52,199,89); border: none; padding: 6px; }"));
    add(whiteOnGreen, "faintButton");
    add(new QLabel(QStringLiteral("Type <b style=\"color: rgb(255,59,48);\">DELETE</b> to confirm")), "faintMarkup");
    add(new QLabel(QStringLiteral("Plain black")), "readable");
    auto* large = new QLabel(QStringLiteral("All Cleared"));
    QFont big = large->font();
    big.setPixelSize(26);
    large->setFont(big);
    large->setStyleSheet(QStringLiteral("color: rgb(118,118,118);"));  // 4.0 : 1 on the window, enough when large
    add(large, "largeGrey");
    // A style sheet's colour for the checked state, which the palette does not show.
    const auto segment = [](const QColor& checkedText) {
        auto* b = new QPushButton(QStringLiteral("4"));
        b->setCheckable(true);
        b->setChecked(true);
        b->setStyleSheet(QStringLiteral("QPushButton { color: palette(window-text); background: transparent; border: none; padding: 4px; }"
                                        "QPushButton:checked { color: %1; background: %2; }")
                             .arg(checkedText.name(), Palette::fillUnder(Palette::blue()).name()));
        return b;
    };
    add(segment(Qt::white), "checkedSegment");
    add(segment(QColor(120, 150, 255)), "faintCheckedSegment");
    // A face of many shades inside a solid frame of more pixels than any one of them.
    auto* gradient = new QPushButton(QStringLiteral("OK"));
    gradient->setStyleSheet(QStringLiteral("QPushButton { color: black; border: 3px solid rgb(38,112,158); padding: 6px 30px;"
                                           " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fcfcfc, stop:1 #e0e0e0); }"));
    add(gradient, "gradientButton");
    auto* disabled = new QPushButton(QStringLiteral("Start"));
    disabled->setEnabled(false);
    add(disabled, "disabledButton");
    root.show();
    QCoreApplication::processEvents();

    const QString found = joined(ContrastWalk::faults(&root));
    for (const char* name : {"faintSheet", "faintPalette", "faintButton", "faintMarkup", "faintCheckedSegment"})
        EXPECT_TRUE(found.contains(QString::fromLatin1(name) + QLatin1Char(' '))) << name << "\n" << found.toStdString();
    for (const char* name : {"readable", "largeGrey", "checkedSegment", "gradientButton", "disabledButton"})
        EXPECT_FALSE(found.contains(QString::fromLatin1(name) + QLatin1Char(' '))) << name << "\n" << found.toStdString();

    // Mended by the palette's own rules, the same texts read.
    sheetGrey->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::dimmedText(90 / 255.0))));
    orange.setColor(QPalette::WindowText, Palette::textColor(Palette::orange()));
    paletteOrange->setPalette(orange);
    whiteOnGreen->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; padding: 6px; }")
                                    .arg(Palette::css(Palette::fillUnder(Palette::green()))));
    auto* markup = root.findChild<QLabel*>(QStringLiteral("faintMarkup"));
    markup->setText(QStringLiteral("Type <b style=\"color: %1;\">DELETE</b> to confirm").arg(Palette::textColor(Palette::red()).name()));
    auto* faintSegment = root.findChild<QPushButton*>(QStringLiteral("faintCheckedSegment"));
    faintSegment->setStyleSheet(faintSegment->styleSheet().replace(QColor(120, 150, 255).name(), QStringLiteral("white")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ContrastWalk::faults(&root).isEmpty()) << joined(ContrastWalk::faults(&root)).toStdString();
}

// The faults of `root` as it is, and at every half page of each column
// that scrolls (what lies below the fold is text a user scrolls to; by half
// pages, each text shorter than half a page is once in view whole).
QStringList faultsOnEveryPage(QWidget* root, WindowScenes& scenes) {
    QStringList found = ContrastWalk::faults(root);
    // A column may build its rows afresh as it scrolls: the areas are held weakly.
    QList<QPointer<QScrollArea>> areas;
    for (QScrollArea* area : root->findChildren<QScrollArea*>()) areas << area;
    for (const QPointer<QScrollArea>& area : std::as_const(areas)) {
        if (!area || !area->isVisibleTo(root) || area->visibleRegion().isEmpty()) continue;
        QScrollBar* bar = area->verticalScrollBar();
        if (bar->maximum() <= 0) continue;
        const int before = bar->value();
        for (int value = 0; area && value <= bar->maximum(); value += std::max(1, bar->pageStep() / 2)) {
            bar->setValue(value);
            QCoreApplication::processEvents();
            found += ContrastWalk::faults(root);
        }
        if (area) bar->setValue(before);
        scenes.settle();
    }
    return found;
}

struct Setting {
    AppLanguage language;
    bool dark;
};

class ReadableTextInWindowTest : public ::testing::TestWithParam<Setting> {};

// Every scene of the window (the card list with cards, the destination, the
// pre-copy sheet, copies running, the completion card, the history with its
// records, the cleanup steps with their banners, the settings), in either
// language, on a light and on a dark desktop: every text in view reads at 4.5 : 1 on its ground
// (3 : 1 when large), as drawn.
TEST_P(ReadableTextInWindowTest, EveryTextReadsOnItsGround) {
    const ContrastWalk::Theme theme(GetParam().dark ? ContrastWalk::darkTheme() : ContrastWalk::lightTheme());
    WindowScenes scenes(GetParam().language);
    ASSERT_TRUE(scenes.open({1400, 900})) << "the fake card did not appear";
    QStringList faults;
    for (const WindowScenes::Scene& scene : scenes.scenes()) {
        if (const QString cannot = scene.cannotStageHere ? scene.cannotStageHere() : QString(); !cannot.isEmpty()) {
            std::fprintf(stderr, "passed by \"%s\": %s\n", qPrintable(scene.name), qPrintable(cannot));
            continue;
        }
        QString why;
        ASSERT_TRUE(scene.show(why)) << scene.name.toStdString() << ": " << why.toStdString();
        // Measured at rest: a step fading into the next shows both, each
        // text over the other's ground.
        scenes.settle();
        QStringList found = faultsOnEveryPage(&scenes.window(), scenes);
        if (QWidget* sheet = scenes.sheet(); sheet && sheet->window() != &scenes.window()) found += ContrastWalk::faults(sheet);
        for (const QString& fault : std::as_const(found)) faults << QStringLiteral("[%1] %2").arg(scene.file, fault);
    }
    // The same text too faint in many scenes is one fault, told with the first scene it was seen in.
    QStringList unique;
    QSet<QString> seen;
    for (const QString& fault : std::as_const(faults)) {
        const QString what = fault.mid(fault.indexOf(QLatin1Char(']')) + 2);
        if (!seen.contains(what)) seen.insert(what), unique << fault;
    }
    EXPECT_TRUE(unique.isEmpty()) << unique.size() << " texts too faint:\n" << joined(unique).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguagesAndThemes, ReadableTextInWindowTest,
                         ::testing::Values(Setting{AppLanguage::english, false}, Setting{AppLanguage::english, true},
                                           Setting{AppLanguage::chinese, false}, Setting{AppLanguage::chinese, true}),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             return std::string(info.param.language == AppLanguage::chinese ? "Chinese" : "English") +
                                    (info.param.dark ? "Dark" : "Light");
                         });

}  // namespace
