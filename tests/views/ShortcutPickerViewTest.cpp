/*
 * Drives a ShortcutPickerView with simulated clicks and checks both what it shows and what it
 * stores. The fixture's key, modifiers and writes stand in for the settings, and the view reaches
 * them only through the four lambdas made in open(). Whether a combination is free is answered by
 * the fixture's probe, which sits in ShortcutConflictDetector as static state, so it must be
 * installed before a view opens and replaced when the test ends. The tests then alter the probe's
 * answers between clicks and look up the view's parts by object name.
 */
#include "views/settings/ShortcutPickerView.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// A desktop where some combinations are held by other programs.
class TakenKeys : public HotKeyProbe {
public:
    // allTaken overrides the set; otherwise a combination is free unless exactly this pair is
    // listed. The key is compared with its case, and the tests list 'C' while "c" is stored, so a
    // conflict shows only if the detector asks with the upper-case letter.
    bool canRegister(QChar key, int modifierRaw) override {
        ++probes;
        return !allTaken && !taken.count({key, modifierRaw});
    }
    std::set<std::pair<QChar, int>> taken;
    bool allTaken = false;
    int probes = 0;
};

class ShortcutPickerViewTest : public ::testing::Test {
protected:
    void SetUp() override { ShortcutConflictDetector::setProbe(probe); }
    void TearDown() override { ShortcutConflictDetector::setProbe(nullptr); }

    // Each call builds a new view that reads the present key and modifiers. The lambdas capture
    // this, so the view must not outlive the fixture.
    std::unique_ptr<ShortcutPickerView> open() {
        ShortcutPickerView::Bindings b;
        b.key = [this] { return key; };
        b.setKey = [this](const QString& k) {
            key = k;
            // Both setters raise the same counter even when the value stays equal, so a needless
            // store can be noticed.
            ++writes;
        };
        b.modifierRaw = [this] { return modifiers; };
        b.setModifierRaw = [this](int raw) {
            modifiers = raw;
            ++writes;
        };
        auto view = std::make_unique<ShortcutPickerView>(std::move(b));
        view->open();
        return view;
    }
    // On the radio's label, where a click takes.
    static void clickRadio(const ShortcutPickerView& v, const char* name) {
        // Without a point, mouseClick aims at the middle of the widget, which can lie beyond the
        // label when the layout stretches the radio, and a QRadioButton ignores clicks there.
        QTest::mouseClick(v.findChild<QRadioButton*>(QLatin1String(name)), Qt::LeftButton, {}, QPoint(8, 10));
    }
    static QString badge(const ShortcutPickerView& v) {
        return v.findChild<QLabel*>(QStringLiteral("shortcutBadge"))->text();
    }
    // Returns a list, not one cell, so that a leftover second selection fails the comparison. The
    // name prefix leaves out the view's other buttons.
    static QStringList selectedCells(const ShortcutPickerView& v) {
        QStringList keys;
        for (QPushButton* cell : v.findChildren<QPushButton*>())
            if (cell->objectName().startsWith("keyCell_") && cell->property("selected").toBool()) keys << cell->text();
        return keys;
    }
    static QStringList checkedRadios(const ShortcutPickerView& v) {
        QStringList names;
        for (QRadioButton* r : v.findChildren<QRadioButton*>())
            if (r->isChecked()) names << r->objectName();
        return names;
    }
    static QStringList suggestionLabels(const ShortcutPickerView& v) {
        QStringList labels;
        // Counts up until a number has no button. This relies on gapless numbering from 0 and on
        // old suggestions being gone once the view has refreshed.
        for (int i = 0;; ++i) {
            auto* b = v.findChild<QPushButton*>(QStringLiteral("shortcutSuggestion_%1").arg(i));
            if (!b) break;
            labels << b->text();
        }
        return labels;
    }

    std::shared_ptr<TakenKeys> probe = std::make_shared<TakenKeys>();
    QString key = QStringLiteral("c");
    // The cases below pair 16 with Ctrl, 18 with Ctrl+Shift, 24 with Ctrl+Alt and 12 with
    // Super+Alt.
    int modifiers = 16;
    int writes = 0;
};

TEST_F(ShortcutPickerViewTest, TheDefaultsShowAsCtrlCAndAKeyCellIsStoredAtOnceInLowerCase) {
    auto view = open();
    EXPECT_EQ(badge(*view), "Ctrl+C");
    EXPECT_EQ(selectedCells(*view), QStringList{"C"});
    EXPECT_EQ(checkedRadios(*view), QStringList{"modifier_16"});
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("shortcutConflictBanner"))->isVisible());
    EXPECT_EQ(writes, 0);  // showing stores nothing

    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("keyCell_A")), Qt::LeftButton);
    EXPECT_EQ(key, "a");
    EXPECT_EQ(selectedCells(*view), QStringList{"A"});
    clickRadio(*view, "modifier_24");
    EXPECT_EQ(modifiers, 24);
    EXPECT_EQ(badge(*view), "Ctrl+Alt+A");
    EXPECT_EQ(checkedRadios(*view), QStringList{"modifier_24"});
    // The radio already on changes nothing.
    const int before = writes;
    clickRadio(*view, "modifier_24");
    EXPECT_EQ(writes, before);
    EXPECT_EQ(checkedRadios(*view), QStringList{"modifier_24"});
    // Done has nothing left to save: the cell click has already stored "a".
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("shortcutPickerDone")), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(key, "a");
}

// "A" still finds its cell although clicks store lower case. "xyz" has no cell, but the badge
// upper-cases it whole. An empty key leaves only the modifiers, with no trailing plus. 5 matches
// no radio, so none is checked while the badge reads Ctrl.
TEST_F(ShortcutPickerViewTest, StoredValuesTheGridDoesNotOfferShowAsTheyAre) {
    const struct {
        const char* key;
        int modifiers;
        const char* badge;
        QStringList cells;
        QStringList radios;
    } cases[] = {
        {"A", 16, "Ctrl+A", {"A"}, {"modifier_16"}},
        {"xyz", 18, "Ctrl+Shift+XYZ", {}, {"modifier_18"}},
        {"", 12, "Super+Alt", {}, {"modifier_12"}},
        {"c", 5, "Ctrl+C", {"C"}, {}},
    };
    for (const auto& c : cases) {
        key = QLatin1String(c.key);
        modifiers = c.modifiers;
        auto view = open();
        EXPECT_EQ(badge(*view), QLatin1String(c.badge)) << c.key;
        EXPECT_EQ(selectedCells(*view), c.cells) << c.key;
        EXPECT_EQ(checkedRadios(*view), c.radios) << c.key;
    }
}

// The suggestions are two other modifier sets for the same key, then two nearby keys with the same
// modifiers. With C taken under 16 and 18 and X under 16, Ctrl+Shift+C and Ctrl+X drop out, and
// Super+Alt+C and Ctrl+D move up to fill the four places. When everything is taken the banner
// shows without suggestions or their title.
TEST_F(ShortcutPickerViewTest, ATakenCombinationShowsTheBannerAndItsFreeSuggestionsApplyWithOneClick) {
    const struct {
        std::set<std::pair<QChar, int>> taken;
        bool allTaken;
        bool conflict;
        QStringList suggestions;
    } cases[] = {
        {{}, false, false, {}},
        {{{'C', 16}}, false, true, {"Ctrl+Shift+C", "Ctrl+Alt+C", "Ctrl+X", "Ctrl+V"}},
        {{{'C', 16}, {'C', 18}, {'X', 16}}, false, true, {"Ctrl+Alt+C", "Super+Alt+C", "Ctrl+V", "Ctrl+D"}},
        {{}, true, true, {}},
    };
    for (const auto& c : cases) {
        probe->taken = c.taken;
        probe->allTaken = c.allTaken;
        key = QStringLiteral("c");
        modifiers = 16;
        auto view = open();
        EXPECT_EQ(view->conflictDetected(), c.conflict);
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shortcutConflictBanner"))->isVisible(), c.conflict);
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shortcutConflictIcon"))->isVisible(), c.conflict);
        EXPECT_EQ(suggestionLabels(*view), c.suggestions);
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shortcutSuggestionsTitle"))->isVisible(),
                  !c.suggestions.isEmpty());
        EXPECT_EQ(badge(*view), "Ctrl+C");
    }

    // Applying a suggestion stores its key in lower case and its modifier
    // set, and the probe finds it free.
    probe->taken = {{'C', 16}};
    // The last case left this on, which would leave no suggestion to click.
    probe->allTaken = false;
    auto view = open();
    ASSERT_EQ(suggestionLabels(*view).size(), 4);
    // Number 0 is Ctrl+Shift+C, so the key stays "c" and the modifiers go from 16 to 18, a pair
    // the probe does not list.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("shortcutSuggestion_0")), Qt::LeftButton);
    EXPECT_EQ(key, "c");
    EXPECT_EQ(modifiers, 18);
    EXPECT_FALSE(view->conflictDetected());
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("shortcutConflictBanner"))->isVisible());
    // A neighbour suggestion keeps the modifier set and changes the key.
    probe->taken = {{'C', 18}};
    // The key is "c" already; the click comes after the taken set has changed, so the check that
    // follows meets the new answers.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("keyCell_C")), Qt::LeftButton);
    ASSERT_TRUE(view->conflictDetected());
    const QStringList offered = suggestionLabels(*view);
    const qsizetype neighbour = offered.indexOf(QStringLiteral("Ctrl+Shift+X"));
    ASSERT_GE(neighbour, 0) << offered.join(',').toStdString();
    // Labels were collected in number order, so the index in the list is also the number in the
    // button's name. indexOf gives -1 for a missing label, which the assertion above stops.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("shortcutSuggestion_%1").arg(neighbour)),
                      Qt::LeftButton);
    EXPECT_EQ(key, "x");
    EXPECT_EQ(modifiers, 18);
    // A taken combination can still be kept.
    probe->taken = {{'B', 18}};
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("keyCell_B")), Qt::LeftButton);
    EXPECT_TRUE(view->conflictDetected());
    EXPECT_EQ(key, "b");
}

}  // namespace
