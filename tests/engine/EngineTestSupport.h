/*
 * Gives engine tests a temporary card and destination, a copier tuned for small files, and helpers
 * to make, read and compare files. A test fills the card with writeFile, runs copy or batch, which
 * start the engine and wait for its finishing signal, and then inspects the returned jobs and the
 * destination. Contents come from seeds, so expected bytes can be made again instead of kept.
 * Tuning changed after SetUp has to be handed over with retune before the next copy.
 */
#pragma once

#include "engine/CardIdentity.h"
#include "engine/FileCopier.h"
#include "FakeEngineClock.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

// A card folder, a destination folder and an engine whose waits are instant.
class EngineFixture : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir dir;
    // The engine is given a pointer to this clock through the tuning, so the clock has to outlive
    // the copier.
    FakeEngineClock clock;
    std::unique_ptr<FileCopier> copier;
    FileCopier::Tuning tuning;

    void SetUp() override {
        QDir().mkpath(card());
        QDir().mkpath(dest());
        tuning.clock = &clock;
        // The sizes are scaled down so that files of a few KiB are enough: one checkpoint is 64
        // KiB, the length of four 16 KiB chunks.
        tuning.largeFileThreshold = 64 * 1024;  // small files take the chunked copy
        tuning.localChunkSize = 16 * 1024;
        tuning.checkpointBytes = 64 * 1024;
        tuning.progressFlushBytes = 16 * 1024;
        // The temporary folder counts as local whatever it really lies on, so tests take the same
        // path on each machine.
        tuning.isNetworkVolume = [](const QString&) { return false; };
        copier = std::make_unique<FileCopier>();
        copier->setTuning(tuning);
    }
    // Ends the engine while the clock and folders still exist. A fixture that overrides this has
    // to reset the copier itself, before anything the copier still uses.
    void TearDown() override { copier.reset(); }

    // Only the default card folder is made by SetUp; a card of another name comes into being when
    // writeFile creates its parents.
    QString card(const QString& name = QStringLiteral("card")) const { return dir.filePath(name); }
    QString dest() const { return dir.filePath("dest"); }
    void retune() { copier->setTuning(tuning); }

    // The same size and seed give the same bytes each time, so a test can call this again for the
    // expected content.
    static QByteArray bytes(qsizetype size, quint32 seed) {
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator generator(seed);
        for (qsizetype i = 0; i < size; ++i) data[i] = char(generator.generate() & 0xFF);
        return data;
    }
    // Creates missing parent folders and replaces existing content. A failed assertion returns
    // from this helper alone, not from the test.
    static void writeFile(const QString& path, const QByteArray& data) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(data), data.size());
    }
    // Sets access and modification time to the whole second; milliseconds in the given time are
    // dropped.
    static void setModified(const QString& path, const QDateTime& time) {
        const struct timespec times[2] = {{time.toSecsSinceEpoch(), 0}, {time.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    // A missing file and an empty one both give an empty array, so check existence separately
    // where the difference matters.
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString sha256(const QByteArray& data) {
        return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    }

    // The identity a copy of the card at `root` gives its resume record.
    static QString cardIdentityOf(const QString& root) {
        // Computed from the files present at the moment of the call, so call it while the card is
        // as the copy saw it.
        return CardIdentity::of(root, SourceScan::scan(root, false, false, nullptr, QDate::currentDate()).files);
    }

    // Where the resume record of the card `label` at `source` (card() when
    // empty) lies in the destination root.
    QString recordOf(const QString& label = QStringLiteral("A001"), const QString& source = {}) const {
        return dest() + QLatin1Char('/') + CardIdentity::recordName(label, source.isEmpty() ? card() : source);
    }

    VolumeInfo volume(const QString& name, const QString& path) const {
        // The order turns round here: VolumeInfo takes the path before the name.
        return VolumeInfo(path, name, 0, 0, true, true, false, std::nullopt, std::nullopt);
    }

    // Copies one card and waits for its job to end.
    FileCopier::JobPtr copy(VerificationMode mode, const QString& name = QStringLiteral("A001"),
                            std::optional<QString> backup = std::nullopt, const QString& source = {},
                            bool mediaOnly = false, bool keepParentDir = false) {
        FileCopier::JobPtr finished;
        // Connected before the start so that a copy ending at once is not missed.
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy({.source = volume(name, source.isEmpty() ? card() : source),
                           .destination = dest(),
                           .verificationMode = mode,
                           .mediaOnlyCopy = mediaOnly,
                           .keepParentDir = keepParentDir,
                           .backupURL = backup});
        // A timeout after two minutes is recorded but does not stop the function, which then
        // returns a null job.
        EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        // The handler writes to a local variable, so it must be cut off before returning, or a
        // later copy would write to a dead stack frame.
        QObject::disconnect(connection);
        return finished;
    }

    // Copies several cards as one batch and waits for it to end.
    QList<FileCopier::JobPtr> batch(const QList<VolumeInfo>& cards, VerificationMode mode, bool keepParentDir = false,
                                    const std::optional<QString>& backup = std::nullopt) {
        bool done = false;
        const auto connection =
            QObject::connect(copier.get(), &FileCopier::batchFinished, copier.get(), [&] { done = true; });
        copier->startBatchCopy(
            {.sources = cards,
             .shared = {.destination = dest(), .verificationMode = mode, .keepParentDir = keepParentDir, .backupURL = backup}});
        EXPECT_TRUE(waitUntil([&] { return done; }, 120000));
        QObject::disconnect(connection);
        // The jobs are fetched from the copier after the wait, since the handler notes only that
        // the batch ended.
        return copier->batchJobs();
    }
};
