/*
 * Drives the settings pane with clicks and key presses and checks that its widgets, the settings
 * store and the engine's own readers agree. Data runs both ways: a control writes its key to the
 * store, and a value stored by anyone else shows in the control without the pane being rebuilt.
 * Export and import go through a scripted file panel and report their end by a signal, with the
 * outcome told in a passing notice or, when a value was not taken as given, in an alert. The later
 * tests cover files that must be refused, a failing disk write, and the callbacks the window hands
 * to the pane.
 */
#include "views/settings/SettingsView.h"

#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "platform/DesktopNotifier.h"
#include "platform/HardwareSHA256.h"
#include "platform/SettingsStore.h"
#include "views/settings/SegmentedPicker.h"
#include "views/shared/FileChooser.h"
#include "views/settings/SettingsTransfer.h"
#include "views/settings/SettingsValues.h"
#include "views/shared/OutcomeNotice.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QAction>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

#include "views/shared/FittedLabel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace Keys = EngineSettings::Keys;

// Stands in for the save and open panels and answers them with the file
// the test chose (or cancels when it chose none).
class ScriptedFilePanel : public FileChooser {
public:
    // The last folder used is shared between panels, so it is forgotten here; otherwise the start
    // folder a test sees would depend on the tests run before it.
    ScriptedFilePanel() {
        FileChooser::forgetLastFolder();
        FileChooser::setShared(this);
    }
    // The shared chooser is a plain pointer to this object, so it must be cleared before the
    // object goes.
    ~ScriptedFilePanel() override { FileChooser::setShared(nullptr); }
    std::optional<QString> answer;
    // Kept so that a test can check the title, proposed name and start folder the pane asked for.
    QList<FileRequest> requests;

protected:
    // The answer is given before this returns, so the pane has its path, or the cancel, while the
    // click that opened the panel is still being handled.
    void showSavePanel(QWidget*, const FileRequest& request, Completion done) override {
        requests << request;
        done(answer);
    }
    void showOpenPanel(QWidget*, const FileRequest& request, Completion done) override {
        requests << request;
        done(answer);
    }
};

// Each test builds its own pane on the shared standard store. The helpers find widgets by object
// name, so renaming a widget in the pane breaks the tests at run time and not when they are
// compiled.
class SettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    // One test switches to Chinese halfway through; without this the language would carry over to
    // whatever runs next.
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }
    SettingsStore& store() { return SettingsStore::standard(); }
    // The keys stored, but for the language choice the fixture made.
    QStringList written() {
        // The keys come back in alphabetical order whatever the order of the writes, and the
        // expected lists in the tests are written that way.
        QStringList keys = store().storedKeys();
        keys.removeAll(QStringLiteral("appLanguage"));
        return keys;
    }

    // The pane is returned hidden. A test that checks isVisible() on a child must call show()
    // first, because a child of a hidden window is not visible either.
    std::unique_ptr<SettingsView> makeView(SettingsViewBindings bindings = {}) {
        auto view = std::make_unique<SettingsView>(std::move(bindings), store());
        view->resize(300, 1200);
        return view;
    }
    template <typename T>
    static T* child(const SettingsView& view, const char* name) {
        // A wrong name is reported here, before the caller uses the pointer, so the log says which
        // widget was missing.
        T* found = view.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString schemeLabel(const SettingsView& view) { return child<QLabel>(view, "verifySchemeLabel")->text(); }
    // Triggers the menu's action without opening the menu. Actions are named after the scheme's
    // raw value, so "quick" finds "scheme_quick".
    static void pick(SettingsView& view, const char* scheme) {
        QAction* action = view.schemeMenu()->findChild<QAction*>(QStringLiteral("scheme_") + QLatin1String(scheme));
        ASSERT_NE(action, nullptr) << scheme;
        action->trigger();
    }

    // Imports `path` through the pane and waits for the import to end.
    QStringList importFile(SettingsView& view, const QString& path) {
        // This panel is the shared one for the length of the import, and the result is the list of
        // keys the import wrote.
        ScriptedFilePanel panel;
        panel.answer = path;
        // The spy must exist before the click, since an import that ends within the click would
        // otherwise go unseen.
        QSignalSpy done(&view, &SettingsView::importFinished);
        QTest::mouseClick(child<QPushButton>(view, "importSettingsButton"), Qt::LeftButton);
        // The count is looked at first because wait() waits for a further signal: if the import
        // had already ended, it would run into the timeout.
        EXPECT_TRUE(done.count() == 1 || done.wait(5000));
        // An empty list means the file was refused, so a missing signal gets a marker of its own
        // and cannot pass for a refusal.
        return done.isEmpty() ? QStringList{QStringLiteral("<no answer>")} : done.first().first().toStringList();
    }
    // The file is closed when the function returns, so its bytes are on disk before the caller
    // hands the path to the pane.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // A file that cannot be opened reads as empty, so a comparison with expected contents fails
    // instead of stopping the test.
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are made before SetUp runs, so the home is in place when the language choice is
    // stored.
    TempHome home;
};

// The pane shows, for every key never written, the default the engine
// applies too, and showing it writes nothing; with the defaults registered
// (as the application does at start) the answer is the same.
TEST_F(SettingsViewTest, AFreshInstallShowsTheValuesInForceAndWritesNothing) {
    // Nothing in the loop takes the registration back, so the round without registered defaults
    // has to come first.
    for (bool registered : {false, true}) {
        if (registered) EngineSettings::registerDefaults(store());
        auto view = makeView();
        view->show();
        const QVariantHash engineDefaults = EngineSettings::defaults();
        // A new setting changes this number, and the export test's key list, its expected object
        // and the counts of 12 further down have to change with it.
        ASSERT_EQ(SettingsValues::all().size(), 12);
        for (const SettingsValues::Setting& setting : SettingsValues::all()) {
            // The default is held in two places, the engine's table and the pane's fallback.
            // Comparing the shown value with both catches a change made to one of them alone.
            EXPECT_EQ(SettingsValues::shown(store(), setting), engineDefaults.value(setting.key)) << setting.key.toStdString();
            EXPECT_EQ(SettingsValues::shown(store(), setting), setting.fallback) << setting.key.toStdString();
        }
        // What the engine and the window read agrees with what the pane shows.
        EXPECT_EQ(EngineSettings::copyParallelism(store()), child<SegmentedPicker>(*view, "copyParallelismPicker")->value());
        EXPECT_EQ(EngineSettings::verifyParallelism(store()), child<SegmentedPicker>(*view, "verifyParallelismPicker")->value());
        EXPECT_EQ(EngineSettings::batchConcurrency(store()), child<SegmentedPicker>(*view, "batchConcurrencyPicker")->value());
        const struct {
            const char* name;
            bool engine;
        } switches[] = {
            {"mediaOnlySwitch", EngineSettings::mediaOnlyCopy(store())},
            {"todayOnlySwitch", EngineSettings::todayOnly(store())},
            {"autoEjectSwitch", EngineSettings::autoEjectAfterCopy(store())},
            {"keepParentDirSwitch", EngineSettings::keepParentDir(store())},
            {"showNetworkSwitch", EngineSettings::showNetworkVolumes(store())},
            {"completionSoundSwitch", EngineSettings::completionSound(store())},
        };
        for (const auto& s : switches) EXPECT_EQ(child<QCheckBox>(*view, s.name)->isChecked(), s.engine) << s.name;
        EXPECT_EQ(schemeLabel(*view), "Dual (SHA-256 + MD5)");
        // The scheme is not stored as such: it is worked out from the two keys for mode and
        // algorithm, here by the same function on what the engine reads.
        EXPECT_EQ(VerifySchemes::current(EngineSettings::verificationModeRaw(store()),
                                         EngineSettings::checksumAlgorithmRaw(store())),
                  view->selectedScheme());
        EXPECT_EQ(child<QLabel>(*view, "ioThrottleValue")->text(), "Unlimited");
        EXPECT_EQ(EngineSettings::ioThrottleBytesPerSecond(store()), 0);
        // Filling the widgets must not be taken for a choice by the user, and in the second round
        // registered defaults must not count as stored keys.
        EXPECT_TRUE(written().isEmpty());
    }
}

TEST_F(SettingsViewTest, ASwitchWritesItsOwnKeyAndNoOther) {
    auto view = makeView();
    view->show();
    auto* media = child<QCheckBox>(*view, "mediaOnlySwitch");
    QTest::mouseClick(media, Qt::LeftButton);
    EXPECT_TRUE(store().boolValue(Keys::mediaOnlyCopy));
    QTest::mouseClick(media, Qt::LeftButton);
    // Switching off stores false and does not remove the key. The fallback of true in the next
    // check tells the two apart: a missing key would read as true.
    EXPECT_TRUE(store().contains(Keys::mediaOnlyCopy));
    EXPECT_FALSE(store().boolValue(Keys::mediaOnlyCopy, true));
    // The eject switch writes the key the engine reads, not one named after it.
    QTest::mouseClick(child<QCheckBox>(*view, "autoEjectSwitch"), Qt::LeftButton);
    // The media switch was clicked first, yet its key comes second, because the list is sorted by
    // key.
    EXPECT_EQ(written(), (QStringList{Keys::autoEjectAfterCopy, Keys::mediaOnlyCopy}));
    EXPECT_TRUE(EngineSettings::autoEjectAfterCopy(store()));

    // A value another view wrote shows as written.
    store().setBool(Keys::todayOnly, true);
    // The pane was built before this value was stored, and no events are processed in between, so
    // the switch must follow within the write itself.
    EXPECT_TRUE(child<QCheckBox>(*view, "todayOnlySwitch")->isChecked());
}

TEST_F(SettingsViewTest, PickingASchemeWritesBothKeys) {
    // A null pointer stands for a key that is not stored. Picking "none" or "quick" keeps the
    // algorithm in force and writes it out: with "MD5" stored, "quick" leaves "MD5"; with nothing
    // stored it becomes "SHA-256+MD5". A "full-" scheme sets both keys. An unknown mode such as
    // "paranoid", or the spelling "sha256", shows as the dual scheme.
    const struct {
        const char* storedMode;
        const char* storedAlgorithm;
        const char* shown;
        const char* pick;
        const char* mode;
        const char* algorithm;
    } cases[] = {
        {nullptr, nullptr, "Dual (SHA-256 + MD5)", "none", "none", "SHA-256+MD5"},
        {"quick", "MD5", "Quick Verify", "quick", "quick", "MD5"},
        {"quick", "MD5", "Quick Verify", "full-sha256", "full", "SHA-256"},
        {"full", "MD5", "Full Verify (MD5)", "full-dual", "full", "SHA-256+MD5"},
        {"none", "SHA-256", "No Verify", "full-md5", "full", "MD5"},
        {"paranoid", nullptr, "Dual (SHA-256 + MD5)", "quick", "quick", "SHA-256+MD5"},
        {"full", "sha256", "Dual (SHA-256 + MD5)", "full-sha256", "full", "SHA-256"},
    };
    for (const auto& c : cases) {
        // The previous row's pick has filled both keys, so they are removed before this row's
        // values go in; otherwise a null entry would not mean an absent key.
        store().remove(Keys::verificationMode);
        store().remove(Keys::checksumAlgorithm);
        if (c.storedMode) store().setString(Keys::verificationMode, QLatin1String(c.storedMode));
        if (c.storedAlgorithm) store().setString(Keys::checksumAlgorithm, QLatin1String(c.storedAlgorithm));
        // Built after the row's values are stored, so the label checked next is the one a new pane
        // starts with.
        auto view = makeView();
        EXPECT_EQ(schemeLabel(*view), QLatin1String(c.shown)) << c.pick;
        pick(*view, c.pick);
        EXPECT_EQ(store().stringValue(Keys::verificationMode), QLatin1String(c.mode)) << c.pick;
        EXPECT_EQ(store().stringValue(Keys::checksumAlgorithm), QLatin1String(c.algorithm)) << c.pick;
        EXPECT_EQ(VerifySchemes::rawValue(view->selectedScheme()), QLatin1String(c.pick));
        // Exactly one menu item carries the check mark: the scheme in force.
        int checked = 0;
        for (QAction* action : view->schemeMenu()->actions()) checked += action->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1);
    }
}

TEST_F(SettingsViewTest, TheFootnoteFollowsTheSchemeAndTheProcessor) {
    // The chip appears for the two schemes with SHA-256, and just when the processor supports it.
    // Under MD5 the same support changes the text and shows no chip.
    const struct {
        VerifyScheme scheme;
        bool hardware;
        QString chip;
        QString text;
    } cases[] = {
        {VerifyScheme::none, true, {}, "Data integrity not verified"},
        {VerifyScheme::quick, false, {}, "Quick file existence & size check"},
        {VerifyScheme::fullMD5, true, {}, L10n::settingsSHA256FasterOnAS()},
        {VerifyScheme::fullMD5, false, {}, "Generates MD5_MANIFEST.json for offline check"},
        {VerifyScheme::fullSHA256, true, "cpu.fill", "Hardware Accelerated · Do not unplug during verification"},
        {VerifyScheme::fullSHA256, false, {}, "Per-file SHA-256 strict verify"},
        {VerifyScheme::fullDual, true, "cpu.fill", "Hardware Accelerated · " + L10n::shortDualVerifySHA256()},
        {VerifyScheme::fullDual, false, {}, "SHA-256 + MD5 dual, highest standard"},
    };
    for (const auto& c : cases) {
        // The processor's support is passed in as an argument, so both answers are checked on
        // whatever machine runs the test.
        const VerifySchemes::Footnote note = VerifySchemes::footnote(c.scheme, c.hardware);
        EXPECT_EQ(note.chipSymbol, c.chip) << VerifySchemes::rawValue(c.scheme).toStdString();
        EXPECT_EQ(note.text, c.text) << VerifySchemes::rawValue(c.scheme).toStdString();
    }
    store().setString(Keys::verificationMode, QStringLiteral("full"));
    store().setString(Keys::checksumAlgorithm, QStringLiteral("MD5"));
    auto view = makeView();
    // Here the pane asks the real processor, so the expected text is computed for this machine and
    // not written out.
    EXPECT_EQ(child<FittedLabel>(*view, "schemeFootnote")->text(),
              VerifySchemes::footnote(VerifyScheme::fullMD5, HardwareSHA256::isSupported()).text);
}

TEST_F(SettingsViewTest, MoreSettingsOpensAndClosesAndItsPickersWriteTheirKey) {
    auto view = makeView();
    view->show();
    auto* rows = child<QWidget>(*view, "moreSettingsRows");
    auto* header = child<QPushButton>(*view, "moreSettingsHeader");
    EXPECT_FALSE(rows->isVisible());
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(rows->isVisible());
    EXPECT_TRUE(view->moreSettingsExpanded());
    // Whether the section is open is not a stored setting.
    EXPECT_TRUE(written().isEmpty());

    auto* copy = child<SegmentedPicker>(*view, "copyParallelismPicker");
    // Segments are looked up by their value, not by position: this is the one for 8.
    QTest::mouseClick(copy->segment(8), Qt::LeftButton);
    EXPECT_EQ(store().intValue(Keys::copyParallelism), 8);
    EXPECT_EQ(written(), QStringList{Keys::copyParallelism});
    // A value no segment offers (an import brought it) marks none; a choice
    // replaces it.
    store().setInt(Keys::batchConcurrency, 3);
    auto* batch = child<SegmentedPicker>(*view, "batchConcurrencyPicker");
    // The picker reports no value instead of the closest one, so a stored number it does not offer
    // is not mistaken for a choice.
    EXPECT_FALSE(batch->value().has_value());
    for (int v : SettingsValues::parallelismChoices()) EXPECT_FALSE(batch->segment(v)->isChecked());
    QTest::mouseClick(batch->segment(2), Qt::LeftButton);
    EXPECT_EQ(store().intValue(Keys::batchConcurrency), 2);

    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_FALSE(rows->isVisible());
    // Closing the section hides the pickers and leaves their stored choice as it was.
    EXPECT_EQ(store().intValue(Keys::copyParallelism), 8);
}

TEST_F(SettingsViewTest, TheThrottleSliderStoresStepsOf64AndTheTextShowsTheStoredNumber) {
    auto view = makeView();
    view->show();
    QTest::mouseClick(child<QPushButton>(*view, "moreSettingsHeader"), Qt::LeftButton);
    auto* slider = child<QSlider>(*view, "ioThrottleSlider");
    auto* value = child<QLabel>(*view, "ioThrottleValue");
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(written().isEmpty());
    slider->setFocus();
    // Key presses go through the slider's own handling, as a user's would: one press moves one
    // stop, and one stop is 64 MB/s.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(store().intValue(Keys::ioThrottleMB), 64);
    EXPECT_EQ(value->text(), "64 MB/s");
    QTest::keyClick(slider, Qt::Key_End);
    // The last stop is 16, and 16 times 64 is 1024.
    EXPECT_EQ(store().intValue(Keys::ioThrottleMB), 1024);
    QTest::keyClick(slider, Qt::Key_Home);
    // Unlimited is stored as an explicit 0; the key is not removed.
    EXPECT_EQ(store().intValue(Keys::ioThrottleMB), 0);
    EXPECT_EQ(value->text(), "Unlimited");

    // Imported numbers stand as stored; the thumb stays inside its track.
    const struct {
        qint64 stored;
        // The stored number divided by 64 and held between 0 and 16: 100 gives 1, 1024 gives 16,
        // 100000 is cut to 16 and -5 is raised to 0.
        int stop;
        const char* text;
    } cases[] = {{100000, 16, "100000 MB/s"}, {-5, 0, "-5 MB/s"}, {1024, 16, "1024 MB/s"}, {100, 1, "100 MB/s"}};
    for (const auto& c : cases) {
        store().setInt(Keys::ioThrottleMB, c.stored);
        EXPECT_EQ(slider->value(), c.stop) << c.stored;
        EXPECT_EQ(value->text(), QLatin1String(c.text));
        EXPECT_EQ(store().intValue(Keys::ioThrottleMB), c.stored);  // showing it changed nothing
    }
    // The last row left 100 in the store and the thumb at stop 1. The key moves it to stop 2,
    // which stores 128 and replaces the odd number. Adding a row at the end of the table would
    // change this result.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(store().intValue(Keys::ioThrottleMB), 128);
}

// ---- Settings file ----

TEST_F(SettingsViewTest, ExportWritesTheTwelveShownValuesSortedAndImportBringsThemBack) {
    auto view = makeView();
    ScriptedFilePanel panel;
    const QString path = home.filePath(QStringLiteral("out.json"));
    panel.answer = path;
    // Both spies are set up before the click so that neither the end of the export nor its notice
    // can be missed.
    QSignalSpy exported(view.get(), &SettingsView::exportFinished);
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);
    QTest::mouseClick(child<QPushButton>(*view, "exportSettingsButton"), Qt::LeftButton);
    // wait() needs a signal that comes after the click has returned, so this also requires the
    // export to finish through the event loop.
    ASSERT_TRUE(exported.wait(30000));
    EXPECT_TRUE(exported.first().first().toBool());
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said.first().first().toString(), "Saved to " + path);
    ASSERT_EQ(panel.requests.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^VoviSettings_\\d{8}-\\d{4}\\.json$"))
                    .match(panel.requests.first().proposedName)
                    .hasMatch())
        << panel.requests.first().proposedName.toStdString();
    EXPECT_EQ(panel.requests.first().title, "Export Settings");
    // The home folder is expected because the scripted panel made the chooser forget the last
    // folder when it was constructed.
    EXPECT_EQ(panel.requests.first().startFolder, QDir::homePath());

    const QByteArray fresh = readFile(path);
    const QStringList expectedOrder = {"autoEjectAfterCopy", "batchConcurrency", "checksumAlgorithm", "completionSound",
                                       "copyParallelism",    "ioThrottleMB",     "keepParentDir",     "mediaOnlyCopy",
                                       "showNetworkVolumes", "todayOnly",        "verificationMode",  "verifyParallelism"};
    // The comparison of JSON objects below ignores the order of keys, so the order is checked on
    // the text. Each key must be found further on than the one before; a missing key gives -1 and
    // fails. The first is found past 0 because the opening brace comes before it.
    qsizetype at = 0;
    for (const QString& key : expectedOrder) {
        const qsizetype next = fresh.indexOf(QByteArray("\"") + key.toUtf8() + "\":");
        EXPECT_GT(next, at) << key.toStdString();
        at = next;
    }
    // The store holds none of these keys yet, so the file is made of the defaults the pane shows.
    EXPECT_EQ(QJsonDocument::fromJson(fresh).object(),
              (QJsonObject{{"autoEjectAfterCopy", false}, {"batchConcurrency", 4}, {"checksumAlgorithm", "SHA-256+MD5"},
                           {"completionSound", true}, {"copyParallelism", 4}, {"ioThrottleMB", 0},
                           {"keepParentDir", false}, {"mediaOnlyCopy", false}, {"showNetworkVolumes", true},
                           {"todayOnly", false}, {"verificationMode", "full"}, {"verifyParallelism", 4}}));
    EXPECT_TRUE(fresh.contains('\n'));  // pretty-printed
    // Exporting reads the values in force and does not store them.
    EXPECT_TRUE(written().isEmpty());

    // Change a few settings, export, reset, import: the values come back.
    pick(*view, "quick");
    store().setInt(Keys::ioThrottleMB, 256);
    store().setBool(Keys::completionSound, false);
    // Empties the spy so that what it holds afterwards belongs to the second export.
    exported.clear();
    QTest::mouseClick(child<QPushButton>(*view, "exportSettingsButton"), Qt::LeftButton);
    ASSERT_TRUE(exported.wait(30000));
    const QJsonObject changed = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(changed.value("verificationMode").toString(), "quick");
    EXPECT_EQ(changed.value("ioThrottleMB").toInteger(), 256);
    // written() returns a list of its own, so removing keys from the store does not disturb the
    // loop. The language key is not in it and stays.
    for (const QString& key : written()) store().remove(key);
    // The file names every setting, the unchanged ones too, so the import writes 12 keys and not
    // just the three that differ from the defaults.
    EXPECT_EQ(importFile(*view, path).size(), 12);
    EXPECT_EQ(store().stringValue(Keys::verificationMode), "quick");
    EXPECT_EQ(store().intValue(Keys::ioThrottleMB), 256);
    EXPECT_FALSE(store().boolValue(Keys::completionSound, true));
    // Compares the whole set with the exported object, so a setting that came back wrong would
    // show even if it is not checked by name above.
    EXPECT_EQ(SettingsTransfer::snapshot(store()), changed);

    // A cancelled panel writes nothing.
    panel.answer.reset();
    store().remove(Keys::ioThrottleMB);
    QTest::mouseClick(child<QPushButton>(*view, "importSettingsButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(store().contains(Keys::ioThrottleMB));
}

// An import that changes the verification keys shows at once in the menu
// and its footnote, so the pane never shows a stronger scheme than the one
// in force.
TEST_F(SettingsViewTest, TheSchemeMenuFollowsAnImport) {
    auto view = makeView();
    EXPECT_EQ(view->selectedScheme(), VerifyScheme::fullDual);
    // The file gives the mode alone; the algorithm key is neither in it nor written by the import.
    const QString path = writeFile("none.json", R"({"verificationMode": "none"})");
    EXPECT_EQ(importFile(*view, path), QStringList{Keys::verificationMode});
    EXPECT_EQ(view->selectedScheme(), VerifyScheme::none);
    EXPECT_EQ(schemeLabel(*view), "No Verify");
    EXPECT_EQ(child<FittedLabel>(*view, "schemeFootnote")->text(), "Data integrity not verified");
    EXPECT_TRUE(view->schemeMenu()->findChild<QAction*>(QStringLiteral("scheme_none"))->isChecked());
    // Any other writer as well.
    store().setString(Keys::verificationMode, QStringLiteral("full"));
    store().setString(Keys::checksumAlgorithm, QStringLiteral("MD5"));
    // No events are processed after the two writes, so the label has to be up to date as soon as
    // the second one returns.
    EXPECT_EQ(schemeLabel(*view), "Full Verify (MD5)");
}

// One file of every kind of fault: each value is taken, brought into range
// or left out by the pane's own rule, and the alert names every setting that
// was not taken as the file gave it.
TEST_F(SettingsViewTest, ImportTakesOnlyWhatThePaneAllowsAndNamesEverythingElse) {
    auto view = makeView();
    // A number in quotes, a fraction, null, an array and a word in place of a switch are refused.
    // For a switch the numbers 0 and 1 are accepted as false and true, while 2 is not. The largest
    // 64-bit number is brought down to the top of the throttle's range.
    const QString path = writeFile("mixed.json", R"({
        "copyParallelism": "8",
        "verifyParallelism": 4.5,
        "batchConcurrency": -1,
        "ioThrottleMB": 9223372036854775807,
        "verificationMode": "paranoid",
        "checksumAlgorithm": null,
        "todayOnly": 1,
        "mediaOnlyCopy": 2,
        "keepParentDir": true,
        "completionSound": "false",
        "showNetworkVolumes": [true],
        "autoEjectAfterCopy": 0,
        "somethingElse": 5
    })");
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);
    // The import lists its keys in an order that is neither the file's nor alphabetical, whereas
    // written() sorts them; that is why the two expected lists differ.
    EXPECT_EQ(importFile(*view, path),
              (QStringList{Keys::autoEjectAfterCopy, Keys::todayOnly, Keys::keepParentDir, Keys::ioThrottleMB}));
    EXPECT_EQ(written(), (QStringList{Keys::autoEjectAfterCopy, Keys::ioThrottleMB, Keys::keepParentDir, Keys::todayOnly}));
    EXPECT_TRUE(said.isEmpty());  // the alert says it, and stays until read
    auto* alert = view->findChild<QMessageBox*>(QStringLiteral("settingsImportAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    // text() returns a copy, so removing characters from it leaves the alert alone. The 4 values
    // taken and the 8 refused make up the 12 settings; "somethingElse" is neither counted nor
    // named.
    EXPECT_EQ(alert->text().remove(QChar(0x200B)),  // without the places a long line may break
              "Settings imported: 4 values, 1 brought into the allowed range; 8 not used (invalid)\n\n"
              "• Verification (verificationMode): \"paranoid\" is not valid, not used; the setting is unchanged\n"
              "• Parallel Copy (copyParallelism): \"8\" is not valid, not used; the setting is unchanged\n"
              "• Parallel Verify (verifyParallelism): 4.5 is not valid, not used; the setting is unchanged\n"
              "• Concurrent Cards (batchConcurrency): -1 is not valid, not used; the setting is unchanged\n"
              "• Checksum Algorithm (checksumAlgorithm): null is not valid, not used; the setting is unchanged\n"
              "• Media Files Only (mediaOnlyCopy): 2 is not valid, not used; the setting is unchanged\n"
              "• Show Network Volumes (showNetworkVolumes): [true] is not valid, not used; the setting is unchanged\n"
              "• Play sound on completion (completionSound): \"false\" is not valid, not used; the setting is unchanged\n"
              "• I/O Throttle (ioThrottleMB): 9223372036854775807 stored as 1024, the nearest allowed value");
    // The alert quotes values from the file, and plain text shows any markup in them as it stands.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(store().intValue(Keys::ioThrottleMB), 1024);
    EXPECT_EQ(child<QSlider>(*view, "ioThrottleSlider")->value(), 16);
    EXPECT_EQ(child<QLabel>(*view, "ioThrottleValue")->text(), "1024 MB/s");

    // The same alert in Chinese, for the next file.
    L10n::setCurrent(AppLanguage::chinese);
    // The pane uses its alert again for the next import, so the pointer found earlier stays good
    // and its text is that of the new file, in the language now in force.
    importFile(*view, writeFile("zh.json", R"({"verificationMode": "bogus-mode", "copyParallelism": 3})"));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text().remove(QChar(0x200B)),  // without the places a long line may break
              "已导入 1 项设置，其中 1 项已调整到允许范围；1 项无效，未使用\n\n"
              "• 数据校验（verificationMode）：\"bogus-mode\" 无效，未使用，保留原设置\n"
              "• 并行拷贝（copyParallelism）：3 已调整为 2（允许范围内）");
    // Closed here so that the last check can tell that the next import did not open it.
    alert->accept();

    // A file whose values are all taken is said in passing, with no alert.
    L10n::setCurrent(AppLanguage::english);
    said.clear();
    // 4.0 is a whole number and is taken as 4 without counting as adjusted, unlike the 4.5 refused
    // above.
    importFile(*view, writeFile("clean.json", R"({"copyParallelism": 4.0, "todayOnly": false})"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said.first().first().toString(), "Settings imported: 2 values");
    EXPECT_FALSE(alert->isVisible());
}

// Every setting × (a valid value, an invalid one, one out of range): after
// the import, the settings file on disk and the pane's own widgets show the
// same value, which is the file's value, the one brought into range, or the
// earlier one when the file's was refused.
TEST_F(SettingsViewTest, AfterEveryImportThePaneAndTheStoredFileAgree) {
    using Outcome = SettingsValues::Checked::Outcome;
    // One pane lives through all the rows, so each import also has to correct what the previous
    // row left in the widgets.
    auto view = makeView();
    // A default-constructed QJsonValue is JSON null.
    const QJsonValue null;
    // In the rows taken or adjusted, the earlier value differs from the expected one, so an import
    // that did nothing would fail. In the refused rows the expected value is the earlier one.
    const struct {
        const QString& key;
        QJsonValue earlier;  // stored before the import
        QJsonValue given;    // what the file holds
        Outcome outcome;
        QJsonValue stored;   // what the file on disk then holds
    } cases[] = {
        {Keys::verificationMode, "none", "quick", Outcome::taken, "quick"},
        {Keys::verificationMode, "none", "bogus-mode", Outcome::refused, "none"},
        {Keys::verificationMode, "quick", "FULL", Outcome::refused, "quick"},
        {Keys::checksumAlgorithm, "SHA-256", "MD5", Outcome::taken, "MD5"},
        {Keys::checksumAlgorithm, "SHA-256", "sha256", Outcome::refused, "SHA-256"},
        {Keys::autoEjectAfterCopy, false, true, Outcome::taken, true},
        {Keys::autoEjectAfterCopy, false, "yes", Outcome::refused, false},
        {Keys::autoEjectAfterCopy, true, 2, Outcome::refused, true},
        {Keys::copyParallelism, 2, 8, Outcome::taken, 8},
        {Keys::copyParallelism, 2, 1000, Outcome::adjusted, 8},
        {Keys::copyParallelism, 2, 0, Outcome::refused, 2},
        {Keys::copyParallelism, 2, "8", Outcome::refused, 2},
        {Keys::verifyParallelism, 1, 4, Outcome::taken, 4},
        {Keys::verifyParallelism, 1, 3, Outcome::adjusted, 2},
        {Keys::verifyParallelism, 1, 4.5, Outcome::refused, 1},
        {Keys::batchConcurrency, 1, 100, Outcome::adjusted, 8},
        {Keys::batchConcurrency, 1, -1, Outcome::refused, 1},
        {Keys::mediaOnlyCopy, false, 1, Outcome::taken, true},
        {Keys::mediaOnlyCopy, true, null, Outcome::refused, true},
        {Keys::todayOnly, true, false, Outcome::taken, false},
        {Keys::todayOnly, true, QJsonArray{true}, Outcome::refused, true},
        {Keys::keepParentDir, false, true, Outcome::taken, true},
        {Keys::keepParentDir, false, "true", Outcome::refused, false},
        {Keys::showNetworkVolumes, false, true, Outcome::taken, true},
        {Keys::showNetworkVolumes, false, QJsonObject{}, Outcome::refused, false},
        {Keys::completionSound, true, false, Outcome::taken, false},
        {Keys::completionSound, false, 2, Outcome::refused, false},
        {Keys::ioThrottleMB, 64, 256, Outcome::taken, 256},
        {Keys::ioThrottleMB, 64, 100, Outcome::adjusted, 128},
        {Keys::ioThrottleMB, 64, 5000, Outcome::adjusted, 1024},
        {Keys::ioThrottleMB, 64, -5, Outcome::refused, 64},
    };
    const QHash<QString, const char*> switches = {
        {Keys::autoEjectAfterCopy, "autoEjectSwitch"}, {Keys::mediaOnlyCopy, "mediaOnlySwitch"},
        {Keys::todayOnly, "todayOnlySwitch"},          {Keys::keepParentDir, "keepParentDirSwitch"},
        {Keys::showNetworkVolumes, "showNetworkSwitch"}, {Keys::completionSound, "completionSoundSwitch"},
    };
    // A key found in neither table and other than the throttle is checked through the scheme menu,
    // so a new switch or picker must be added to one of them.
    const QHash<QString, const char*> pickers = {{Keys::copyParallelism, "copyParallelismPicker"},
                                                 {Keys::verifyParallelism, "verifyParallelismPicker"},
                                                 {Keys::batchConcurrency, "batchConcurrencyPicker"}};
    for (const auto& c : cases) {
        // A JSON document holds an object or an array, so the bare value is wrapped in an array to
        // be printed.
        SCOPED_TRACE(c.key.toStdString() + " " + QJsonDocument(QJsonArray{c.given}).toJson(QJsonDocument::Compact).toStdString());
        // The algorithm shows in the pane only under full verification.
        SettingsValues::store(store(), Keys::verificationMode,
                              QJsonValue(c.key == Keys::checksumAlgorithm ? QStringLiteral("full") : QStringLiteral("none")));
        // This must follow the write of the mode above: in the rows about the mode itself it
        // replaces that value with the row's earlier one. The assertion makes sure that the
        // starting value is itself valid.
        ASSERT_TRUE(SettingsValues::store(store(), c.key, c.earlier));
        importFile(*view, writeFile("one.json", QJsonDocument(QJsonObject{{c.key, c.given}}).toJson()));

        // The file on disk, read afresh.
        SettingsStore onDisk(store().filePath());
        // A second store object on the same path does not see what the first holds in memory, so
        // the value is found just if it was written to disk by the time the import reported its
        // end.
        const QVariant stored = onDisk.value(c.key);
        EXPECT_EQ(QJsonValue::fromVariant(stored), c.stored);

        // The pane's widgets.
        if (switches.contains(c.key)) {
            EXPECT_EQ(child<QCheckBox>(*view, switches.value(c.key))->isChecked(), stored.toBool());
        } else if (pickers.contains(c.key)) {
            EXPECT_EQ(child<SegmentedPicker>(*view, pickers.value(c.key))->value(), stored.toInt());
        } else if (c.key == Keys::ioThrottleMB) {
            // No throttle row ends at 0, so the label is a number here and not "Unlimited".
            EXPECT_EQ(child<QLabel>(*view, "ioThrottleValue")->text(), QString::number(stored.toLongLong()) + " MB/s");
            // The stored results are multiples of 64 up to 1024, so the division is exact: 128 is
            // stop 2 and 1024 is stop 16.
            EXPECT_EQ(child<QSlider>(*view, "ioThrottleSlider")->value(), stored.toLongLong() / 64);
        } else {
            // The scheme depends on both keys, so it is worked out from the pair on disk,
            // including the key this row did not import.
            const VerifyScheme shown = VerifySchemes::current(onDisk.stringValue(Keys::verificationMode),
                                                              onDisk.stringValue(Keys::checksumAlgorithm));
            EXPECT_EQ(view->selectedScheme(), shown);
            EXPECT_EQ(schemeLabel(*view), VerifySchemes::label(shown));
            EXPECT_TRUE(view->schemeMenu()
                            ->findChild<QAction*>(QStringLiteral("scheme_") + VerifySchemes::rawValue(shown))
                            ->isChecked());
        }

        // The alert names the setting whenever its value was not taken as given.
        auto* alert = view->findChild<QMessageBox*>(QStringLiteral("settingsImportAlert"));
        // The alert is looked up anew in each row and may be null, as the first row is taken as
        // given and gives no reason to open one.
        const bool alerted = alert && alert->isVisible();
        EXPECT_EQ(alerted, c.outcome != Outcome::taken);
        if (alerted) {
            EXPECT_TRUE(alert->text().remove(QChar(0x200B)).contains(SettingsValues::title(c.key) + " (" + c.key + "): "))
                << alert->text().toStdString();
            // Left open, the alert would be counted against the next row, even one whose value is
            // taken as given.
            alert->accept();
        }
    }
}

// Files that are not settings files change nothing, and the ones that
// could hold a reader forever are refused without reading.
TEST_F(SettingsViewTest, HostileImportFilesChangeNothingAndNeverHoldTheWindow) {
    auto view = makeView();
    const QString fifo = home.filePath(QStringLiteral("pipe.json"));
    // Opening a pipe for reading blocks until someone writes to it, and nobody does here, so the
    // import has to find out what the path is before it opens it in the ordinary way.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // One byte over the limit. The text put in front is 21 characters long and replaces 21 spaces,
    // so the size stays the same, and since trailing spaces are allowed in JSON the content is
    // valid: the size is the one reason to refuse it.
    QByteArray oversize(SettingsTransfer::kMaxImportBytes + 1, ' ');
    oversize.replace(0, 21, R"({"ioThrottleMB": 64} )");
    // Besides the pipe, a device that never ends and the oversize file, these are valid JSON that
    // is no object, an empty file, text that is not JSON, a path with nothing there and a folder.
    const QString cases[] = {
        fifo,
        QStringLiteral("/dev/zero"),
        writeFile("big.json", oversize),
        writeFile("array.json", R"([{"ioThrottleMB": 64}])"),
        writeFile("empty.json", ""),
        writeFile("text.json", "ioThrottleMB = 64"),
        home.filePath(QStringLiteral("missing.json")),
        home.path(),
    };
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);
    for (const QString& path : cases) {
        said.clear();
        // A timed-out import returns the "<no answer>" marker, which is not empty, so this check
        // also fails when the window is held up.
        EXPECT_TRUE(importFile(*view, path).isEmpty()) << path.toStdString();
        EXPECT_TRUE(written().isEmpty()) << path.toStdString();
        // The window says that the file was refused, and why.
        ASSERT_EQ(said.size(), 1) << path.toStdString();
        EXPECT_TRUE(said.first().first().toString().startsWith("Settings not imported: ")) << path.toStdString();
    }
    said.clear();
    importFile(*view, fifo);
    EXPECT_EQ(said.first().first().toString(), "Settings not imported: not a regular file");
    QString why;
    // The reader gives the bare reason; the pane puts "Settings not imported: " in front of it.
    EXPECT_FALSE(SettingsTransfer::read(fifo, &why));
    EXPECT_EQ(why, "not a regular file");
    // Exactly at the limit still reads.
    EXPECT_TRUE(SettingsTransfer::read(writeFile("limit.json", QByteArray(SettingsTransfer::kMaxImportBytes, ' '))));
}

// A failed export leaves the file already there whole and says why in the log.
TEST_F(SettingsViewTest, AFailedExportLeavesTheEarlierFileWholeAndIsLogged) {
    auto view = makeView();
    const QString path = writeFile("settings.json", "earlier export");
    ScriptedFilePanel panel;
    panel.answer = path;
    QSignalSpy exported(view.get(), &SettingsView::exportFinished);
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);

    // A file-size limit makes the new file's write fail, also for root.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write beyond the file-size limit raises SIGXFSZ, which ends the process by default.
    // Ignored, it lets the write fail with an error instead, so it has to be set before the limit
    // is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit is lowered. The hard limit stays as it was, which lets the process raise
    // the soft one again afterwards without special rights.
    struct rlimit tiny = saved;
    tiny.rlim_cur = 300;  // below the export (about 370 bytes), above the log line
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The captured output goes to a temporary file, so the limit applies to the log line as well
    // and must leave room for it.
    testing::internal::CaptureStdout();
    QTest::mouseClick(child<QPushButton>(*view, "exportSettingsButton"), Qt::LeftButton);
    // The answer is kept and asserted later: an assertion that returned from here would leave the
    // limit, the ignored signal and the captured output in place for the tests that follow.
    const bool answered = exported.wait(5000);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    // Read after the limit is lifted, and before the assertions, so the capture is ended even if
    // one of them fails.
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(answered);
    EXPECT_FALSE(exported.first().first().toBool());
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().first().toString().startsWith("Export failed: ")) << said.first().first().toString().toStdString();
    EXPECT_EQ(readFile(path), QByteArray("earlier export"));
    EXPECT_NE(log.find("Export failed: " + path.toStdString()), std::string::npos) << log;
    // No temporary file is left behind.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"settings.json"});

    // With the limit gone the same pane exports again, which shows that the failure left it usable
    // and that the new file replaces the earlier text.
    exported.clear();
    QTest::mouseClick(child<QPushButton>(*view, "exportSettingsButton"), Qt::LeftButton);
    ASSERT_TRUE(exported.wait(30000));
    EXPECT_TRUE(exported.first().first().toBool());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object().size(), 12);
}

// ---- Backup folder, notification, feedback ----

TEST_F(SettingsViewTest, TheBackupSectionShowsClearsAndAsksForTheWindowsFolder) {
    {
        // This pane gets no callbacks from the window, so it must show the section as if no folder
        // were chosen and do nothing when asked for one.
        auto bare = makeView();
        bare->show();
        QTest::mouseClick(child<QPushButton>(*bare, "moreSettingsHeader"), Qt::LeftButton);
        EXPECT_TRUE(child<QPushButton>(*bare, "addBackupFolderButton")->isVisible());
        EXPECT_FALSE(child<QWidget>(*bare, "backupFolderCard")->isVisible());
        QTest::mouseClick(child<QPushButton>(*bare, "addBackupFolderButton"), Qt::LeftButton);  // nothing to call
    }
    // The callbacks below hold references to these two variables, so they are declared before the
    // pane and outlive it.
    std::optional<QString> folder = QStringLiteral("/srv/Backup/Day 1");
    int asked = 0;
    SettingsViewBindings bindings;
    bindings.backupURL = [&] { return folder; };
    bindings.setBackupURL = [&](const std::optional<QString>& url) { folder = url; };
    bindings.revealBackupPicker = [&] { ++asked; };
    auto view = makeView(bindings);
    view->show();
    QTest::mouseClick(child<QPushButton>(*view, "moreSettingsHeader"), Qt::LeftButton);
    EXPECT_TRUE(child<QWidget>(*view, "backupFolderCard")->isVisible());
    // The card shows the last part of the path: "/srv/Backup/Day 1" reads "Day 1".
    EXPECT_EQ(child<QLabel>(*view, "backupFolderName")->text(), "Day 1");
    EXPECT_FALSE(child<QPushButton>(*view, "addBackupFolderButton")->isVisible());
    QTest::mouseClick(child<QPushButton>(*view, "clearBackupFolderButton"), Qt::LeftButton);
    // Clearing passes an empty optional to the window's callback. The pane then shows the add
    // button again, with no event loop in between.
    EXPECT_FALSE(folder.has_value());
    EXPECT_TRUE(child<QPushButton>(*view, "addBackupFolderButton")->isVisible());
    QTest::mouseClick(child<QPushButton>(*view, "addBackupFolderButton"), Qt::LeftButton);
    // The pane does not choose a folder itself; it asks the window to, once per click.
    EXPECT_EQ(asked, 1);
}

TEST_F(SettingsViewTest, WithoutANotificationServiceTheTestButtonSaysSo) {
    // No connection of this name was opened, so Qt gives a disconnected one, and the test does not
    // depend on a desktop service. The notifier is declared before the pane and so outlives it.
    DesktopNotifier notifier(QDBusConnection(QStringLiteral("redoroz-no-bus")));
    auto view = makeView();
    view->setNotifier(&notifier);
    view->show();
    // A notification that cannot be delivered is reported by this signal, with its id as the first
    // argument.
    QSignalSpy dropped(&notifier, &DesktopNotifier::dropped);
    QTest::mouseClick(child<QPushButton>(*view, "moreSettingsHeader"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*view, "testNotificationButton"), Qt::LeftButton);
    ASSERT_TRUE(dropped.wait(30000));
    EXPECT_TRUE(dropped.first().first().toString().startsWith("test-"));
    auto* status = child<QLabel>(*view, "notificationStatus");
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), L10n::settingsNotificationUnavailable());
    // The sound switch is its own setting.
    QTest::mouseClick(child<QCheckBox>(*view, "completionSoundSwitch"), Qt::LeftButton);
    // The list holds this one key, so the test notification before it stored nothing.
    EXPECT_EQ(written(), QStringList{Keys::completionSound});
    EXPECT_FALSE(store().boolValue(Keys::completionSound, true));
}

TEST_F(SettingsViewTest, BothFeedbackButtonsOpenTheFeedbackForm) {
    int opened = 0;
    SettingsViewBindings bindings;
    // Both buttons share one callback, so two clicks on different buttons must count to 2.
    bindings.openFeedback = [&] { ++opened; };
    auto view = makeView(bindings);
    QTest::mouseClick(child<QPushButton>(*view, "reportBugButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*view, "featureSuggestionButton"), Qt::LeftButton);
    EXPECT_EQ(opened, 2);
}

}  // namespace
