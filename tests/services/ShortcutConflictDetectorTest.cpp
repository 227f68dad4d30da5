/*
 * Checks the conflict test and the suggestion search against a fake probe, then the X11 probe
 * against a real server. The first part installs the fake through a static setter, marks
 * combinations as held and compares both the answers and the recorded tests. The second part needs
 * no display for its modifier mapping. The last test, built only with XCB, starts its own Xvfb and
 * lets a second client grab a key, so the probe meets a true conflict.
 */
#include "services/ShortcutConflictDetector.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#ifdef REDOROZ_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <set>

namespace {

using Pair = ShortcutConflictDetector::Suggestion;

// A desktop where some combinations are held by other programs; it records
// every test made.
class FakeProbe : public HotKeyProbe {
public:
    bool canRegister(QChar key, int modifierRaw) override {
        tested.push_back({key, modifierRaw});
        // The attempt is recorded before this answer, so refused combinations count in `tested`
        // too.
        return !taken.count({key, modifierRaw}) && !allTaken;
    }
    std::set<std::pair<QChar, int>> taken;
    std::vector<std::pair<QChar, int>> tested;
    bool allTaken = false;
};

class ShortcutRules : public ::testing::Test {
protected:
    // The probe belongs to the class and not to an object, so TearDown clears it to keep one
    // test's fake out of the next.
    void SetUp() override { ShortcutConflictDetector::setProbe(probe); }
    void TearDown() override { ShortcutConflictDetector::setProbe(nullptr); }
    std::shared_ptr<FakeProbe> probe = std::make_shared<FakeProbe>();
};

TEST_F(ShortcutRules, KeyIsUpperCasedEmptyMeansKAndUntestableKeysAreFree) {
    // K is held as well, so the empty key, read as K, reports a conflict.
    probe->taken = {{'C', 16}, {'K', 16}};
    EXPECT_TRUE(ShortcutConflictDetector::hasConflict("c", 16));
    EXPECT_TRUE(ShortcutConflictDetector::hasConflict("C", 16));
    EXPECT_TRUE(ShortcutConflictDetector::hasConflict("", 16));
    EXPECT_FALSE(ShortcutConflictDetector::hasConflict("c", 18));
    // Cleared so that the emptiness checked below speaks only for the comma and the accented
    // letter: neither reaches the probe.
    probe->tested.clear();
    EXPECT_FALSE(ShortcutConflictDetector::hasConflict(",", 16));
    EXPECT_FALSE(ShortcutConflictDetector::hasConflict(QString::fromUtf8("é"), 16));
    EXPECT_TRUE(probe->tested.empty());
}

TEST_F(ShortcutRules, SuggestionsInSearchOrder) {
    // The same key with other modifiers comes first, two at most here, then neighbouring keys with
    // the modifiers asked for, up to four in all.
    EXPECT_EQ(ShortcutConflictDetector::suggestAlternatives("C", 16),
              (QList<Pair>{{"Ctrl+Shift", "C"}, {"Ctrl+Alt", "C"}, {"Ctrl", "X"}, {"Ctrl", "V"}}));
    EXPECT_EQ(ShortcutConflictDetector::suggestAlternatives("P", 24),
              (QList<Pair>{{"Ctrl", "P"}, {"Ctrl+Shift", "P"}, {"Ctrl+Alt", "O"}, {"Ctrl+Alt", "L"}}));
    // An empty key searches around K.
    EXPECT_EQ(ShortcutConflictDetector::suggestAlternatives("", 16),
              (QList<Pair>{{"Ctrl+Shift", "K"}, {"Ctrl+Alt", "K"}, {"Ctrl", "J"}, {"Ctrl", "L"}}));
}

TEST_F(ShortcutRules, TakenCombinationsAreSkippedAndLaterStepsFillUp) {
    // Ctrl+Shift+C, Ctrl+X and Ctrl+V taken; Ctrl+D is free.
    probe->taken = {{'C', 18}, {'X', 16}, {'V', 16}};
    // With two of the three neighbours held, only D is left under Ctrl, so the fourth place goes
    // to a neighbour under another set, Ctrl+Shift+X.
    EXPECT_EQ(ShortcutConflictDetector::suggestAlternatives("c", 16),
              (QList<Pair>{{"Ctrl+Alt", "C"}, {"Super+Alt", "C"}, {"Ctrl", "D"}, {"Ctrl+Shift", "X"}}));
}

TEST_F(ShortcutRules, UnknownKeyGetsOnlyOtherModifiersAndUnknownSetUsesCtrlSymbol) {
    // The comma is never tested and so counts as free with any modifiers, yet two pairs come back:
    // the first step stops at two, and a key without known neighbours adds none.
    EXPECT_EQ(ShortcutConflictDetector::suggestAlternatives(",", 16),
              (QList<Pair>{{"Ctrl+Shift", ","}, {"Ctrl+Alt", ","}}));
    // A set that is none of the options: all four options are tried first,
    // and neighbour pairs carry the Ctrl symbol although tested with 20.
    probe->taken = {{'A', 16}, {'A', 18}, {'A', 24}, {'A', 12}};
    // Makes the index below count from this call alone.
    probe->tested.clear();
    EXPECT_EQ(ShortcutConflictDetector::suggestAlternatives("a", 20),
              (QList<Pair>{{"Ctrl", "S"}, {"Ctrl", "Q"}, {"Ctrl", "Z"}, {"Ctrl+Shift", "S"}}));
    // Tests 0 to 3 are A with the four options, all held, so number 4 is the first neighbour,
    // tested with the raw 20.
    EXPECT_EQ(probe->tested[4], (std::pair<QChar, int>{'S', 20}));
}

TEST_F(ShortcutRules, EverythingTakenGivesNothingWithinFourteenTests) {
    probe->allTaken = true;
    EXPECT_TRUE(ShortcutConflictDetector::suggestAlternatives("D", 16).isEmpty());
    // Bounds the search when nothing is free, the case in which no early find can end it.
    EXPECT_LE(probe->tested.size(), 14u);
}

TEST(X11HotKeyProbe, ModifierMapping) {
    // The right side holds X11's own mask bits: Shift 1, Control 4, Mod1 8 and Mod4 64. On the
    // left 18 is 16 + 2, so 2 turns into 1, while 12 is 8 + 4, so 4 turns into 64.
    EXPECT_EQ(X11HotKeyProbe::x11Modifiers(16), 4);       // Ctrl
    EXPECT_EQ(X11HotKeyProbe::x11Modifiers(18), 4 | 1);   // Ctrl+Shift
    EXPECT_EQ(X11HotKeyProbe::x11Modifiers(24), 4 | 8);   // Ctrl+Alt
    EXPECT_EQ(X11HotKeyProbe::x11Modifiers(12), 64 | 8);  // Super+Alt
    EXPECT_EQ(X11HotKeyProbe::x11Modifiers(1 | 32), 0);   // unknown bits ignored
}

#ifdef REDOROZ_HAVE_XCB
// Starts a private virtual X server and answers its display name.
class VirtualDisplay {
public:
    bool start() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return false;
        process.setProgram(xvfb);
        // With -displayfd the server picks a free display number itself and writes it to the given
        // descriptor, here its standard output, so parallel runs don't collide.
        process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("640x480x24")});
        process.start();
        if (!process.waitForStarted(5000)) return false;
        // Output may arrive in pieces, so this waits for a whole line; half a number would name
        // another display.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(10000)) return false;
        }
        // A line "99\n" becomes ":99".
        display = QStringLiteral(":") + QString::fromLatin1(process.readLine().trimmed());
        return true;
    }
    ~VirtualDisplay() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(3000);
        }
    }
    QProcess process;
    QString display;
};

TEST(X11HotKeyProbe, SeesAGrabHeldByAnotherClient) {
    // Declared before the probe and so destroyed after it: the server outlives the probe's
    // connection.
    VirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.start()) << "Xvfb did not start (package xvfb, listed in scripts/packages.txt)";
    auto probe = X11HotKeyProbe::connect(xvfb.display);
    ASSERT_TRUE(probe);
    EXPECT_TRUE(probe->canRegister('K', 16));
    // The probe released its test grab: a second test still succeeds.
    EXPECT_TRUE(probe->canRegister('K', 16));

    // Another client takes Ctrl+J.
    xcb_connection_t* other = xcb_connect(xvfb.display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for.
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_setup_t* setup = xcb_get_setup(other);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    auto* mapping = xcb_get_keyboard_mapping_reply(
        other, xcb_get_keyboard_mapping(other, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
    ASSERT_NE(mapping, nullptr);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    // Zero stands for "not found", as X keycodes start at 8. The table is flat, one row of
    // keysyms_per_keycode entries for each keycode, and a Latin letter's keysym equals its
    // character code.
    xcb_keycode_t j = 0;
    for (int i = 0; i <= setup->max_keycode - setup->min_keycode && !j; ++i)
        for (int s = 0; s < mapping->keysyms_per_keycode; ++s)
            if (syms[i * mapping->keysyms_per_keycode + s] == 'j') j = setup->min_keycode + i;
    // The reply is the caller's to free, and `syms` points into it, so it goes only after the
    // search.
    free(mapping);
    ASSERT_NE(j, 0);
    // The checked request waits for the server's verdict, so the grab is in place before the probe
    // tries the same key.
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, 4, j, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);

    EXPECT_FALSE(probe->canRegister('J', 16));
    // A grab holds for one exact modifier set, so Ctrl+Shift+J stays free.
    EXPECT_TRUE(probe->canRegister('J', 18));
    // Once the other client lets go, the combination is free again.
    xcb_ungrab_key(other, j, root, 4);
    // The ungrab is only queued until something flushes it. A server handles one client's requests
    // in order, so once this reply is here the ungrab has been done.
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));  // round trip
    EXPECT_TRUE(probe->canRegister('J', 16));
    xcb_disconnect(other);
}
#endif

}  // namespace
