#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/DestinationPickerView.h"
#include "views/shared/ElidedLabel.h"

#include "support/EventLoop.h"
#include "support/MountPointCleanup.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QApplication>
#include <QDir>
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
    CardAndRealMounts(const VolumeInfo& card, const QString& volumesRoot) : m_card(card) {
        VolumeLayerOptions options;
        options.userVolumeRoots = {volumesRoot};
        options.udisks = nullptr;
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
    window.requestStartCopy();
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
    window.requestStartCopy();
    EXPECT_TRUE(window.state().showPreCopyConfirm());
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
