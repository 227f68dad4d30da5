// Before a copy the window weighs each folder by what its own copies still
// need there, as the engine reckons it: a backup drive that already holds most
// of the card needs room only for the rest, whatever the destination needs; a
// part file longer than its clip is removed by the copy, so it costs no room.
// A folder that lacks its room is refused before anything is written, the
// refusal naming the card, the folder and both figures, in the alert and in
// the engine's log.

#include "app/CommandBus.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "app/PreCopyConfirmView.h"
#include "engine/EngineLog.h"
#include "engine/FileCopier.h"
#include "engine/FileTransfer.h"
#include "engine/PlacementPlan.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "platform/ByteFormatter.h"
#include "platform/SettingsStore.h"

#include "support/EventLoop.h"
#include "support/MountPointCleanup.h"
#include "support/TempHome.h"

#include <QDirIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kMargin = 100'000'000;  // the least margin a copy asks for on top

QByteArray randomBytes(qint64 size, quint32 seed) {
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
    return data;
}

bool writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

qint64 available(const QString& path) {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}
qint64 total(const QString& path) {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return qint64(info.f_blocks) * qint64(info.f_frsize);
}

QString engineLogText() {
    QString text;
    QDirIterator it(EngineLog().directory(), {QStringLiteral("*.log")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
}

class RoomByFolderInWindow : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cards;
    QTemporaryDir scratch;
    std::optional<VolumeInfo> card;
    // Three clips and eight photos: 74 MiB, each clip a large file.
    QList<std::pair<QString, QByteArray>> clips;
    QList<std::pair<QString, QByteArray>> photos;
    FileCopierBridge* bridge = nullptr;
    std::unique_ptr<ContentView> window;

    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        for (int i = 1; i <= 3; ++i)
            clips.append({QStringLiteral("A/C%1.MP4").arg(i), randomBytes(24 * kMiB, quint32(i))});
        for (int i = 1; i <= 8; ++i)
            photos.append({QStringLiteral("A/P%1.JPG").arg(i), randomBytes(256 * 1024, quint32(100 + i))});
        for (const auto& [path, data] : clips + photos) ASSERT_TRUE(writeFile(cards.filePath("A001/" + path), data));
        card.emplace(cards.filePath("A001"), QStringLiteral("A001"), 1'000'000'000, 500'000'000, true, true, false,
                     QStringLiteral("exfat"), std::nullopt);
        SettingsStore::standard().setInt(QStringLiteral("copyParallelism"), 2);
        // The card's own folders at the destination, as the fixtures below lay them out.
        SettingsStore::standard().setBool(QStringLiteral("autoSplitMediaTypes"), false);
        auto volumes = std::make_unique<FixedVolumeSource>();
        volumes->setVolumes({*card});
        auto engine = std::make_unique<FileCopierBridge>();
        bridge = engine.get();
        FileCopier::Tuning tuning;
        tuning.largeFileThreshold = 4 * kMiB;
        tuning.localChunkSize = kMiB;
        tuning.checkpointBytes = 4 * kMiB;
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

    // Starts the copy as the user does: the start, the sheet, its start button.
    void confirmStart() {
        CommandBus::instance().post(AppNotification::startBatchCopy);
        ASSERT_TRUE(waitUntil([&] { return !window->isCheckingPlace(); }));
        auto* sheet = window->findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);
    }

    // Whether every card file stands whole below `cardFolder`.
    ::testing::AssertionResult wholeAt(const QString& cardFolder) const {
        for (const auto& [path, data] : clips + photos) {
            QFile file(cardFolder + "/" + path);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != data)
                return ::testing::AssertionFailure() << (cardFolder + "/" + path).toStdString() << " is not whole";
        }
        return ::testing::AssertionSuccess();
    }
};

// A backup drive holding the photos and a part file of each clip, filled so
// that it has, beyond what the copy still writes there and its margin,
// `slack` bytes (less than none: it lacks them). The destination is empty:
// the whole card and its margin, far more than the backup has.
TEST_F(RoomByFolderInWindow, TheBackupIsWeighedByWhatItStillNeedsAndRefusedByNameWhereItLacksIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a backup drive of a given size needs root";
    const struct {
        const char* name;
        qint64 longerPart;  // bytes the last clip's part file holds beyond the clip; 0: a part of it
        qint64 slack;
    } cases[] = {
        {"most of the card there, room for the rest", 0, 4 * kMiB},
        {"a part file longer than its clip, removed by the copy", 12 * kMiB, 4 * kMiB},
        {"the rest does not fit", 0, -4 * kMiB},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString destination = scratch.filePath(QStringLiteral("destination-%1").arg(++index));
        const QString backup = scratch.filePath(QStringLiteral("backup-%1").arg(index));
        QDir().mkpath(destination);
        QDir().mkpath(backup);
        const MountPointCleanup cleanup(backup);
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(backup).constData(), "tmpfs", 0, "size=200m"), 0);

        const QString cardFolder =
            PlacementPlan::forCard({.source = *card, .destination = backup}, 100).cardFolder;
        ASSERT_FALSE(cardFolder.isEmpty());
        qint64 stillWrites = 0;
        qint64 photosStanding = 0;
        for (const auto& [path, data] : photos) {
            ASSERT_TRUE(writeFile(backup + "/" + cardFolder + "/" + path, data));
            stillWrites += data.size();  // proven by their bytes only where room is tight
            photosStanding += data.size();
        }
        for (qsizetype i = 0; i < clips.size(); ++i) {
            const auto& [path, data] = clips[i];
            const QString part = FileTransfer::partPathFor(backup + "/" + cardFolder + "/" + path);
            const bool longer = c.longerPart > 0 && i == clips.size() - 1;
            const QByteArray held = longer ? data + QByteArray(c.longerPart, 'x') : data.left(16 * kMiB);
            ASSERT_TRUE(writeFile(part, held));
            stillWrites += longer ? 0 : data.size() - held.size();
        }
        const qint64 need = stillWrites + kMargin;
        const qint64 filler = available(backup) - (need + c.slack);
        ASSERT_GT(filler, 0);
        ASSERT_TRUE(writeFile(backup + "/filler.bin", QByteArray(filler, 'f')));
        ASSERT_NEAR(double(available(backup)), double(need + c.slack), double(kMiB));
        const qint64 room = available(backup);

        window->state().setDestinationURL(destination);
        window->state().setBackupURL(backup);
        const QList<ContentView::JobPtr> earlierJobs = window->engine()->batchJobs();
        confirmStart();
        ASSERT_TRUE(waitUntil([&] { return window->state().isCopying() || window->state().copyErrorMessage(); },
                              60000));
        if (c.slack >= 0) {
            ASSERT_TRUE(waitUntil([&] { return !window->state().isCopying(); }, 120000));
            const auto job = window->engine()->batchJobs().value(0);
            ASSERT_NE(job, nullptr);
            EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
            EXPECT_FALSE(window->state().copyErrorMessage().has_value());
            const QString destinationFolder =
                PlacementPlan::forCard({.source = *card, .destination = destination}, 100).cardFolder;
            EXPECT_TRUE(wholeAt(destination + "/" + destinationFolder));
            EXPECT_TRUE(wholeAt(backup + "/" + cardFolder));
            window->state().requestDismissCelebration();
            ASSERT_TRUE(waitUntil([&] { return !window->state().showCompletionAlert(); }, 30000));
            continue;
        }
        // Refused before anything was written, by name and with its figures:
        // what the copy still writes there, the photos standing read and
        // found whole (so the most it could write would say too much).
        ASSERT_TRUE(window->state().copyErrorMessage().has_value());
        EXPECT_EQ(window->engine()->batchJobs(), earlierJobs) << "the engine was started";
        const qint64 writes = stillWrites - photosStanding;
        EXPECT_EQ(window->state().copyErrorMessage()->toStdString(),
                  ("A001: " + OutcomeTexts::backupLacksRoom(backup, ByteFormatter::format(writes + kMargin),
                                                            ByteFormatter::format(room), ByteFormatter::format(writes)))
                      .toStdString());
        ASSERT_NE(window->errorAlert(), nullptr);
        EXPECT_TRUE(window->errorAlert()->text().remove(QChar(0x200B)).contains(backup));
        EXPECT_TRUE(QDir(destination).isEmpty()) << "something was written at the destination";
        const QString line = QStringLiteral("⚠ Space insufficient: need %1, available %2/%3")
                                 .arg(ByteFormatter::format(writes + kMargin), ByteFormatter::format(room),
                                      ByteFormatter::format(total(backup)));
        const QString log = engineLogText();
        EXPECT_TRUE(log.contains(line + QStringLiteral(" — A001 → ") + backup)) << log.toStdString();
        window->errorAlert()->buttons().first()->click();
        ASSERT_TRUE(waitUntil([&] { return !window->state().copyErrorMessage().has_value(); }, 30000));
    }
}

}  // namespace
