#include "app/ContentView.h"
#include "engine/EngineLog.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/DestinationPickerView.h"
#include "views/shared/ElidedLabel.h"

#include "support/EventLoop.h"
#include "support/StartInWindow.h"
#include "support/MountFixture.h"
#include "support/MountPoint.h"
#include "support/MountPointCleanup.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// One fixed card, and the real volume scanner over the system's mount table
// with a user-volume root of the test's own: its mount notices are the
// window's.
class CardAndRealMounts : public VolumeSource {
public:
    CardAndRealMounts(const VolumeInfo& card, const QString& volumesRoot, const QString& plainFolderRoot = {})
        : m_card(card) {
        VolumeLayerOptions options;
        options.userVolumeRoots = {volumesRoot};
        if (!plainFolderRoot.isEmpty()) {
            options.userVolumeRoots << plainFolderRoot;
            options.plainFolderRoots = {plainFolderRoot};
        }
        options.udisks = nullptr;
        // The machine's own shares are not the test's: only its own roots and
        // a GVfs folder of its own (never made) are looked at.
        options.gvfsFolder = volumesRoot + QStringLiteral("/.no-gvfs");
        options.kernelSharesAnywhere = false;
        options.factsTimeoutMs = 60000;  // the test's own mounts never hang; a loaded machine is only slow
        m_scanner = new VolumeScanner(options, this);
    }
    CardAndRealMounts(const VolumeInfo& card, const VolumeLayerOptions& options) : m_card(card) {
        m_scanner = new VolumeScanner(options, this);
    }
    QList<VolumeInfo> volumes() const override { return {m_card}; }
    void startMonitoring() override {}
    void stopMonitoring() override {}
    QObject* scannerObject() override { return m_scanner; }
    VolumeScanner* scanner() const { return m_scanner; }

private:
    VolumeInfo m_card;
    VolumeScanner* m_scanner;
};

QString engineLogText() {
    QString text;
    QDirIterator it(EngineLog().directory(), {QStringLiteral("*.log")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
}

bool mountDrive(const QString& mountPoint) {
    return ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64m") == 0;
}

// The destination's drive unmounted (its mount point left as a plain folder):
// the start bar says the drive is not connected and no way in opens the
// pre-copy sheet; mounted again, the copy is ready by itself.
TEST(DestinationDriveInWindow, AnUnmountedDestinationDriveRefusesTheStartUntilItIsMountedAgain) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs drive needs root";
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir dir;
    const QString volumes = dir.filePath("volumes");
    const QString mountPoint = volumes + "/shuttle";
    const QString footage = mountPoint + "/Footage";
    QDir().mkpath(mountPoint);
    const MountPointCleanup cleanup(mountPoint);
    if (!mountDrive(mountPoint)) GTEST_SKIP() << "cannot mount a tmpfs here";
    ASSERT_TRUE(QDir().mkpath(footage));

    const VolumeInfo card(dir.filePath("A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    auto source = std::make_unique<CardAndRealMounts>(card, volumes);
    VolumeScanner* scanner = source->scanner();
    ContentView window(std::make_unique<IdleEngine>(), std::move(source), nullptr);
    window.resize(1200, 640);
    window.show();
    ASSERT_TRUE(scanner->mountWatcher().start());
    window.state().setDestinationURL(footage);
    window.state().setBatchSelectedVolumes({card.id});

    auto* start = window.findChild<QWidget*>(QStringLiteral("copyStartButton"));
    auto* hint = window.findChild<ElidedLabel*>(QStringLiteral("copyPlaceholderHint"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(waitUntil([&] { return start->isVisible(); })) << hint->fullText().toStdString();
    EXPECT_TRUE(window.canStartCopy());

    ASSERT_EQ(::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH), 0);
    ASSERT_TRUE(QFileInfo(mountPoint).isDir());
    ASSERT_TRUE(waitUntil([&] { return hint->isVisible(); })) << "the start bar still offers the copy";
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(hint->fullText(), QStringLiteral("The destination drive is not connected: ") + footage);
    EXPECT_FALSE(window.canStartCopy());
    ASSERT_TRUE(startAndWaitForPlaceAnswer(window));
    EXPECT_FALSE(window.state().showPreCopyConfirm());
    auto* pane = window.findChild<DestinationPickerView*>();
    ASSERT_NE(pane, nullptr);
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(pane->model()->missingRequirementHint(), QString::fromUtf8("目标磁盘未连接：") + footage);
    L10n::setCurrent(AppLanguage::english);

    ASSERT_TRUE(mountDrive(mountPoint)) << "cannot mount the drive again";
    ASSERT_TRUE(QDir().mkpath(footage));
    ASSERT_TRUE(waitUntil([&] { return start->isVisible(); })) << hint->fullText().toStdString();
    EXPECT_TRUE(window.canStartCopy());
    ASSERT_TRUE(startAndWaitForPlaceAnswer(window));
    EXPECT_TRUE(window.state().showPreCopyConfirm());
    L10n::setCurrent(AppLanguage::system);
}

// The window that the tests below drive: one card, the real mount table.
struct DriveWindow {
    DriveWindow(const VolumeInfo& card, const QString& volumes, const QString& plainFolderRoot = {})
        : DriveWindow(card, std::make_unique<CardAndRealMounts>(card, volumes, plainFolderRoot)) {}
    DriveWindow(const VolumeInfo& card, std::unique_ptr<CardAndRealMounts> source) {
        scanner = source->scanner();
        window = std::make_unique<ContentView>(std::make_unique<IdleEngine>(), std::move(source), nullptr);
        window->resize(1200, 640);
        window->show();
        watching = scanner->mountWatcher().start();
        window->state().setBatchSelectedVolumes({card.id});
        start = window->findChild<QWidget*>(QStringLiteral("copyStartButton"));
        hint = window->findChild<ElidedLabel*>(QStringLiteral("copyPlaceholderHint"));
    }
    // The start bar offers the copy, or shows `refusal`.
    bool offers() { return waitUntil([&] { return start->isVisible(); }) && window->canStartCopy(); }
    bool refuses(const QString& refusal) {
        return waitUntil([&] { return hint->isVisible() && hint->fullText() == refusal; }) && !window->canStartCopy();
    }

    VolumeScanner* scanner = nullptr;
    std::unique_ptr<ContentView> window;
    bool watching = false;
    QWidget* start = nullptr;
    ElidedLabel* hint = nullptr;
};

// A drive mounted on a root that also holds plain folders (as /mnt) takes a
// copy, at the root itself; so does a plain folder of the disk beneath it;
// a share mounted outside every user root is held to its mount.
TEST(DestinationDriveInWindow, ADriveAtTheRootItselfAPlainFolderBelowItAndAShareElsewhereAreOfferedWhileThere) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs drive needs root";
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir dir;
    const QString root = dir.filePath("mnt");
    QDir().mkpath(root + "/archive");
    const VolumeInfo card(dir.filePath("A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    DriveWindow w(card, dir.filePath("volumes"), root);
    ASSERT_NE(w.start, nullptr);
    ASSERT_NE(w.hint, nullptr);
    ASSERT_TRUE(w.watching);

    w.window->state().setDestinationURL(root + "/archive");
    EXPECT_TRUE(w.offers()) << "a plain folder below the root: " << w.hint->fullText().toStdString();

    const MountPointCleanup cleanup(root);
    if (!mountDrive(root)) GTEST_SKIP() << "cannot mount a tmpfs here";
    ASSERT_TRUE(QDir().mkpath(root + "/Projects"));
    w.window->state().setDestinationURL(root + "/Projects");
    EXPECT_TRUE(w.offers()) << "a drive at the root itself: " << w.hint->fullText().toStdString();
    ASSERT_EQ(::umount2(QFile::encodeName(root).constData(), MNT_DETACH), 0);
    EXPECT_TRUE(w.refuses(QStringLiteral("The destination drive is not connected: ") + root + "/Projects"))
        << w.hint->fullText().toStdString();
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*w.window));
    EXPECT_FALSE(w.window->state().showPreCopyConfirm());

    if (!QFileInfo::exists("/dev/fuse") || !QFileInfo("/usr/bin/bindfs").isExecutable())
        GTEST_SKIP() << "needs /dev/fuse and bindfs for the share";
    const QString served = dir.filePath("served");
    const QString share = dir.filePath("home/nas");
    QDir().mkpath(served + "/Day1");
    QDir().mkpath(share);
    const MountPointCleanup shareCleanup(share);
    QProcess bindfs;
    bindfs.start("/usr/bin/bindfs", {served, share});
    if (!bindfs.waitForFinished(20000) || bindfs.exitCode() != 0 || !waitUntil([&] { return isMountPoint(share); }))
        GTEST_SKIP() << "bindfs did not mount here";
    w.window->state().setDestinationURL(share + "/Day1");
    EXPECT_TRUE(w.offers()) << "a share: " << w.hint->fullText().toStdString();
    ASSERT_EQ(::umount2(QFile::encodeName(share).constData(), MNT_DETACH), 0);
    EXPECT_TRUE(w.refuses(QStringLiteral("The destination share is not connected: ") + share + "/Day1"))
        << w.hint->fullText().toStdString();
    L10n::setCurrent(AppLanguage::system);
}

// A folder chosen as the destination (a plain folder under /mnt, a folder in
// the home folder outside every drive root, a folder on a drive), and a
// drive mounted over it since: the start bar says that the folder chosen is
// covered, naming the drive, in either language, and no way in opens the
// sheet; with the drive gone, the folder is offered again.
TEST(DestinationDriveInWindow, AFolderThatADriveIsMountedOverIsNamedAsCoveredBeforeTheSheet) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs drive needs root";
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir dir;
    const QString root = dir.filePath("mnt");
    const QString volumes = dir.filePath("volumes");
    const QString shuttle = volumes + "/shuttle";
    QDir().mkpath(shuttle);
    const MountPointCleanup shuttleCleanup(shuttle);
    if (!mountDrive(shuttle)) GTEST_SKIP() << "cannot mount a tmpfs here";
    const VolumeInfo card(dir.filePath("A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    DriveWindow w(card, volumes, root);
    ASSERT_NE(w.start, nullptr);
    ASSERT_NE(w.hint, nullptr);
    ASSERT_TRUE(w.watching);
    const struct {
        const char* what;
        QString folder;
    } cases[] = {
        {"a plain folder under /mnt", root + "/archive"},
        {"a folder in the home folder", dir.filePath("home/ana/Footage")},
        {"a folder on a drive", shuttle + "/Footage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = c.folder;
        QDir().mkpath(folder);
        w.window->state().setDestinationURL(folder);
        EXPECT_TRUE(w.offers()) << "the folder chosen: " << w.hint->fullText().toStdString();

        const MountPointCleanup cleanup(folder);
        if (!mountDrive(folder)) GTEST_SKIP() << "cannot mount a tmpfs here";
        EXPECT_TRUE(w.refuses(QStringLiteral("A drive has been mounted over the destination folder since it was "
                                             "chosen (tmpfs at ") +
                              folder + QStringLiteral("): ") + folder))
            << w.hint->fullText().toStdString();
        ASSERT_TRUE(startAndWaitForPlaceAnswer(*w.window));
        EXPECT_FALSE(w.window->state().showPreCopyConfirm());
        auto* pane = w.window->findChild<DestinationPickerView*>();
        ASSERT_NE(pane, nullptr);
        L10n::setCurrent(AppLanguage::chinese);
        EXPECT_EQ(pane->model()->missingRequirementHint(),
                  QString::fromUtf8("目标文件夹选择之后，另一块磁盘挂载在了它上面（tmpfs，挂载于 ") + folder +
                      QString::fromUtf8("）：") + folder);
        L10n::setCurrent(AppLanguage::english);

        ASSERT_EQ(::umount2(QFile::encodeName(folder).constData(), MNT_DETACH), 0);
        EXPECT_TRUE(w.offers()) << "the folder again: " << w.hint->fullText().toStdString();

        // A small drive mounted over it while the sheet is open: confirmed,
        // the copy is refused as covered, naming the drive, never for that
        // drive's room.
        ASSERT_TRUE(startAndWaitForPlaceAnswer(*w.window));
        ASSERT_NE(w.window->preCopyConfirmView(), nullptr);
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=1m"), 0);
        auto* confirm = w.window->preCopyConfirmView()->findChild<QPushButton*>(QStringLiteral("confirmStartButton"));
        ASSERT_NE(confirm, nullptr);
        confirm->click();
        ASSERT_TRUE(waitUntil([&] { return w.window->state().copyErrorMessage().has_value(); }, 30000));
        EXPECT_EQ(w.window->state().copyErrorMessage()->toStdString(),
                  ("A001: " + OutcomeTexts::destinationCoveredByDrive(folder, "tmpfs", folder)).toStdString());
        EXPECT_FALSE(w.window->state().isCopying());
        ASSERT_NE(w.window->errorAlert(), nullptr);
        w.window->errorAlert()->buttons().first()->click();
        ASSERT_TRUE(waitUntil([&] { return !w.window->state().copyErrorMessage().has_value(); }, 30000));
        ASSERT_EQ(::umount2(QFile::encodeName(folder).constData(), MNT_DETACH), 0);
    }
    L10n::setCurrent(AppLanguage::system);
}

// A destination or backup on the card being copied is not offered, nor taken
// through a link: the copy would be compared with the card itself.
TEST(DestinationDriveInWindow, ADestinationOrBackupOnTheCardIsNotOfferedNorTakenThroughALink) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a card's tmpfs needs root";
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir dir;
    const QString cardRoot = dir.filePath("volumes/A001");
    QDir().mkpath(cardRoot);
    const MountPointCleanup cleanup(cardRoot);
    if (!mountDrive(cardRoot)) GTEST_SKIP() << "cannot mount a tmpfs here";
    QDir().mkpath(cardRoot + "/BACKUP");
    QDir().mkpath(dir.filePath("Footage"));
    const VolumeInfo card(cardRoot, QStringLiteral("A001"), 1'000, 500, true, true, false, QStringLiteral("exfat"),
                          std::nullopt);
    DriveWindow w(card, dir.filePath("volumes"));
    ASSERT_NE(w.start, nullptr);
    ASSERT_NE(w.hint, nullptr);

    w.window->state().setDestinationURL(cardRoot + "/BACKUP");
    EXPECT_TRUE(w.refuses(QStringLiteral("The destination is on the card being copied: ") + cardRoot + "/BACKUP"))
        << w.hint->fullText().toStdString();
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*w.window));
    EXPECT_FALSE(w.window->state().showPreCopyConfirm());
    auto* pane = w.window->findChild<DestinationPickerView*>();
    ASSERT_NE(pane, nullptr);
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(pane->model()->missingRequirementHint(), QString::fromUtf8("目标文件夹位于正在拷贝的卡上：") + cardRoot + "/BACKUP");
    L10n::setCurrent(AppLanguage::english);

    w.window->state().setDestinationURL(dir.filePath("Footage"));
    w.window->state().setBackupURL(cardRoot + "/BACKUP");
    EXPECT_TRUE(w.refuses(QStringLiteral("The backup destination is on the card being copied: ") + cardRoot + "/BACKUP"))
        << w.hint->fullText().toStdString();
    w.window->state().setBackupURL(dir.filePath("Backup"));
    EXPECT_TRUE(w.offers()) << w.hint->fullText().toStdString();

    // Reached through a link into the card, the mount table cannot tell, so
    // the start bar offers the copy; the start asks the place rules of the
    // folder as the copy would open it and refuses it as on the card before
    // the sheet opens, never for the card's room. The check before the copy
    // says the same, and every refusal names the card and leaves its line in
    // the engine's log.
    const QString linked = dir.filePath("Linked");
    ASSERT_TRUE(QFile::link(cardRoot + "/BACKUP", linked));
    // A destination whose card folder (the folder the copy fills) leads onto the card.
    const QString holdsLink = dir.filePath("Footage2");
    QDir().mkpath(holdsLink);
    ASSERT_TRUE(QFile::link(cardRoot, holdsLink + "/A001"));
    // A link's refusal names where it leads as well as the link.
    const auto leadsTo = [](const QString& link) { return QFileInfo(link).canonicalFilePath(); };
    ASSERT_EQ(leadsTo(linked), QFileInfo(cardRoot + "/BACKUP").canonicalFilePath());
    const struct {
        const char* what;
        QString destination;
        std::optional<QString> backup;
        QString refusal;
        bool checkedBeforeTheCopyToo;
    } cases[] = {
        {"the destination", linked, std::nullopt, OutcomeTexts::destinationOnCard(linked + " → " + leadsTo(linked)),
         true},
        {"the backup", dir.filePath("Footage"), linked,
         OutcomeTexts::backupRefused(OutcomeTexts::backupOnCard(linked + " → " + leadsTo(linked))), true},
        {"the card's folder in the destination", holdsLink, std::nullopt,
         OutcomeTexts::destinationOnCard(holdsLink + "/A001 → " + leadsTo(holdsLink + "/A001")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.window->state().setDestinationURL(c.destination);
        w.window->state().setBackupURL(c.backup);
        ASSERT_TRUE(w.offers()) << w.hint->fullText().toStdString();
        const QString named = QStringLiteral("A001: ") + c.refusal;
        ASSERT_TRUE(startAndWaitForPlaceAnswer(*w.window));
        EXPECT_FALSE(w.window->state().showPreCopyConfirm()) << "the sheet opened";
        ASSERT_TRUE(w.window->state().copyErrorMessage().has_value());
        EXPECT_EQ(w.window->state().copyErrorMessage()->toStdString(), named.toStdString());
        EXPECT_TRUE(engineLogText().contains(c.refusal.section('\n', 0, 0))) << engineLogText().toStdString();
        ASSERT_NE(w.window->errorAlert(), nullptr);
        w.window->errorAlert()->buttons().first()->click();
        ASSERT_TRUE(waitUntil([&] { return !w.window->state().copyErrorMessage().has_value(); }, 30000));
        if (!c.checkedBeforeTheCopyToo) continue;
        ASSERT_TRUE(w.window->startBatchCopy(c.destination));
        ASSERT_TRUE(waitUntil([&] { return w.window->state().copyErrorMessage().has_value(); }, 30000));
        EXPECT_EQ(w.window->state().copyErrorMessage()->toStdString(), named.toStdString());
        EXPECT_FALSE(w.window->state().isCopying());
        ASSERT_NE(w.window->errorAlert(), nullptr);
        w.window->errorAlert()->buttons().first()->click();
        ASSERT_TRUE(waitUntil([&] { return !w.window->state().copyErrorMessage().has_value(); }, 30000));
    }
    L10n::setCurrent(AppLanguage::system);
}

// The drive chosen taken off its mount point and another drive mounted
// there: the sidebar shows a drive, so the start bar says it is another one
// than the one chosen, in either language, not that none is connected; no
// way in opens the sheet, and the check before the copy, asked all the same,
// says the same.
TEST(DestinationDriveInWindow, AnotherDriveAtTheChosenMountPointIsNamedAsAnotherDrive) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting drives needs root";
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir dir;
    const QString volumes = dir.filePath("volumes");
    const QString mountPoint = volumes + "/shuttle";
    const QString footage = mountPoint + "/Footage";
    QDir().mkpath(mountPoint);
    const MountPointCleanup cleanup(mountPoint);
    if (!mountDrive(mountPoint)) GTEST_SKIP() << "cannot mount a tmpfs here";
    ASSERT_TRUE(QDir().mkpath(footage));
    const VolumeInfo card(dir.filePath("A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    DriveWindow w(card, volumes);
    ASSERT_NE(w.start, nullptr);
    ASSERT_NE(w.hint, nullptr);
    ASSERT_TRUE(w.watching);
    w.window->state().setDestinationURL(footage);
    EXPECT_TRUE(w.offers()) << w.hint->fullText().toStdString();

    // Another drive, of another kind, at the same mount point.
    ASSERT_EQ(::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH), 0);
    if (::mount("ramfs", QFile::encodeName(mountPoint).constData(), "ramfs", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount a ramfs here";
    ASSERT_TRUE(QDir().mkpath(footage));
    EXPECT_TRUE(w.refuses(QStringLiteral("Another drive is mounted at ") + mountPoint +
                          QStringLiteral(" (not the one chosen): ") + footage))
        << w.hint->fullText().toStdString();
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*w.window));
    EXPECT_FALSE(w.window->state().showPreCopyConfirm());
    auto* pane = w.window->findChild<DestinationPickerView*>();
    ASSERT_NE(pane, nullptr);
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(pane->model()->missingRequirementHint(),
              mountPoint + QString::fromUtf8(" 处挂载的是另一块磁盘（不是所选的那块）：") + footage);
    L10n::setCurrent(AppLanguage::english);

    // The check before the copy says which too.
    ASSERT_TRUE(w.window->startBatchCopy(footage));
    ASSERT_TRUE(waitUntil([&] { return w.window->state().copyErrorMessage().has_value(); }, 30000));
    EXPECT_EQ(w.window->state().copyErrorMessage()->toStdString(),
              ("A001: " + OutcomeTexts::destinationAnotherDrive(footage, mountPoint)).toStdString());
    EXPECT_TRUE(engineLogText().contains(QStringLiteral("A001 → ") + footage)) << engineLogText().toStdString();
    L10n::setCurrent(AppLanguage::system);
}

// A GVfs share unmounted (gio mount -u) leaves the GVfs mount in place and
// takes its folder away: the destination on it is not offered, and no sheet
// opens, until the share is back.
TEST(DestinationDriveInWindow, AGvfsShareUnmountedIsNotConnectedBeforeTheSheet) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    MountFixture fx;
    const QString gvfs = fx.root() + QStringLiteral("/run/user/1000/gvfs");
    const QString share = gvfs + QStringLiteral("/smb-share:server=nas.local,share=footage");
    QDir().mkpath(share + "/Day1");
    fx.addMount(gvfs, QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("gvfsd-fuse"));
    VolumeLayerOptions options = fx.options();
    options.gvfsPollMs = 100;
    const VolumeInfo card(fx.root() + "/A001", QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    DriveWindow w(card, std::make_unique<CardAndRealMounts>(card, options));
    ASSERT_NE(w.start, nullptr);
    ASSERT_NE(w.hint, nullptr);
    ASSERT_TRUE(w.watching);
    QSignalSpy listed(&w.scanner->mountWatcher(), &MountWatcher::gvfsListed);
    ASSERT_TRUE(listed.wait(10000));

    w.window->state().setDestinationURL(share + "/Day1");
    EXPECT_TRUE(w.offers()) << w.hint->fullText().toStdString();
    ASSERT_TRUE(QDir(share).removeRecursively());
    // Named as the user knows the share, never by its GVfs folder.
    EXPECT_TRUE(w.refuses(QStringLiteral("The destination share is not connected: footage/Day1 on nas.local")))
        << w.hint->fullText().toStdString();
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*w.window));
    EXPECT_FALSE(w.window->state().showPreCopyConfirm());
    ASSERT_TRUE(QDir().mkpath(share + "/Day1"));
    EXPECT_TRUE(w.offers()) << w.hint->fullText().toStdString();

    // Refused for its room, the share goes by its share and server in the
    // alert and in the engine's log.
    w.window->setCapacityProbe([](const QString&) { return std::optional<qint64>(1'000); });
    ASSERT_TRUE(w.window->startBatchCopy(share + "/Day1"));
    ASSERT_TRUE(waitUntil([&] { return w.window->errorAlert() && w.window->errorAlert()->isVisible(); }, 30000));
    // The alert may break a long path where it marks a place to (U+200B).
    const QString alert = w.window->errorAlert()->text().remove(QChar(0x200B));
    EXPECT_TRUE(alert.startsWith(QStringLiteral("A001: Destination disk space insufficient; nothing was written")))
        << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("Path: footage/Day1 on nas.local\n"))) << alert.toStdString();
    EXPECT_FALSE(alert.contains(gvfs)) << alert.toStdString();
    EXPECT_TRUE(engineLogText().contains(QStringLiteral("A001 → footage/Day1 on nas.local: ")))
        << engineLogText().toStdString();
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
