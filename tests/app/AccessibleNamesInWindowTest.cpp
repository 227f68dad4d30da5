#include "support/WindowScenes.h"

#include "app/BottomBar.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/TabWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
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

// Whether `text` holds a mark a reader would speak by its character name (a
// symbol glyph, a chevron, a middle dot) or a zero-width space.
bool holdsGlyph(const QString& text) {
    for (const QChar c : text) {
        if (c.category() == QChar::Symbol_Other || c.category() == QChar::Other_PrivateUse || c == QChar(0x200B))
            return true;
        if (QStringLiteral("\u203A\u2039\u00B7\u2022").contains(c)) return true;
    }
    return false;
}

// Whether a description reads as markup: a tag or an escaped character.
bool readsAsMarkup(const QString& text) {
    static const QRegularExpression markup(QStringLiteral("<[a-zA-Z/][^>]*>|&(quot|amp|lt|gt|nbsp|#\\d+);"));
    return markup.match(text).hasMatch() || text.contains(QChar(0x200B));
}

// Roles that tell a reader nothing of what a control is.
bool saysNothing(QAccessible::Role role) {
    // A reader's "filler" is the toolkit's client area.
    return role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane ||
           role == QAccessible::Border;
}

// Each shown control without a name a reader can speak, or whose name holds
// a glyph, or with no role that says what it is, or a description in markup;
// the roles and states the window's own kinds of control must have; and
// each label whose name opens or ends with a glyph.
QStringList unnamed(QWidget* root, const QString& scene) {
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const QString where = QStringLiteral("[%1] %2 (%3)").arg(scene, w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (qobject_cast<const QLabel*>(w)) {
            const QString name = face ? face->text(QAccessible::Name) : QString();
            // (An "&" of the text's own stays: doubled, it is kept as written.)
            if (AccessibleNames::withoutGlyphs(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"))) !=
                    name.trimmed() ||
                name.contains(QChar(0x200B)))
                faults << where + QStringLiteral(": label read as \"%1\"").arg(name);
            continue;
        }
        if (!isInteractive(w)) continue;
        if (!face) {
            faults << where + QStringLiteral(": no accessible interface");
            continue;
        }
        const QString name = face->text(QAccessible::Name).trimmed();
        if (name.isEmpty())
            faults << where + QStringLiteral(": no name");
        // A menu button's name on this desktop is its chosen item as shown
        // (the toolkit takes no other name for it), glyph and all.
        else if (holdsGlyph(name) && !qobject_cast<const QComboBox*>(w))
            faults << where + QStringLiteral(": name holds a glyph: \"%1\"").arg(name);
        if (saysNothing(face->role()))
            faults << where + QStringLiteral(": no role (%1)").arg(int(face->role()));
        if (const QString about = face->text(QAccessible::Description); readsAsMarkup(about))
            faults << where + QStringLiteral(": description in markup: \"%1\"").arg(about);
        // A card row is an item of a list, ticked or not.
        if (w->objectName() == QStringLiteral("cardRow") || w->objectName() == QStringLiteral("volumeRow")) {
            if (face->role() != QAccessible::ListItem || !face->state().checkable)
                faults << where + QStringLiteral(": not a checkable list item");
            else if (const auto* box = w->findChild<QAbstractButton*>(); box && box->isCheckable() &&
                                                                         face->state().checked != box->isChecked())
                faults << where + QStringLiteral(": checked state differs from its box");
        }
        // A choice of several is a radio button of one group: one Tab stop.
        if (w->objectName().startsWith(QStringLiteral("segment_"))) {
            if (face->role() != QAccessible::RadioButton) faults << where + QStringLiteral(": not a radio button");
            bool oneChosen = false;
            for (const QAbstractButton* each : w->parentWidget()->findChildren<QAbstractButton*>())
                oneChosen = oneChosen || each->isChecked();
            if (oneChosen && TabWalk::takesTab(w) != static_cast<const QAbstractButton*>(w)->isChecked())
                faults << where + QStringLiteral(": Tab stops on a segment not chosen, or not on the chosen one");
        }
        // A slider is read in its unit, not by its stop.
        if (auto* slider = qobject_cast<const QAbstractSlider*>(w); slider && !qobject_cast<const QScrollBar*>(w)) {
            QAccessibleValueInterface* value = face->valueInterface();
            if (!value || (value->currentValue().toDouble() == slider->value() && slider->value() != 0))
                faults << where + QStringLiteral(": value read as its stop");
            if (!face->text(QAccessible::Value).contains(QStringLiteral("MB/s")) && slider->value() != 0)
                faults << where + QStringLiteral(": value not read in MB/s: \"%1\"").arg(face->text(QAccessible::Value));
        }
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
