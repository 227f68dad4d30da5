#include "support/WindowScenes.h"

#include "app/BottomBar.h"
#include "views/shared/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// What a user can act on, or what a reader must follow: buttons, sliders,
// fields, lists, the copy's progress, and whatever takes focus by Tab.
bool isInteractive(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return false;  // the toolkit names them itself
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const ProgressStrip*>(w))
        return true;
    if (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QAbstractItemView*>(w) &&
        !qobject_cast<const QPlainTextEdit*>(w) && !qobject_cast<const QTextEdit*>(w))
        return false;  // a plain scrolling frame: what it holds is walked
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

// Each shown control without a name a reader can speak, or whose name opens
// with a glyph, or with no role.
QStringList unnamed(QWidget* root, const QString& scene) {
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || !isInteractive(w)) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        const QString where = QStringLiteral("[%1] %2 (%3)").arg(scene, w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        if (!face) {
            faults << where + QStringLiteral(": no accessible interface");
            continue;
        }
        const QString name = face->text(QAccessible::Name).trimmed();
        if (name.isEmpty())
            faults << where + QStringLiteral(": no name");
        // A menu button's name on this desktop is its chosen item as shown
        // (the toolkit takes no other name for it), glyph and all.
        else if (AccessibleNames::withoutGlyphs(name) != name && !qobject_cast<const QComboBox*>(w))
            faults << where + QStringLiteral(": name opens with a glyph: \"%1\"").arg(name);
        if (face->role() == QAccessible::NoRole || face->role() == QAccessible::Client)
            faults << where + QStringLiteral(": no role");
    }
    return faults;
}

class AccessibleNamesInWindowTest : public ::testing::TestWithParam<AppLanguage> {};

// Every scene of the window, in both languages: each control on screen has a
// name a reader speaks (words, no glyph) and a role.
TEST_P(AccessibleNamesInWindowTest, EveryControlOnScreenIsNamedWithoutGlyphs) {
    WindowScenes scenes(GetParam());
    ASSERT_TRUE(scenes.open({1200, 640})) << "the fake card did not appear";
    QStringList faults;
    for (const WindowScenes::Scene& scene : scenes.scenes()) {
        if (const QString cannot = scene.cannotStageHere ? scene.cannotStageHere() : QString(); !cannot.isEmpty()) {
            std::fprintf(stderr, "passed by \"%s\": %s\n", qPrintable(scene.name), qPrintable(cannot));
            continue;
        }
        QString why;
        ASSERT_TRUE(scene.show(why)) << scene.name.toStdString() << ": " << why.toStdString();
        faults += unnamed(&scenes.window(), scene.file);
        if (QWidget* sheet = scenes.sheet(); sheet && sheet->window() != &scenes.window())
            faults += unnamed(sheet, scene.file);
    }
    // The same control unnamed in many scenes is one fault.
    for (QString& fault : faults) fault = fault.mid(fault.indexOf(QLatin1Char(']')) + 2);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " unnamed:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, AccessibleNamesInWindowTest,
                         ::testing::Values(AppLanguage::english, AppLanguage::chinese),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return std::string(info.param == AppLanguage::chinese ? "Chinese" : "English");
                         });

// Glyphs and mnemonics stay out of names; words, digits and inner symbols stay.
TEST(AccessibleNamesTest, GlyphsAtTheStartAreLeftOut) {
    struct Case {
        const char* shown;
        const char* name;
    };
    for (const Case& c : {Case{"⇥ Copy Media", "Copy Media"}, Case{"✲ Report Bug", "Report Bug"}, Case{"&Open", "Open"},
                          Case{"⌫  清理素材", "清理素材"}, Case{"64 MB/s", "64 MB/s"}, Case{"Save && Close", "Save & Close"},
                          Case{"✕", ""}})
        EXPECT_EQ(AccessibleNames::withoutGlyphs(QString::fromUtf8(c.shown)), QString::fromUtf8(c.name)) << c.shown;
}

}  // namespace
