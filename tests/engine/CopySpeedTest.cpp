#include "engine/CopySpeedMeter.h"
#include "engine/FileTransfer.h"
#include "engine/IoThrottle.h"
#include "FakeEngineClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMiB = 1 << 20;

void writeFile(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(QByteArray(size, 'r')), size);
}

// The figure a card shows comes from its writes as they go out: one file
// under the card's limit (a file copied whole and one copied in chunks),
// read by the meter at every wait the limit makes. The bytes counted rise
// during the file, not once at its end, and no figure reads above the limit,
// while a figure read once the copy is under way reads about the limit.
TEST(CopySpeed, ACardsFigureCountsItsWritesAsTheyGoAndStaysAtItsLimit) {
    const qint64 limit = 4'000'000;
    const qint64 size = 6 * kMiB;
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "chunked copy" : "whole-file copy");
        QTemporaryDir dir;
        writeFile(dir.filePath("card/A.MOV"), size);
        FakeEngineClock clock;
        IoThrottle throttle(clock);
        throttle.setLimit(limit);
        std::atomic<qint64> written{0};
        FileTransfer::Environment env;
        env.clock = &clock;
        env.throttle = &throttle;
        env.bytesWritten = &written;
        CopySpeedMeter meter(clock.nowMs());
        QList<qint64> countedAtWaits;
        QList<double> figures;
        clock.onSleep = [&] {
            countedAtWaits << written.load();
            if (const auto figure = meter.sample(clock.nowMs(), written.load(), throttle.limit())) figures << *figure;
        };
        QDir().mkpath(dir.filePath("dest"));
        const QString target = dir.filePath("dest/A.MOV");
        const EngineStatus error =
            large ? FileTransfer::copyLargeFileResumable(dir.filePath("card/A.MOV"), target, size, {}, env)
                  : FileTransfer::copySmallFile(dir.filePath("card/A.MOV"), target, size, 1, env);
        ASSERT_FALSE(error) << error->description.toStdString();
        EXPECT_EQ(written.load(), size);
        ASSERT_GE(countedAtWaits.size(), 4);
        EXPECT_GT(countedAtWaits[2], 0) << "the bytes were counted only once the file was done";
        EXPECT_LT(countedAtWaits[2], size);
        ASSERT_GE(figures.size(), 3);
        for (const double figure : std::as_const(figures)) EXPECT_LE(figure, double(limit));
        EXPECT_GT(figures.last(), 0.9 * double(limit));
    }
}

// What the meter makes of a card's bytes, read every quarter second: the
// job's published figure arrives in lumps (16 MiB per writer, four writers
// finishing together), which read as several times the speed in one quarter
// second; under a limit the figure never reads above it, and without one it
// reads what was written.
TEST(CopySpeed, AFigureNeverReadsAboveTheCardsLimit) {
    const struct {
        const char* name;
        qint64 limit;
        QList<qint64> bytesAtQuarters;  // bytes so far at 250, 500, … ms
        double highest;                 // the highest figure allowed
        double last;                    // the last figure
    } cases[] = {
        {"four writers' lumps under a limit of 64 MB/s", 64'000'000,
         {0, 0, 0, 64 * kMiB, 64 * kMiB, 64 * kMiB, 64 * kMiB, 128 * kMiB}, 64'000'000, -1},
        {"a steady 64 MB/s under that limit", 64'000'000,
         {16'000'000, 32'000'000, 48'000'000, 64'000'000, 80'000'000}, 64'000'000, 64'000'000},
        {"no limit: 100 MB/s read as it is", 0,
         {25'000'000, 50'000'000, 75'000'000, 100'000'000}, 100'000'000, 100'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopySpeedMeter meter(1000);
        // A second look within the quarter second shows nothing new.
        EXPECT_FALSE(meter.sample(1100, 1 * kMiB, c.limit).has_value());
        double highest = 0;
        double last = 0;
        for (qsizetype i = 0; i < c.bytesAtQuarters.size(); ++i) {
            const auto figure = meter.sample(1000 + 250 * (i + 1), c.bytesAtQuarters[i], c.limit);
            ASSERT_TRUE(figure.has_value()) << i;
            highest = std::max(highest, *figure);
            last = *figure;
        }
        EXPECT_LE(highest, c.highest);
        if (c.last >= 0) {
            EXPECT_NEAR(last, c.last, 1.0);
        }
    }
}

}  // namespace
