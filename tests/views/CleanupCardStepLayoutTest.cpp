#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "views/cleanup/CleanupView.h"

#include "support/EventLoop.h"
#include "support/LayoutWalk.h"
#include "support/MountFixture.h"

#include <gtest/gtest.h>

namespace {

// A USB disk that is not removable (an external drive, not a camera card)
// beside a card with a camera tag, listed in the card step of a pane as
// narrow as the window's left column: the drive's kind, the card's tag and
// every other text of the rows are whole, in both languages.
TEST(CleanupCardStepLayout, AnExternalDriveAndATaggedCardShowWholeInANarrowPane) {
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        SCOPED_TRACE(language == AppLanguage::chinese ? "Chinese" : "English");
        MountFixture fx;
        fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-4/block/sdd"), QStringLiteral("sdd1"), QStringLiteral("8:49"),
                             false);
        const QString drive = fx.makeMountPoint(QStringLiteral("Backup Drive With A Long Name"));
        fx.addMount(drive, QStringLiteral("exfat"), QStringLiteral("/dev/sdd1"), QStringLiteral("8:49"));
        const QString card = fx.addCard(QStringLiteral("A001"), 0);
        fx.mountCard(card, 0);
        fx.writeTable();
        VolumeScanner scanner(fx.options());
        ASSERT_TRUE(waitUntil([&] { return scanner.volumes().size() == 2 && !scanner.isScanning(); }, 10000));
        CleanupView view(&scanner, nullptr);
        view.resize(290, 600);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return !view.findChildren<QWidget*>(QStringLiteral("volumeRow")).isEmpty(); }, 30000));
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();

        bool kindShown = false;
        for (QLabel* label : view.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == L10n::volumeKindExternalDrive()) kindShown = true;
        EXPECT_TRUE(kindShown);
        const QStringList faults = LayoutWalk::faults(&view);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    L10n::setCurrent(AppLanguage::english);
}

}  // namespace
