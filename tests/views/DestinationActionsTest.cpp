#include "views/destpicker/DestinationActions.h"
#include "views/destpicker/DestinationPickerModel.h"

#include "l10n/L10n.h"
#include "model/PresetNames.h"
#include "platform/DestinationDrive.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/FakePickerWindow.h"
#include "support/MountFixture.h"
#include "support/ScriptedFolderChooser.h"
#include "support/TempHome.h"

#include <QFileDialog>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

class DestinationActionsTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    // Lets the completions queued by the panels run, and the share probes
    // they start on workers answer.
    static void settle() { waitUntil([] { return false; }, 100); }

    TempHome home;
    FakePickerWindow window;
    QWidget host;
    DestinationPickerModel model{window.bindings(), SettingsStore::standard()};
    DestinationActions actions{&model, &host};
    ScriptedFolderChooser chooser;
};

TEST_F(DestinationActionsTest, RootChooserOpensWhereItShouldAndItsAnswerLandsAfterThePanelClosed) {
    actions.pickDestinationFolder();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].prompt, "Select Destination Folder");
    EXPECT_EQ(chooser.requests[0].message, L10n::volPickerSelectCopyDestDir());
    // The first time in the home folder: left to itself the panel would open
    // in the working folder, "/" for an application the desktop started.
    EXPECT_EQ(chooser.requests[0].startFolder, QDir::homePath());

    ASSERT_TRUE(chooser.answer(QStringLiteral("/srv/Shoot")));
    // Applied on a later turn of the event loop, never inside the panel's close.
    EXPECT_FALSE(window.destination.has_value());
    settle();
    EXPECT_EQ(window.destination, QStringLiteral("/srv/Shoot"));
    ASSERT_TRUE(waitUntil([&] { return model.presets().size() == 1; }));
    EXPECT_EQ(model.presets()[0].name, "Shoot");
    EXPECT_TRUE(model.presets()[0].isDefault);
    EXPECT_EQ(DestinationPreset::loadAll(), model.presets());

    // Next time it opens in the destination; the same folder adds nothing,
    // a folder differing in letter case is a new, non-default preset.
    actions.pickDestinationFolder();
    EXPECT_EQ(chooser.requests[1].startFolder, QStringLiteral("/srv/Shoot"));
    chooser.answer(QStringLiteral("/srv/Shoot"));
    settle();
    EXPECT_EQ(model.presets().size(), 1);
    actions.pickDestinationFolder();
    chooser.answer(QStringLiteral("/srv/shoot"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return model.presets().size() == 2; }));
    EXPECT_FALSE(model.presets()[1].isDefault);
    EXPECT_EQ(window.destination, QStringLiteral("/srv/shoot"));

    // With the destination cleared since, in the folder last chosen there; a
    // cancelled panel leaves that as it was.
    window.destination.reset();
    actions.pickDestinationFolder();
    EXPECT_EQ(chooser.requests[3].startFolder, QStringLiteral("/srv/shoot"));
    ASSERT_TRUE(chooser.cancel());
    settle();
    EXPECT_FALSE(window.destination.has_value());
    actions.pickDestinationFolder();
    EXPECT_EQ(chooser.requests[4].startFolder, QStringLiteral("/srv/shoot"));
}

TEST_F(DestinationActionsTest, AFolderOnAFileManagerShareIsSavedWithItsShareName) {
    // A share the file manager mounted: the folder and its server are read
    // from its place; no command runs. The share's own folder and a folder
    // in it are both named by the share and store the share's server.
    L10n::setCurrent(AppLanguage::english);
    const QString share = home.filePath(QStringLiteral("run/gvfs/smb-share:port=4455,server=NAS,share=Media,user=root"));
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/s2a")));
    actions.pickDestinationFolder();
    chooser.answer(share);
    ASSERT_TRUE(waitUntil([&] { return model.presets().size() == 1; }));
    EXPECT_EQ(model.presets()[0].serverHost, QStringLiteral("nas"));
    EXPECT_EQ(model.presets()[0].serverIP, QStringLiteral("NAS"));
    // Stored under the folder's own name, shown by the share's in the language in force.
    EXPECT_EQ(model.presets()[0].name, QStringLiteral("smb-share:port=4455,server=NAS,share=Media,user=root"));
    EXPECT_EQ(PresetNames::shown(model.presets()[0], model.presets()), QStringLiteral("Media on NAS"));

    actions.pickDestinationFolder();
    chooser.answer(share + QStringLiteral("/s2a"));
    ASSERT_TRUE(waitUntil([&] { return model.presets().size() == 2; }));
    EXPECT_EQ(model.presets()[1].serverHost, QStringLiteral("nas"));
    EXPECT_EQ(model.presets()[1].serverIP, QStringLiteral("NAS"));
    EXPECT_EQ(model.presets()[1].name, QStringLiteral("s2a"));
    EXPECT_EQ(PresetNames::shown(model.presets()[1], model.presets()), QStringLiteral("Media/s2a on NAS"));
    EXPECT_EQ(DestinationPreset::loadAll(), model.presets());
    L10n::setCurrent(AppLanguage::system);
}

TEST_F(DestinationActionsTest, CancelledChooserChangesNothing) {
    window.destination = QStringLiteral("/srv/Old");
    actions.pickDestinationFolder();
    chooser.cancel();
    settle();
    EXPECT_EQ(window.destination, QStringLiteral("/srv/Old"));
    EXPECT_TRUE(model.presets().isEmpty());
    EXPECT_TRUE(DestinationPreset::loadAll().isEmpty());
}

TEST_F(DestinationActionsTest, ChipClickAssignsSelectedCardsOnlyInABatch) {
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), other = QUuid::createUuid();
    const DestinationPreset raid(QStringLiteral("Raid"), QStringLiteral("/srv/raid"));
    window.cardDestinations = {{a, QStringLiteral("/srv/elsewhere")}, {other, QStringLiteral("/srv/kept")}};

    window.selected = {a};
    actions.clickPreset(raid);
    EXPECT_EQ(window.destination, QStringLiteral("/srv/raid"));
    EXPECT_EQ(window.cardDestinations.value(a), QStringLiteral("/srv/elsewhere"));

    window.selected = {a, b};
    actions.clickPreset(raid);
    EXPECT_EQ(window.cardDestinations.value(a), QStringLiteral("/srv/raid"));
    EXPECT_EQ(window.cardDestinations.value(b), QStringLiteral("/srv/raid"));
    EXPECT_EQ(window.cardDestinations.value(other), QStringLiteral("/srv/kept"));
    // A click stores nothing.
    EXPECT_TRUE(DestinationPreset::loadAll().isEmpty());
}

TEST_F(DestinationActionsTest, DeletingAPresetDropsItsDestinationsAndSaves) {
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const DestinationPreset raid(QStringLiteral("Raid"), QStringLiteral("/srv/raid"), {}, {}, true);
    const DestinationPreset nas(QStringLiteral("Nas"), QStringLiteral("/srv/nas"));
    model.setPresets({raid, nas});
    window.destination = QStringLiteral("/srv/raid");
    window.cardDestinations = {{a, QStringLiteral("/srv/raid")}, {b, QStringLiteral("/srv/nas")}};

    actions.deletePreset(nas);
    EXPECT_EQ(window.destination, QStringLiteral("/srv/raid"));
    EXPECT_EQ(window.cardDestinations, (QHash<QUuid, QString>{{a, QStringLiteral("/srv/raid")}}));

    actions.deletePreset(raid);
    EXPECT_FALSE(window.destination.has_value());
    EXPECT_TRUE(window.cardDestinations.isEmpty());
    EXPECT_TRUE(model.presets().isEmpty());
    EXPECT_TRUE(DestinationPreset::loadAll().isEmpty());
}

TEST_F(DestinationActionsTest, ModifyPathMovesThePresetAndWhatPointedAtItUnlessItWasDeletedMeanwhile) {
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const DestinationPreset raid(QStringLiteral("My Raid"), QStringLiteral("/srv/raid"), QStringLiteral("raid"),
                                 QStringLiteral("nas"), true);
    model.setPresets({raid});
    window.destination = QStringLiteral("/srv/raid");
    window.cardDestinations = {{a, QStringLiteral("/srv/raid")}, {b, QStringLiteral("/srv/raid/sub")}};

    actions.changePresetPath(raid);
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].startFolder, QStringLiteral("/srv/raid"));
    EXPECT_EQ(chooser.requests[0].prompt, "Select New Path");
    EXPECT_EQ(chooser.requests[0].message, L10n::volPickerSelectNewPathMsg(QStringLiteral("My Raid")));
    chooser.answer(home.path());
    ASSERT_TRUE(waitUntil([&] { return model.presets().size() == 1 && model.presets()[0].path == home.path(); }));
    const DestinationPreset moved = model.presets()[0];
    EXPECT_EQ(moved.id, raid.id);
    EXPECT_EQ(moved.path, home.path());
    EXPECT_EQ(moved.name, QFileInfo(home.path()).fileName());
    // A local folder carries no share details; the default flag stays.
    EXPECT_EQ(moved.serverHost, QString());
    EXPECT_EQ(moved.serverIP, QString());
    EXPECT_TRUE(moved.isDefault);
    EXPECT_EQ(window.destination, home.path());
    EXPECT_EQ(window.cardDestinations.value(a), home.path());
    EXPECT_EQ(window.cardDestinations.value(b), QStringLiteral("/srv/raid/sub"));
    EXPECT_EQ(DestinationPreset::loadAll(), model.presets());

    // Deleted while its panel was open: the answer changes nothing.
    actions.changePresetPath(moved);
    actions.deletePreset(moved);
    window.destination = home.path();
    chooser.answer(QStringLiteral("/srv/new"));
    settle();
    EXPECT_TRUE(model.presets().isEmpty());
    EXPECT_EQ(window.destination, home.path());
}

TEST_F(DestinationActionsTest, AHungShareProbeLeavesTheWindowResponsiveAndALateAnswerForAReplacedPathIsDropped) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<int> hung{0};
        std::atomic<bool> onGuiThread{false};
        std::atomic<bool> returned{false};
        void release() {
            std::lock_guard lock(mutex);
            open = true;
            opened.notify_all();
        }
    };
    auto gate = std::make_shared<Gate>();
    const QString dead = QStringLiteral("/mnt/dead-share");
    QThread* const gui = QThread::currentThread();
    actions.setSmbProbe([gate, dead, gui](const QString& path) -> std::optional<QString> {
        if (QThread::currentThread() == gui) gate->onGuiThread = true;
        if (path != dead) return std::nullopt;
        ++gate->hung;
        // Bounded, so that a probe run on the GUI thread fails the test
        // rather than hanging it.
        std::unique_lock lock(gate->mutex);
        gate->opened.wait_for(lock, std::chrono::seconds(10), [&] { return gate->open; });
        gate->returned = true;
        return QStringLiteral("nas");
    });
    const DestinationPreset raid(QStringLiteral("Raid"), QStringLiteral("/srv/raid"), QString(), QString(), true);
    model.setPresets({raid});
    window.destination = raid.path;

    // Moved to a folder on a share that hangs: the window keeps running and
    // nothing changes yet.
    actions.changePresetPath(raid);
    ASSERT_TRUE(chooser.answer(dead));
    ASSERT_TRUE(waitUntil([&] { return gate->hung == 1; }, 30000));
    bool timerRan = false;
    QTimer::singleShot(10, &host, [&] { timerRan = true; });
    ASSERT_TRUE(waitUntil([&] { return timerRan; }, 30000));
    EXPECT_FALSE(gate->onGuiThread);
    EXPECT_EQ(model.presets().at(0).path, raid.path);
    EXPECT_EQ(window.destination, raid.path);

    // The user gives it a local folder instead, and a new folder becomes a
    // preset, while the share still hangs.
    actions.changePresetPath(raid);
    ASSERT_TRUE(chooser.answer(home.path()));
    ASSERT_TRUE(waitUntil([&] { return model.presets().at(0).path == home.path(); }, 30000));
    EXPECT_EQ(window.destination, home.path());
    actions.autoAddPresetIfNew(QStringLiteral("/srv/local"));
    ASSERT_TRUE(waitUntil([&] { return model.presets().size() == 2; }, 30000));
    EXPECT_EQ(model.presets().at(1).path, QStringLiteral("/srv/local"));

    // The hung answer, when it finally comes, is for a path nobody asks for.
    gate->release();
    ASSERT_TRUE(waitUntil([&] { return gate->returned.load(); }, 30000));
    settle();
    EXPECT_FALSE(gate->onGuiThread);
    EXPECT_EQ(model.presets().at(0).path, home.path());
    EXPECT_TRUE(model.presets().at(0).serverIP.isEmpty());
    EXPECT_EQ(window.destination, home.path());
    EXPECT_EQ(DestinationPreset::loadAll(), model.presets());
}

TEST_F(DestinationActionsTest, TheRealPanelAsksForOneFolderWithoutBlocking) {
    FolderChooser::setShared(nullptr);
    std::optional<std::optional<QString>> result;
    FolderRequest request{QStringLiteral("probeDialog"), QStringLiteral("Pick"), QStringLiteral("Where"),
                          home.path()};
    FolderChooser::shared().choose(&host, request, [&](const std::optional<QString>& folder) { result = folder; });
    auto* dialog = host.findChild<QFileDialog*>(QStringLiteral("probeDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Pick");
    EXPECT_EQ(dialog->windowTitle(), "Where");
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(home.path()).absolutePath());
    EXPECT_FALSE(result.has_value());
    dialog->reject();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    FolderChooser::setShared(&chooser);
}

// A preset's folder chosen anew in the chooser while another drive is
// mounted where the preset's was (a drive formatted again): the preset is
// stored with the drive it is on now, and its old drive no longer holds it.
TEST_F(DestinationActionsTest, AFolderChosenAgainStoresThePresetWithTheDriveItIsOnNow) {
    MountFixture fx;
    fx.addMount(QStringLiteral("/mnt"), QStringLiteral("ext4"), QStringLiteral("/dev/sdc1"), QStringLiteral("8:33"));
    model.setDriveLayout(fx.mountInfoPath(), DriveRoots{{QStringLiteral("/mnt")}, {QStringLiteral("/mnt")}});
    DestinationPreset preset(QStringLiteral("Projects"),
                             QStringLiteral("/mnt/Projects-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    preset.mount = {QStringLiteral("/mnt"), QStringLiteral("ext4"), QStringLiteral("/dev/sdb1"), QString(), QString()};
    DestinationPreset::saveAll({preset});
    model.reloadPresets();
    window.destination = preset.path;
    EXPECT_EQ(model.destinationWithoutItsDrive(), preset.path) << "held to the drive it was stored with";

    actions.pickDestinationFolder();
    ASSERT_TRUE(chooser.answer(preset.path));
    settle();
    EXPECT_EQ(model.destinationWithoutItsDrive(), QString());
    ASSERT_EQ(DestinationPreset::loadAll().size(), 1);
    EXPECT_EQ(DestinationPreset::loadAll().first().mount.source, QStringLiteral("/dev/sdc1"));
    EXPECT_EQ(model.presets(), DestinationPreset::loadAll());
}

}  // namespace
