/*
 * Runs the card picker view on a real VolumeScanner that reads a fake mount table and real files
 * in temporary folders. Each test lays out its mounts and files, writes the table, builds the
 * scanner, waits until the volumes are listed, and then puts a view on top through
 * ScannerCardSource. The selection, folders and remarks live in local variables that the view
 * reads and writes through lambdas, so a test can look at either side. Results arrive
 * asynchronously, so the tests poll with waitUntil before they check labels. The language is
 * global and is set before a view is built.
 */
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cardpicker/CardRowView.h"
#include "views/cardpicker/ScannerCardSource.h"
#include "platform/VolumeLayerOptions.h"

#include "support/EventLoop.h"
#include "support/HungPaths.h"
#include "support/MountFixture.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The real scanner over a fake mount table: two cards are selected, one gets
// its own folder and one a remark, and all of it survives a mount change.
TEST(CardPickerScanner, BatchChoicesSurviveARescanOfTheRealScanner) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    MountFixture fx;
    // The device number ties a partition to its mount, so the same string must be passed to
    // addMount below. Linux gives each SCSI disk 16 minor numbers: sdb1 is 16 + 1 = 17 and sdc1 is
    // 32 + 1 = 33.
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-1/host6/target6:0:0/6:0:0:0/block/sdb"),
                         QStringLiteral("sdb1"), QStringLiteral("8:17"), true);
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-2/host7/target7:0:0/7:0:0:0/block/sdc"),
                         QStringLiteral("sdc1"), QStringLiteral("8:33"), true);
    fx.addMount(fx.makeMountPoint(QStringLiteral("A001")), QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"),
                QStringLiteral("8:17"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("B001")), QStringLiteral("exfat"), QStringLiteral("/dev/sdc1"),
                QStringLiteral("8:33"));
    // Written before the scanner is built, so that its first scan finds both cards.
    fx.writeTable();
    VolumeScanner scanner(fx.options());
    ASSERT_TRUE(waitUntil([&] { return scanner.volumes().size() == 2 && !scanner.isScanning(); }));
    // The ids are taken by list position, so the checks below follow ids and not card names.
    const QUuid a = scanner.volumes().at(0).id;
    const QUuid b = scanner.volumes().at(1).id;

    // The lambdas capture these by reference. They are declared before the view and so are
    // destroyed after it.
    CardIdSet selected;
    CardDestinationMap destinations;
    CardRemarkMap names;
    ScannerCardSource source(&scanner);
    // The last binding, which would report the cards in a running copy, stays empty here.
    CardPickerView view(&source,
                        {[&] { return selected; }, [&](const CardIdSet& s) { selected = s; },
                         [&] { return destinations; }, [&](const CardDestinationMap& d) { destinations = d; },
                         [&] { return names; }, [&](const CardRemarkMap& n) { names = n; }, {}},
                        QStringLiteral("/srv/Footage"));
    view.show();
    // A widget has keyboard focus only while its window is the active one, and the remark field
    // needs it below.
    QApplication::setActiveWindow(&view);

    QTest::mouseClick(view.findChild<QWidget*>(QStringLiteral("selectAllButton")), Qt::LeftButton);
    EXPECT_EQ(selected, (CardIdSet{a, b}));
    QMenu menu;
    // The menu is filled for card B alone, so triggering its lock entry must store the global
    // folder under B's id.
    view.fillPillMenu(b, &menu);
    for (QAction* act : menu.actions())
        if (act->objectName() == QLatin1String("destLockGlobal")) act->trigger();
    EXPECT_EQ(destinations.value(b), QStringLiteral("/srv/Footage"));
    QLineEdit* remark = view.rowFor(a)->remarkField();
    remark->setFocus();
    ASSERT_TRUE(waitUntil([&] { return remark->hasFocus(); }, 30000));
    // The trailing space is deliberate: the stored remark is trimmed while the field keeps it, so
    // a field refilled from the store after the rescan would show up as "Crew A" without the
    // space.
    QTest::keyClicks(remark, QStringLiteral("Crew A "));
    EXPECT_EQ(names.value(a), QStringLiteral("Crew A"));

    // A third card arrives: the scanner rescans; ids, choices and the field stay.
    fx.addMount(fx.makeMountPoint(QStringLiteral("C001")), QStringLiteral("exfat"), QStringLiteral("/dev/sdd1"),
                QStringLiteral("8:49"));
    fx.writeTable();
    // Taken before the scan is requested. The wait then needs a higher count as well as three
    // volumes, so it can't end on the result of an earlier scan.
    const int scans = scanner.completedScanCount();
    scanner.scanVolumes();
    ASSERT_TRUE(waitUntil([&] { return scanner.completedScanCount() > scans && scanner.volumes().size() == 3; }));
    EXPECT_NE(view.rowFor(scanner.volumes().at(2).id), nullptr);
    CardRowView* rowA = view.rowFor(a);
    ASSERT_NE(rowA, nullptr) << "card A lost its id in the rescan";
    // Compares pointers: the row must keep the very same field, since a new one with equal text
    // would have lost the focus and the cursor.
    EXPECT_EQ(rowA->remarkField(), remark);
    EXPECT_TRUE(remark->hasFocus());
    EXPECT_EQ(remark->text(), QStringLiteral("Crew A "));
    EXPECT_EQ(selected, (CardIdSet{a, b}));
    EXPECT_EQ(destinations.value(b), QStringLiteral("/srv/Footage"));
}

// The media line of a share that stops answering in the middle of its scan
// says so, in either language, where "Scanning…" stood; once the share
// answers the figures show.
TEST(CardPickerScanner, AShareThatStopsAnsweringSaysSoWhereTheScanShows) {
    // Fixture, scanner and view are rebuilt for each language, so the second pass meets a share
    // that hangs afresh.
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        TempHome home;
        L10n::setCurrent(language);
        MountFixture fx;
        const QString share = fx.makeMountPoint(QStringLiteral("Media"));
        fx.addMount(share, QStringLiteral("cifs"), QStringLiteral("//nas/Media"));
        QDir().mkpath(share + QStringLiteral("/DCIM"));
        QFile photo(share + QStringLiteral("/DCIM/A.JPG"));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
        photo.close();
        ReleasePathsAtEnd release;
        const auto hung = release.make({share + QStringLiteral("/DCIM")});
        VolumeLayerOptions options = fx.options();
        // Short against the 10000 ms wait below, so the stall is noticed well before that wait
        // gives up.
        options.mediaStallMs = 300;
        // Runs before a media folder is read and blocks while that folder is held. Only DCIM is
        // held, so the share itself can still be listed.
        options.beforeMediaFolderRead = [hung](const QString& folder) { hung->waitIfHung(folder); };
        VolumeScanner scanner(options);
        // Has to succeed while DCIM is still held: listing the volumes does not wait for the media
        // scan.
        ASSERT_TRUE(waitUntil([&] { return scanner.volumes().size() == 1 && !scanner.isScanning(); }));

        // Selected before the view exists, so the details and their media request come without a
        // click.
        CardIdSet selected{scanner.volumes().first().id};
        CardDestinationMap destinations;
        CardRemarkMap names;
        ScannerCardSource source(&scanner);
        CardPickerView view(&source,
                            {[&] { return selected; }, [&](const CardIdSet& s) { selected = s; },
                             [&] { return destinations; }, [&](const CardDestinationMap& d) { destinations = d; },
                             [&] { return names; }, [&](const CardRemarkMap& n) { names = n; }, {}},
                            QStringLiteral("/srv/Footage"));
        view.resize(420, 900);
        view.show();
        // Kept outside the lambda because the failure message and the later wait for the line to
        // disappear use it too.
        QLabel* line = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            line = view.findChild<QLabel*>(QStringLiteral("mediaScanningText"));
            return line && line->isVisible() && line->text() == L10n::cardPickerMediaNotAnswering();
        }, 10000)) << (line ? line->text().toStdString() : "no media line");
        // If both texts were equal, the wait above could be met by the ordinary scanning line and
        // would prove nothing.
        EXPECT_NE(L10n::cardPickerMediaNotAnswering(), L10n::cardPickerScanningMedia());

        // From here the blocked read goes on, and the same scan must end in visible figures with
        // the line hidden.
        hung->release();
        ASSERT_TRUE(waitUntil([&] {
            auto* results = view.findChild<QWidget*>(QStringLiteral("mediaResults"));
            return results && results->isVisible() && !line->isVisible();
        }, 10000));
    }
    L10n::setCurrent(AppLanguage::system);
}

// A card of more entries than the media scan reads (its cap lowered for the
// test, 1,200 photos): the card's detail says in both languages that every
// figure is "at least" — the total, the photo row and the sizes — with the
// thousands grouped; under a cap it stays within, the figures are whole.
TEST(CardPickerScanner, FiguresOfAScanStoppedAtItsCapReadAsAtLeast) {
    TempHome home;
    MountFixture fx;
    const QString card = fx.addCard(QStringLiteral("TL"), 0);
    QDir().mkpath(card + QStringLiteral("/DCIM/100EOS"));
    // All photos exist before the card is mounted, so the first scan can meet the full 1,200. The
    // number is padded to four digits: 7 becomes IMG_0007.JPG.
    for (int i = 0; i < 1200; ++i) {
        QFile photo(card + QStringLiteral("/DCIM/100EOS/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
    }
    fx.mountCard(card, 0);
    fx.writeTable();
    // 1,100 is below the 1,200 photos and cuts the scan. The second cap is read from default
    // options, so it follows the real setting.
    const struct {
        int cap;
        bool cut;
    } cases[] = {{1100, true}, {VolumeLayerOptions().mediaEntryCap, false}};
    for (const auto& c : cases)
        for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
            L10n::setCurrent(language);
            SCOPED_TRACE(QStringLiteral("cap %1, %2").arg(c.cap).arg(language == AppLanguage::chinese ? "Chinese" : "English").toStdString());
            VolumeLayerOptions options = fx.options();
            options.mediaEntryCap = c.cap;
            // The cap is handed over at construction, so each of the four passes needs its own
            // scanner; the files are shared.
            VolumeScanner scanner(options);
            ASSERT_TRUE(waitUntil([&] { return scanner.volumes().size() == 1 && !scanner.isScanning(); }));
            CardIdSet selected{scanner.volumes().first().id};
            CardDestinationMap destinations;
            CardRemarkMap names;
            ScannerCardSource source(&scanner);
            CardPickerView view(&source,
                                {[&] { return selected; }, [&](const CardIdSet& s) { selected = s; },
                                 [&] { return destinations; }, [&](const CardDestinationMap& d) { destinations = d; },
                                 [&] { return names; }, [&](const CardRemarkMap& n) { names = n; }, {}},
                                QStringLiteral("/srv/Footage"));
            view.resize(420, 900);
            view.show();
            ASSERT_TRUE(waitUntil([&] {
                auto* results = view.findChild<QWidget*>(QStringLiteral("mediaResults"));
                return results && results->isVisible();
            }, 20000));
            // Read from the scanner and not from a label, so that a wrong count and a wrongly
            // written figure fail at different checks.
            const int counted = scanner.mediaInfoMap().value(*selected.begin()).imageCount;
            auto* total = view.findChild<QLabel*>(QStringLiteral("mediaTotalFiles"));
            auto* size = view.findChild<QLabel*>(QStringLiteral("mediaTotalSize"));
            auto* photos = view.findChild<QWidget*>(QStringLiteral("mediaRowImages"));
            ASSERT_TRUE(total && size && photos);
            // Collects the text of each label in the photo row. The list's contains() matches
            // whole strings, so "1,100" would not pass for "1,100+".
            QStringList rowTexts;
            for (QLabel* part : photos->findChildren<QLabel*>()) rowTexts << part->text();
            if (c.cut) {
                // The cap counts files: the cut total is the cap itself.
                ASSERT_EQ(counted, 1100);
                const QString atLeast = QStringLiteral("1,100+");
                EXPECT_EQ(total->text().toStdString(),
                          (language == AppLanguage::chinese ? QStringLiteral("共 %1 个文件").arg(atLeast)
                                                            : QStringLiteral("%1 files total").arg(atLeast))
                              .toStdString());
                EXPECT_FALSE(total->toolTip().isEmpty());
                // Only the ending is checked, because the size's own wording is not what this test
                // is about.
                EXPECT_TRUE(size->text().endsWith(QLatin1Char('+'))) << size->text().toStdString();
                EXPECT_TRUE(rowTexts.contains(atLeast)) << rowTexts.join(QLatin1Char('|')).toStdString();
            } else {
                EXPECT_EQ(counted, 1200);
                EXPECT_EQ(total->text().toStdString(),
                          language == AppLanguage::chinese ? "共 1,200 个文件" : "1,200 files total");
                EXPECT_FALSE(size->text().contains(QLatin1Char('+')));
                EXPECT_TRUE(rowTexts.contains(QStringLiteral("1,200"))) << rowTexts.join(QLatin1Char('|')).toStdString();
            }
        }
    L10n::setCurrent(AppLanguage::system);
}

// Returns an empty list when the row is missing. A check that loops over the texts would then pass
// without testing anything, so callers also need one that expects a certain text.
QStringList textsOfRow(const QWidget& view, const char* name) {
    QStringList texts;
    if (auto* row = view.findChild<QWidget*>(QLatin1String(name)))
        for (QLabel* part : row->findChildren<QLabel*>()) texts << part->text();
    return texts;
}

// A card of 205,000 files in 205 folders at the scan's own cap: the total
// reads as the cap it reached ("200,000+"), the photos cut with it, and the
// videos and sounds, none of which came after the cap, read whole ("0",
// "Zero KB") instead of "0+".
TEST(CardPickerScanner, ACardPastTheCapReadsTheCapAndLeavesUncutFiguresWhole) {
    TempHome home;
    MountFixture fx;
    const QString card = fx.addCard(QStringLiteral("BIG"), 0);
    // Folders run from 100EOS to 304EOS with 1,000 files each: 205 x 1,000 = 205,000, which is
    // 5,000 past the cap.
    for (int folder = 0; folder < 205; ++folder) {
        const QByteArray path = QFile::encodeName(card + QStringLiteral("/DCIM/%1EOS").arg(100 + folder));
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(path)));
        for (int i = 0; i < 1000; ++i) {
            const QByteArray file = path + QByteArrayLiteral("/IMG_") + QByteArray::number(i) + QByteArrayLiteral(".JPG");
            // Creates an empty file and closes it at once; keeping 205,000 descriptors open would
            // run into the process limit.
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << file.constData();
            ::close(fd);
        }
    }
    fx.mountCard(card, 0);
    fx.writeTable();
    L10n::setCurrent(AppLanguage::english);
    // The options are left as the fixture gives them, so the scan's own cap applies.
    VolumeScanner scanner(fx.options());
    ASSERT_TRUE(waitUntil([&] { return scanner.volumes().size() == 1 && !scanner.isScanning(); }));
    CardIdSet selected{scanner.volumes().first().id};
    CardDestinationMap destinations;
    CardRemarkMap names;
    ScannerCardSource source(&scanner);
    CardPickerView view(&source,
                        {[&] { return selected; }, [&](const CardIdSet& s) { selected = s; },
                         [&] { return destinations; }, [&](const CardDestinationMap& d) { destinations = d; },
                         [&] { return names; }, [&](const CardRemarkMap& n) { names = n; }, {}},
                        QStringLiteral("/srv/Footage"));
    view.resize(420, 900);
    view.show();
    // Waits up to 60000 ms, three times as long as the test with 1,200 photos, since far more
    // files are read.
    ASSERT_TRUE(waitUntil([&] {
        auto* results = view.findChild<QWidget*>(QStringLiteral("mediaResults"));
        return results && results->isVisible();
    }, 60000));
    auto* total = view.findChild<QLabel*>(QStringLiteral("mediaTotalFiles"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text().toStdString(), "200,000+ files total");
    EXPECT_TRUE(textsOfRow(view, "mediaRowImages").contains(QStringLiteral("200,000+")))
        << textsOfRow(view, "mediaRowImages").join(QLatin1Char('|')).toStdString();
    for (const char* row : {"mediaRowVideos", "mediaRowAudio"}) {
        SCOPED_TRACE(row);
        const QStringList texts = textsOfRow(view, row);
        // Matches the whole text, so "0+" would fail here. It also proves that the row was found
        // before the loop below runs.
        EXPECT_TRUE(texts.contains(QStringLiteral("0"))) << texts.join(QLatin1Char('|')).toStdString();
        for (const QString& text : texts) EXPECT_FALSE(text.endsWith(QLatin1Char('+'))) << text.toStdString();
    }
    // The language outlives the test, so it is put back for whatever runs next in the same
    // process.
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
