// The pre-copy sheet's "Writes …" is the copy's own figure, worked out from
// the destination as it stands when the sheet opens: a card folder renamed
// there, part files cut or left there, or the drive mounted anew since the
// last look all show in it, and the copy then writes exactly that.

#include "app/CommandBus.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "app/PreCopyConfirmView.h"
#include "engine/FileCopier.h"
#include "engine/FileTransfer.h"
#include "l10n/BatchTexts.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"

#include "support/EventLoop.h"
#include "support/MountPointCleanup.h"
#include "support/TempHome.h"
#include "support/WrittenFile.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <atomic>
#include <iostream>
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Drives the copier through a window, with one card of three files in a temporary folder. The
// tuning shrinks the copier's sizes so that a copy of some 600 KB can be stopped half way through
// a file.
class SheetFigureInWindow : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cards;
    QTemporaryDir scratch;
    const QByteArray small = QByteArray(3000, 's');
    const QByteArray big = QByteArray(300 * 1024, 'b');
    const QByteArray big2 = QByteArray(300 * 1024, 'c');
    // 3,000 + 307,200 + 307,200 = 617,400 bytes: what a copy into an empty destination writes.
    qint64 cardBytes() const { return small.size() + big.size() + big2.size(); }
    QString destination;
    std::optional<VolumeInfo> card;
    // Owned by the window once SetUp has moved the engine in, so it dangles after the window is
    // reset.
    FileCopierBridge* bridge = nullptr;
    std::unique_ptr<ContentView> window;
    FileCopier::Tuning tuning;

    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        writeFile(cards.filePath("A001/A/A1.MOV"), small);
        writeFile(cards.filePath("A001/A/BIG.MOV"), big);
        writeFile(cards.filePath("A001/A/BIG2.MOV"), big2);
        card.emplace(cards.filePath("A001"), QStringLiteral("A001"), 1'000'000, 500'000, true, true, false,
                     QStringLiteral("exfat"), std::nullopt);
        // cancelledCopy counts on the first large file being whole before the second reaches its
        // cancelling offset, so the files have to be written one at a time.
        SettingsStore::standard().setInt(QStringLiteral("copyParallelism"), 1);
        auto volumes = std::make_unique<FixedVolumeSource>();
        volumes->setVolumes({*card});
        auto engine = std::make_unique<FileCopierBridge>();
        bridge = engine.get();
        // The threshold lies between the 3,000-byte file and the two of 300 KiB.
        tuning.largeFileThreshold = 64 * 1024;
        tuning.localChunkSize = 16 * 1024;
        tuning.checkpointBytes = 64 * 1024;
        tuning.progressFlushBytes = 16 * 1024;
        bridge->copier().setTuning(tuning);
        window = std::make_unique<ContentView>(std::move(engine), std::move(volumes), nullptr);
        window->resize(1200, 640);
        window->show();
        window->state().setBatchSelectedVolumes({card->id});
    }
    void TearDown() override {
        window.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    // A copy started as the start button starts it, cancelled while its
    // second large file is written: the small file and the first large one
    // are whole, the other a part file.
    void cancelledCopy() {
        FileCopier::Tuning faulty = tuning;
        // Shared rather than local: the fault callback stays in the copier's tuning, which
        // outlasts this call if an ASSERT returns early.
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        auto firstLarge = std::make_shared<QString>();
        faulty.writeFault = [this, cancelled, firstLarge](const QString& target, qint64 offset, char*, qint64) {
            if (!target.contains("BIG") || *cancelled) return;
            // Whichever large file comes first is remembered and left alone, so the copy order is
            // not assumed here.
            if (firstLarge->isEmpty()) *firstLarge = target;
            // In the other large file the 16 KiB chunks at 0, 16, 32 and 48 KiB go through; the
            // one at 64 KiB is the first to cancel.
            if (target == *firstLarge || offset < 64 * 1024) return;
            // The cancel is handed to the main thread, and the loop below holds this write until
            // the flag says it was made. Without the hold the copy could finish the file first.
            MainThread::run([this, cancelled] {
                bridge->copier().cancelCopy();
                *cancelled = true;
            });
            while (!*cancelled) QThread::msleep(1);
        };
        bridge->copier().setTuning(faulty);
        QSignalSpy finished(window->engine(), &CopyEngineBridge::batchFinished);
        ASSERT_TRUE(window->startBatchCopy(destination));
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1 && !window->state().isCopying(); }, 60000));
        const auto job = window->engine()->batchJobs().value(0);
        ASSERT_NE(job, nullptr);
        ASSERT_EQ(job->status(), CopyJobStatus::cancelled) << job->errorMessage().toStdString();
        bridge->copier().setTuning(tuning);
    }

    // Posts the batch command, waits for the place check and looks the sheet up by name. Null when
    // no sheet opened, so callers assert on it first.
    PreCopyConfirmView* openSheet() {
        CommandBus::instance().post(AppNotification::startBatchCopy);
        // The sheet opens once the place rules answer, off the GUI thread.
        waitUntil([&] { return !window->isCheckingPlace(); });
        return window->findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    }
    static QLabel* bytesLine(PreCopyConfirmView* sheet) {
        return sheet->findChild<QLabel*>(QStringLiteral("cardBytesToWrite"));
    }
    static QString writes(qint64 bytes) { return BatchTexts::cardBytesToWrite(ByteFormatter::format(bytes)); }

    // What a copy into `cardFolder` as it stands still writes, read off the
    // files there: nothing for a whole copy, the rest for a part file.
    qint64 stillToWrite(const QString& cardFolder) const {
        qint64 total = 0;
        for (const auto& [name, data] : {std::pair{"A1.MOV", small}, {"BIG.MOV", big}, {"BIG2.MOV", big2}}) {
            const QString target = cardFolder + "/A/" + name;
            // QFileInfo gives size 0 for a missing file, so an absent target is not whole, and an
            // absent part file takes nothing off the size owed. For BIG.MOV with a part file of
            // 102,400 bytes, 307,200 - 102,400 = 204,800 remain.
            if (QFileInfo(target).size() == data.size()) continue;
            total += data.size() - QFileInfo(FileTransfer::partPathFor(target)).size();
        }
        return total;
    }
    // The room that takes on the drive, as the sheet shows it: each file's
    // rest in whole blocks, and a block for each folder the copy makes.
    qint64 roomStillNeeded(const QString& cardFolder) const {
        struct statvfs drive {};
        if (::statvfs(QFile::encodeName(destination).constData(), &drive) != 0) return -1;
        const qint64 block = qint64(drive.f_frsize);
        // Rounds up: with 4,096-byte blocks 3,000 becomes 4,096, 307,200 is already 75 whole
        // blocks, and 0 stays 0.
        const auto blocks = [block](qint64 bytes) { return (bytes + block - 1) / block * block; };
        qint64 total = 0;
        for (const auto& [name, data] : {std::pair{"A1.MOV", small}, {"BIG.MOV", big}, {"BIG2.MOV", big2}}) {
            const QString target = cardFolder + "/A/" + name;
            if (QFileInfo(target).size() == data.size()) continue;
            total += blocks(data.size()) - blocks(QFileInfo(FileTransfer::partPathFor(target)).size());
        }
        // Both folders are missing after a rename or a new mount. With 4,096-byte blocks the total
        // is then 4,096 + 2 x 307,200 + 2 x 4,096 = 626,688, against 617,400 bytes of data.
        for (const QString& folder : {cardFolder + "/A", cardFolder})
            if (!QFileInfo(folder).isDir()) total += block;
        return total;
    }
};

// Puts an empty memory-backed drive on an existing folder, with ample room for the card. False
// when the mount fails, as it does without the right to mount.
bool mountDrive(const QString& path) {
    return ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=256m") == 0;
}

// Each case leaves a half-done copy, checks the sheet's figure, changes the destination outside
// the window and opens the sheet again in the same window.
TEST_F(SheetFigureInWindow, TheSheetCountsTheDestinationAsItStandsWhenItOpensAndTheCopyWritesThat) {
    const bool root = ::geteuid() == 0;
    // The changes below capture this by reference; each turn fills it in before its change runs.
    QString cardFolder;
    const struct {
        const char* name;
        bool onOwnDrive;
        std::function<void()> change;
    } cases[] = {
        {"the card's folder renamed", false,
         [&] { ASSERT_TRUE(QDir().rename(cardFolder, cardFolder + " old")); }},
        {"a whole copy cut back to a part file", false,
         [&] {
             // The rename needs BIG.MOV to be the whole file, so this case relies on it being
             // copied before BIG2.MOV. The resize then leaves 100 KiB of its 300.
             const QString whole = cardFolder + "/A/BIG.MOV";
             ASSERT_TRUE(QFile::rename(whole, FileTransfer::partPathFor(whole)));
             ASSERT_TRUE(QFile::resize(FileTransfer::partPathFor(whole), 100 * 1024));
         }},
        {"the drive mounted anew, empty", true,
         [&] {
             // A lazy unmount takes the drive off the path even while something still has a file
             // open on it.
             ASSERT_EQ(::umount2(QFile::encodeName(destination).constData(), MNT_DETACH), 0);
             ASSERT_TRUE(mountDrive(destination));
         }},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onOwnDrive && !root) {
            std::cout << "[  SKIPPED ] " << c.name << ": mounting a tmpfs drive needs root" << std::endl;
            continue;
        }
        destination = scratch.filePath(QStringLiteral("destination-%1").arg(++index));
        QDir().mkpath(destination);
        std::optional<MountPointCleanup> cleanup;
        if (c.onOwnDrive) {
            cleanup.emplace(destination);
            ASSERT_TRUE(mountDrive(destination));
        }
        window->state().setDestinationURL(destination);
        cancelledCopy();
        const QStringList folders = QDir(destination).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(folders.size(), 1);
        cardFolder = destination + "/" + folders.first();
        const qint64 before = roomStillNeeded(cardFolder);
        ASSERT_GT(before, 0);
        // Some of the card must already be there, or the first figure would be that of a fresh
        // copy.
        ASSERT_LT(stillToWrite(cardFolder), cardBytes());

        // The sheet as the user saw it first, then closed.
        PreCopyConfirmView* first = openSheet();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(waitUntil([&] { return bytesLine(first)->text() == writes(before); }, 10000))
            << bytesLine(first)->text().toStdString();
        QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("confirmCancelButton")), Qt::LeftButton);
        // openSheet finds the sheet by name, so the closed one must be gone or the second lookup
        // could return it.
        ASSERT_TRUE(waitUntil([&] { return !window->findChild<PreCopyConfirmView*>(); }));

        c.change();
        const qint64 now = roomStillNeeded(cardFolder);
        const qint64 bytesNow = stillToWrite(cardFolder);
        // If the change left the figure as it was, a stale one would pass unnoticed.
        ASSERT_NE(now, before);
        PreCopyConfirmView* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(waitUntil([&] { return bytesLine(sheet)->text() == writes(now); }, 10000))
            << "still " << bytesLine(sheet)->text().toStdString() << ", not " << writes(now).toStdString();

        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);
        // First the start, then the end: waiting for the end alone would succeed before the copy
        // had begun.
        ASSERT_TRUE(waitUntil([&] { return window->state().isCopying(); }, 30000));
        ASSERT_TRUE(waitUntil([&] { return !window->state().isCopying(); }, 60000));
        const auto job = window->engine()->batchJobs().value(0);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        // The figure was the copy's own, in the blocks its bytes took.
        EXPECT_EQ(job->copiedBytes(), bytesNow);
        window->state().requestDismissCelebration();
    }
}

}  // namespace
