// A card's copy stopped in one folder and asked for again under another
// project name: the pre-copy sheet says where the earlier copy stopped, the
// user picks the folder, and the preview, the sheet and the copy all name
// the folder the files go to.

#include "app/CommandBus.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "engine/FileCopier.h"
#include "l10n/L10n.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"
#include "views/destpicker/DestinationPickerView.h"
#include "views/destpicker/TreeRowView.h"
#include "views/destpicker/UnifiedOutputPreview.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WrittenFile.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

namespace {

using Row = DestinationPickerLogic::TreeRow;

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ResumeChoiceInWindow : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cards;
    QTemporaryDir destination;
    const QByteArray small = QByteArray(3000, 's');
    const QByteArray big = QByteArray(300 * 1024, 'b');
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    std::optional<VolumeInfo> card;
    FileCopierBridge* bridge = nullptr;
    std::unique_ptr<ContentView> window;
    FileCopier::Tuning tuning;

    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        writeFile(cards.filePath("A001/A/A1.MOV"), small);
        writeFile(cards.filePath("A001/A/BIG.MOV"), big);
        writeFile(cards.filePath("A001/A/BIG2.MOV"), big);
        card.emplace(cards.filePath("A001"), QStringLiteral("A001"), 1'000'000, 500'000, true, true, false,
                     QStringLiteral("exfat"), std::nullopt);
        // The folder is the project name and the date: "BigCopy2_20261218".
        SettingsStore::standard().setString(QStringLiteral("namingRule"), QStringLiteral("projectDate"));
        SettingsStore::standard().setInt(QStringLiteral("copyParallelism"), 1);
        auto volumes = std::make_unique<FixedVolumeSource>();
        volumes->setVolumes({*card});
        auto engine = std::make_unique<FileCopierBridge>();
        bridge = engine.get();
        // Small chunks, so a 300 KB file is copied in steps a cancel can cut.
        tuning.largeFileThreshold = 64 * 1024;
        tuning.localChunkSize = 16 * 1024;
        tuning.checkpointBytes = 64 * 1024;
        tuning.progressFlushBytes = 16 * 1024;
        bridge->copier().setTuning(tuning);
        window = std::make_unique<ContentView>(std::move(engine), std::move(volumes), nullptr);
        window->resize(1200, 640);
        window->show();
        window->state().setDestinationURL(destination.path());
        window->state().setBatchSelectedVolumes({card->id});
    }
    void TearDown() override {
        window.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    QString folder(const QString& project) const { return project + "_" + date; }

    // A copy under `project`, started as the start button starts it, that
    // ends as `fault` makes it end.
    void earlierCopy(const QString& project, const std::function<void(FileCopier::Tuning&)>& fault,
                     CopyJobStatus expected) {
        FileCopier::Tuning faulty = tuning;
        fault(faulty);
        bridge->copier().setTuning(faulty);
        window->state().setFolderNameOverride(project);
        QSignalSpy finished(window->engine(), &CopyEngineBridge::batchFinished);
        ASSERT_TRUE(window->startBatchCopy(destination.path()));
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1 && !window->state().isCopying(); }, 60000));
        const auto job = window->engine()->batchJobs().value(0);
        ASSERT_NE(job, nullptr);
        ASSERT_EQ(job->status(), expected) << job->errorMessage().toStdString();
        bridge->copier().setTuning(tuning);
        // A failed run's alert is read and closed, as the user does.
        if (auto* alert = window->findChild<QMessageBox*>(QStringLiteral("copyErrorAlert"))) alert->close();
        ASSERT_TRUE(waitUntil([&] { return !window->findChild<QMessageBox*>(QStringLiteral("copyErrorAlert")); }));
    }

    PreCopyConfirmView* openSheet() {
        CommandBus::instance().post(AppNotification::startBatchCopy);
        waitUntil([&] { return !window->isCheckingPlace(); });
        return window->findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    }

    // The card's folder as the preview's tree names it, with its hint.
    std::optional<Row> previewedCardFolder() const {
        auto* preview = window->findChild<UnifiedOutputPreview*>();
        if (!preview || !preview->singleTree()) return std::nullopt;
        for (const Row& row : preview->singleTree()->shownRows())
            if (row.kind == Row::Kind::cardFolder) return row;
        return std::nullopt;
    }

    void confirmAndWait(PreCopyConfirmView* sheet) {
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return window->state().isCopying(); }, 30000));
        ASSERT_TRUE(waitUntil([&] { return !window->state().isCopying(); }, 60000));
        const auto job = window->engine()->batchJobs().value(0);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    }
};

TEST_F(ResumeChoiceInWindow, TheSheetOffersTheEarlierFolderAndTheCopyGoesWhereTheUserChose) {
    for (const bool continueThere : {false, true}) {
        SCOPED_TRACE(continueThere ? "continue in the earlier folder" : "copy into the folder now named");
        QDir(destination.path()).removeRecursively();
        QDir().mkpath(destination.path());
        // Cancelled, one file at a time, while its second large file is
        // written (the worker waits until the cancel is in force): the small
        // file and the first large one are whole, the other stays a part file.
        earlierCopy(
            "BigCopy2",
            [this](FileCopier::Tuning& t) {
                auto cancelled = std::make_shared<std::atomic<bool>>(false);
                auto firstLarge = std::make_shared<QString>();
                t.writeFault = [this, cancelled, firstLarge](const QString& target, qint64 offset, char*, qint64) {
                    if (!target.contains("BIG") || *cancelled) return;
                    if (firstLarge->isEmpty()) *firstLarge = target;
                    if (target == *firstLarge || offset < 64 * 1024) return;
                    MainThread::run([this, cancelled] {
                        bridge->copier().cancelCopy();
                        *cancelled = true;
                    });
                    while (!*cancelled) QThread::msleep(1);
                };
            },
            CopyJobStatus::cancelled);
        ASSERT_EQ(readFile(destination.filePath(folder("BigCopy2") + "/A/A1.MOV")), small);

        window->state().setFolderNameOverride("BigCopy3");
        PreCopyConfirmView* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        auto* notice = sheet->findChild<QWidget*>(QStringLiteral("resumeNotice"));
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }, 10000));
        EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("resumeNoticeText"))->text(),
                  "An earlier copy of this card stopped at 2 of 3 files in " + folder("BigCopy2"));
        auto* continueButton = sheet->findChild<QRadioButton*>(QStringLiteral("resumeContinueButton"));
        auto* namedButton = sheet->findChild<QRadioButton*>(QStringLiteral("resumeNewFolderButton"));
        auto* target = sheet->findChild<QLabel*>(QStringLiteral("cardTarget"));
        // By default the folder now named, as the preview shows it.
        EXPECT_TRUE(namedButton->isChecked());
        EXPECT_TRUE(target->text().contains("/" + folder("BigCopy3") + "/")) << target->text().toStdString();
        ASSERT_TRUE(previewedCardFolder());
        EXPECT_EQ(previewedCardFolder()->label, folder("BigCopy3"));

        const QString chosen = folder(continueThere ? "BigCopy2" : "BigCopy3");
        const QString other = folder(continueThere ? "BigCopy3" : "BigCopy2");
        if (continueThere) {
            QTest::mouseClick(continueButton, Qt::LeftButton);
            EXPECT_TRUE(continueButton->isChecked());
            ASSERT_TRUE(waitUntil([&] { return target->text().contains("/" + chosen + "/"); }, 10000))
                << target->text().toStdString();
            // The preview names the folder the copy continues in.
            ASSERT_TRUE(waitUntil([&] { return previewedCardFolder() && previewedCardFolder()->label == chosen; },
                                  10000));
            EXPECT_TRUE(previewedCardFolder()->hint.value_or(QString()).contains("continues the earlier copy"));
        }
        confirmAndWait(sheet);

        EXPECT_EQ(readFile(destination.filePath(chosen + "/A/A1.MOV")), small);
        EXPECT_EQ(readFile(destination.filePath(chosen + "/A/BIG.MOV")), big);
        EXPECT_EQ(readFile(destination.filePath(chosen + "/A/BIG2.MOV")), big);
        if (continueThere) {
            EXPECT_FALSE(QFileInfo::exists(destination.filePath(other)));
            EXPECT_EQ(window->engine()->batchJobs().value(0)->alreadyPresentByRecord(), 2);
        } else {
            // The earlier folder keeps what it had and gains nothing.
            EXPECT_EQ(readFile(destination.filePath(other + "/A/A1.MOV")), small);
            EXPECT_EQ(QDir(destination.filePath(other + "/A")).entryList(QDir::Files).size(), 2);
        }
        // The choice was for that start: the next sheet has nothing to offer.
        EXPECT_TRUE(window->state().batchResumeFolders().isEmpty());
        window->state().requestDismissCelebration();
    }
}

TEST_F(ResumeChoiceInWindow, ARunThatCopiedNothingIsNotOffered) {
    QFile::remove(cards.filePath("A001/A/BIG.MOV"));
    QFile::remove(cards.filePath("A001/A/BIG2.MOV"));
    earlierCopy(
        "LongSeg",
        [](FileCopier::Tuning& t) {
            t.syncFile = [](int) {
                errno = EIO;
                return -1;
            };
        },
        CopyJobStatus::failed);
    ASSERT_TRUE(QFileInfo(destination.filePath(folder("LongSeg"))).isDir());

    window->state().setFolderNameOverride("SoundBackup");
    PreCopyConfirmView* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    auto* summary = sheet->findChild<QLabel*>(QStringLiteral("cardFolders"));
    // Once the card is listed and its plan known, no earlier copy is named.
    ASSERT_TRUE(waitUntil([&] { return summary->text().contains("file"); }, 10000)) << summary->text().toStdString();
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("resumeNotice"))->isVisible());
    confirmAndWait(sheet);
    EXPECT_EQ(readFile(destination.filePath(folder("SoundBackup") + "/A/A1.MOV")), small);
    EXPECT_FALSE(QFileInfo::exists(destination.filePath(folder("LongSeg") + "/A/A1.MOV")));
}

}  // namespace
