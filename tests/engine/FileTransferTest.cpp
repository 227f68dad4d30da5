/*
 * Exercises the small-file copy, the resumable large-file copy and the keeping of source times on
 * real files in a temporary directory. Tests typically lay out a source and a destination, run one
 * copy through the shared environment, then check the returned status, the target, the ".Dazovoda"
 * part file beside it, and the waits and log lines recorded. A status that tests true is an error,
 * so ASSERT_FALSE around a copy means it succeeded. The fake clock records each wait asked for,
 * which lets the retry schedules be compared exactly.
 */
#include "engine/FileTransfer.h"
#include "FakeEngineClock.h"
#include "support/RefusedFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same seed gives the same bytes on every run, so a failure can be repeated. Tests use
// different seeds where two contents must not match.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i < size; ++i) data[i] = char(generator.generate() & 0xFF);
    return data;
}

// Creates missing parent folders and replaces any earlier content. The ASSERT macros need a void
// function and return only from this helper, so after a failure here the calling test still runs
// on.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(data), data.size());
}

// A file that cannot be opened reads as empty, the same as a file with no bytes. Tests that care
// whether a file is there ask QFileInfo::exists instead.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hashes the bytes a copy feeds it. Both callbacks hold this object's address, so it must stay
// where it was built; tests pass a pointer to its sink and keep it alive through the call.
struct Sha256Sink {
    QCryptographicHash hash{QCryptographicHash::Sha256};
    // The first callback drops whatever was hashed so far, so a copy that starts over does not
    // count its earlier bytes twice.
    FileTransfer::SourceSink sink{[this] { hash.reset(); },
                                  [this](const char* data, qint64 length) { hash.addData(QByteArrayView(data, length)); }};
};

class FileTransferTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with an empty directory, which
    // is removed along with its contents when the fixture goes.
    QTemporaryDir dir;
    FakeEngineClock clock;
    FileTransfer::Environment env;
    QStringList logLines;
    void SetUp() override {
        // The environment holds a pointer to the clock and a callback bound to this fixture. Tests
        // add their own cancel flag or callbacks to it before they start a copy.
        env.clock = &clock;
        env.log = [this](const QString& line) { logLines << line; };
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(FileTransferTest, SmallCopyGoesThroughThePartFileAndKeepsTheSourceTime) {
    const QByteArray data = randomBytes(300'000, 1);
    writeFile(path("card/A.MOV"), data);
    // utimensat takes the access time first and the modification time second. They differ by 123
    // seconds, so a copy that mixed them up would fail the check below.
    struct timespec times[2] = {{1'600'000'000, 0}, {1'600'000'123, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("card/A.MOV")).constData(), times, 0), 0);
    // The target already exists with other content, so the copy has to replace it rather than just
    // create it.
    writeFile(path("dest/A.MOV"), "old and shorter");
    Sha256Sink digest;
    ASSERT_FALSE(FileTransfer::copySmallFile(path("card/A.MOV"), path("dest/A.MOV"), data.size(), 3, env, &digest.sink));
    EXPECT_EQ(readFile(path("dest/A.MOV")), data);
    EXPECT_FALSE(QFileInfo::exists(path("dest/A.MOV.Dazovoda")));
    EXPECT_EQ(QFileInfo(path("dest/A.MOV")).lastModified().toSecsSinceEpoch(), 1'600'000'123);
    EXPECT_TRUE(digest.sink.complete);
    EXPECT_EQ(digest.hash.result(), QCryptographicHash::hash(data, QCryptographicHash::Sha256));
}

// The source holds 1000 bytes but the caller announces 5000, as when a file shrinks after it was
// listed. Neither a target nor a part file may remain.
TEST_F(FileTransferTest, SmallCopyOfAShortSourceFailsAfterThreeAttemptsAndLeavesNothing) {
    writeFile(path("card/B.MOV"), randomBytes(1000, 2));
    QDir().mkpath(path("dest"));
    const EngineStatus error = FileTransfer::copySmallFile(path("card/B.MOV"), path("dest/B.MOV"), 5000, 3, env);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, QStringLiteral("CopyShortSource"));
    // Three attempts have two waits between them, 1 s and then 2 s; no wait follows the last
    // failure.
    EXPECT_EQ(clock.sleeps(), (QList<qint64>{1000, 2000}));
    EXPECT_FALSE(QFileInfo::exists(path("dest/B.MOV")));
    EXPECT_FALSE(QFileInfo::exists(path("dest/B.MOV.Dazovoda")));
}

TEST_F(FileTransferTest, SourcesAreNeverReadThroughALink) {
    writeFile(path("secret"), "not on the card");
    QDir().mkpath(path("card"));
    QDir().mkpath(path("dest"));
    ASSERT_TRUE(QFile::link(path("secret"), path("card/link.MOV")));
    // The announced size, 15, is the exact length of the linked file's text, so a wrong size
    // cannot be what makes this fail. ELOOP shows that the link itself was refused.
    const EngineStatus error = FileTransfer::copySmallFile(path("card/link.MOV"), path("dest/link.MOV"), 15, 1, env);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ELOOP);
    EXPECT_FALSE(QFileInfo::exists(path("dest/link.MOV")));
}

// The flag is set before the call and the source does not exist, so the first attempt fails and
// its wait meets the cancel. Only one of the two possible waits is recorded, and the error
// reported is the cancel, not the missing file.
TEST_F(FileTransferTest, CancelDuringBackOffEndsAtOnce) {
    std::atomic<bool> cancel{true};
    env.cancel = &cancel;
    const EngineStatus error = FileTransfer::copySmallFile(path("missing"), path("dest/x"), 1, 3, env);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isCancellation());
    EXPECT_EQ(clock.sleeps().size(), 1);
}

// Records the resume point each time it is saved, and how often it is cleared. Like Sha256Sink,
// its callbacks hold its address, so it must not be moved or copied.
struct PartialLog {
    QList<qint64> saves;
    int clears = 0;
    FileTransfer::PartialRecord record{[this](qint64 bytes) { saves << bytes; }, [this] { ++clears; }};
};

// Small sizes let a file of a few thousand bytes cross several checkpoints: 4000 bytes is four
// chunks of 1000.
FileTransfer::LargeCopyOptions smallChunks() {
    FileTransfer::LargeCopyOptions options;
    options.chunkSize = 1000;
    options.checkpointBytes = 4000;
    return options;
}

TEST_F(FileTransferTest, LargeCopyCheckpointsEveryFourChunksAndEndsWithTheFullCount) {
    const QByteArray data = randomBytes(10'500, 3);
    writeFile(path("card/C.MOV"), data);
    QDir().mkpath(path("dest"));
    PartialLog partial;
    QList<qint64> chunks;
    ASSERT_FALSE(FileTransfer::copyLargeFileResumable(path("card/C.MOV"), path("dest/C.MOV"), data.size(), smallChunks(),
                                                      env, &partial.record, nullptr,
                                                      [&](qint64 n) { chunks << n; }));
    EXPECT_EQ(readFile(path("dest/C.MOV")), data);
    EXPECT_FALSE(QFileInfo::exists(path("dest/C.MOV.Dazovoda")));
    // The count is saved at 0 before any data, then at each 4000 bytes, and finally at the full
    // 10,500, which is not a multiple of 4000.
    EXPECT_EQ(partial.saves, (QList<qint64>{0, 4000, 8000, 10'500}));
    EXPECT_EQ(partial.clears, 1);
    // 10,500 bytes make ten chunks of 1000 and a last one of 500; the callback gets the real
    // length of each.
    EXPECT_EQ(chunks.size(), 11);
    EXPECT_EQ(chunks.last(), 500);
}

TEST_F(FileTransferTest, LargeCopyResumesFromThePartFileAndHashesItsPrefixFromTheSource) {
    const QByteArray data = randomBytes(10'000, 4);
    writeFile(path("card/D.MOV"), data);
    writeFile(path("dest/D.MOV.Dazovoda"), data.left(6000));
    Sha256Sink digest;
    qint64 reported = 0;
    ASSERT_FALSE(FileTransfer::copyLargeFileResumable(path("card/D.MOV"), path("dest/D.MOV"), data.size(), smallChunks(),
                                                      env, nullptr, &digest.sink, [&](qint64 n) { reported += n; }));
    // Only the 4000 bytes after the 6000-byte prefix are reported as copied, yet the digest below
    // must cover all 10,000.
    EXPECT_EQ(reported, 4000);
    EXPECT_EQ(readFile(path("dest/D.MOV")), data);
    EXPECT_TRUE(digest.sink.complete);
    EXPECT_EQ(digest.hash.result(), QCryptographicHash::hash(data, QCryptographicHash::Sha256));
}

// A part file is found by its name alone: one left by another card with the
// same folder and file names must never become the start of this copy.
TEST_F(FileTransferTest, LargeCopyNeverContinuesAPartFileThatIsNotThisSourcesPrefix) {
    const QByteArray data = randomBytes(10'000, 8);
    writeFile(path("card/G.MOV"), data);
    QByteArray lastByteDiffers = data.left(6000);
    // Flips the lowest bit of the prefix's last byte, index 5999, so a check that sampled only the
    // start or stopped short of the end would miss it.
    lastByteDiffers[5999] = char(lastByteDiffers[5999] ^ 0x01);
    // The second case is as long as the source: a part file of full length must not be moved into
    // place on its length alone.
    const struct {
        const char* name;
        QByteArray part;
    } cases[] = {
        {"another card's clip, shorter", randomBytes(6000, 9)},
        {"another card's clip, as long", randomBytes(10'000, 10)},
        {"one byte off at the end of the prefix", lastByteDiffers},
    };
    // Gives each case its own folder, d1 to d3, so no case finds the target an earlier one
    // finished.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(QStringLiteral("d%1/G.MOV").arg(++n));
        writeFile(target + ".Dazovoda", c.part);
        logLines.clear();
        Sha256Sink digest;
        PartialLog partial;
        qint64 reported = 0;
        ASSERT_FALSE(FileTransfer::copyLargeFileResumable(path("card/G.MOV"), target, data.size(), smallChunks(), env,
                                                          &partial.record, &digest.sink,
                                                          [&](qint64 bytes) { reported += bytes; }));
        EXPECT_EQ(readFile(target), data);
        EXPECT_FALSE(QFileInfo::exists(target + ".Dazovoda"));
        // All 10,000 bytes are reported, so none of the rejected part is counted as progress. The
        // saved 0 below shows that the record went back to the start as well.
        EXPECT_EQ(reported, data.size());
        EXPECT_TRUE(partial.saves.contains(0));
        EXPECT_TRUE(digest.sink.complete);
        EXPECT_EQ(digest.hash.result(), QCryptographicHash::hash(data, QCryptographicHash::Sha256));
        // An ASSERT, because first() on an empty list is not allowed.
        ASSERT_EQ(logLines.size(), 1);
        EXPECT_TRUE(logLines.first().contains("copying it again from the start")) << logLines.first().toStdString();
        EXPECT_TRUE(logLines.first().contains(target + ".Dazovoda"));
    }
}

TEST_F(FileTransferTest, LargeCopyWithoutResumeStartsFromAFreshPartFile) {
    const QByteArray data = randomBytes(10'000, 11);
    writeFile(path("card/H.MOV"), data);
    writeFile(path("dest/H.MOV.Dazovoda"), data.left(6000));  // a true prefix, still not continued
    FileTransfer::LargeCopyOptions options = smallChunks();
    options.resume = false;
    qint64 reported = 0;
    ASSERT_FALSE(FileTransfer::copyLargeFileResumable(path("card/H.MOV"), path("dest/H.MOV"), data.size(), options, env,
                                                      nullptr, nullptr, [&](qint64 bytes) { reported += bytes; }));
    // Continuing the prefix would have reported 4000. The log stays empty because starting afresh
    // was asked for, not forced by a mismatch.
    EXPECT_EQ(reported, data.size());
    EXPECT_EQ(readFile(path("dest/H.MOV")), data);
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(FileTransferTest, CancelWhileCheckingAPartFileKeepsItsBytes) {
    const QByteArray data = randomBytes(10'000, 12);
    writeFile(path("card/I.MOV"), data);
    writeFile(path("dest/I.MOV.Dazovoda"), data.left(6000));
    // Set before the call, so the copy is cancelled before it can add to the part file. Those 6000
    // bytes must survive for a later resume.
    std::atomic<bool> cancel{true};
    env.cancel = &cancel;
    const EngineStatus error = FileTransfer::copyLargeFileResumable(path("card/I.MOV"), path("dest/I.MOV"), data.size(),
                                                                    smallChunks(), env);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isCancellation());
    EXPECT_EQ(readFile(path("dest/I.MOV.Dazovoda")), data.left(6000));
    EXPECT_FALSE(QFileInfo::exists(path("dest/I.MOV")));
}

TEST_F(FileTransferTest, LargeCopyFinishingStates) {
    const QByteArray data = randomBytes(5000, 5);
    writeFile(path("card/E.MOV"), data);
    // A whole part file is only moved into place.
    writeFile(path("d1/E.MOV.Dazovoda"), data);
    writeFile(path("d1/E.MOV"), "older");
    // One counter runs through all three cases. It must still be 0 after the first two, so the 5
    // at the end belongs to the third alone: 5000 bytes in chunks of 1000.
    int chunks = 0;
    ASSERT_FALSE(FileTransfer::copyLargeFileResumable(path("card/E.MOV"), path("d1/E.MOV"), data.size(), smallChunks(),
                                                      env, nullptr, nullptr, [&](qint64) { ++chunks; }));
    EXPECT_EQ(readFile(path("d1/E.MOV")), data);
    EXPECT_EQ(chunks, 0);
    // A whole target stays and the stale part file goes.
    writeFile(path("d2/E.MOV"), data);
    writeFile(path("d2/E.MOV.Dazovoda"), data.left(10));
    ASSERT_FALSE(FileTransfer::copyLargeFileResumable(path("card/E.MOV"), path("d2/E.MOV"), data.size(), smallChunks(),
                                                      env, nullptr, nullptr, [&](qint64) { ++chunks; }));
    EXPECT_EQ(chunks, 0);
    EXPECT_FALSE(QFileInfo::exists(path("d2/E.MOV.Dazovoda")));
    // A part file longer than the file is left from something else: start over.
    writeFile(path("d3/E.MOV.Dazovoda"), randomBytes(7000, 6));
    ASSERT_FALSE(FileTransfer::copyLargeFileResumable(path("card/E.MOV"), path("d3/E.MOV"), data.size(), smallChunks(),
                                                      env, nullptr, nullptr, [&](qint64) { ++chunks; }));
    EXPECT_EQ(readFile(path("d3/E.MOV")), data);
    EXPECT_EQ(chunks, 5);
}

// Unlike the small copy, a large one that fails leaves its part file, here the 3000 bytes the
// source had, so that a later run can continue from it.
TEST_F(FileTransferTest, LargeCopyOfAShortSourceFailsAndKeepsThePartFile) {
    const QByteArray data = randomBytes(3000, 7);
    writeFile(path("card/F.MOV"), data);
    QDir().mkpath(path("dest"));
    const EngineStatus error = FileTransfer::copyLargeFileResumable(path("card/F.MOV"), path("dest/F.MOV"), 5000,
                                                                    smallChunks(), env);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, QStringLiteral("CopyShortSource"));
    EXPECT_FALSE(QFileInfo::exists(path("dest/F.MOV")));
    EXPECT_EQ(readFile(path("dest/F.MOV.Dazovoda")), data);
    EXPECT_EQ(clock.sleeps(), (QList<qint64>{1000, 2000}));
}

TEST_F(FileTransferTest, NetworkModeBacksOffLongerAndLogsRepeatedNetworkErrors) {
    QDir().mkpath(path("dest"));
    FileTransfer::LargeCopyOptions options = smallChunks();
    options.networkMode = true;
    options.attemptLimit = 6;
    const EngineStatus error = FileTransfer::copyLargeFileResumable(path("gone.MOV"), path("dest/gone.MOV"), 5000,
                                                                    options, env);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ENOENT);
    // Six attempts have five waits, doubling from 2 s. The last wait, 32 s, is what puts the sixth
    // failure outside the 30 s window, so the final log line is for attempt 5.
    EXPECT_EQ(clock.sleeps(), (QList<qint64>{2000, 4000, 8000, 16000, 32000}));
    // The 2nd to 5th failures follow the previous one within 30 s; the 6th does not.
    ASSERT_EQ(logLines.size(), 4);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("⚠️ NAS consecutive network errors: ")));
    EXPECT_TRUE(logLines[0].endsWith(QStringLiteral("(attempt 2/6)")));
    EXPECT_TRUE(logLines[3].endsWith(QStringLiteral("(attempt 5/6)")));
}

TEST_F(FileTransferTest, LocalModeRetriesEveryErrorWithShortWaitsAndNoLog) {
    QDir().mkpath(path("dest"));
    ASSERT_TRUE(FileTransfer::copyLargeFileResumable(path("gone.MOV"), path("dest/gone.MOV"), 5000, smallChunks(), env));
    // The same missing source as in network mode, but with the default attempt limit: two short
    // waits, hence three attempts.
    EXPECT_EQ(clock.sleeps(), (QList<qint64>{1000, 2000}));
    EXPECT_TRUE(logLines.isEmpty());
}

// A folder that refuses the part file: no wait can change that, so neither
// copy tries again, on a share (network mode) no more than locally.
TEST_F(FileTransferTest, AnErrorWaitingCannotHelpEndsTheCopyAtItsFirstAttempt) {
    writeFile(path("card/G.MOV"), randomBytes(3000, 8));
    const RefusedFolder refused(path("dest"), RefusedFolder::Kind::immutable);
    // Without the means to make a folder refuse files the test would prove nothing, so it is
    // skipped rather than passed.
    if (!refused.refuses()) GTEST_SKIP() << "cannot make a folder refuse files here (needs chattr +i)";
    FileTransfer::LargeCopyOptions network = smallChunks();
    network.networkMode = true;
    network.attemptLimit = 6;
    const EngineStatus large =
        FileTransfer::copyLargeFileResumable(path("card/G.MOV"), path("dest/G.MOV"), 3000, network, env);
    const EngineStatus small = FileTransfer::copySmallFile(path("card/G.MOV"), path("dest/G.MOV"), 3000, 3, env);
    for (const EngineStatus& error : {large, small}) {
        ASSERT_TRUE(error);
        // Either code is accepted, since a refused create may be reported as both.
        EXPECT_TRUE(error->code == EPERM || error->code == EACCES) << error->description.toStdString();
    }
    // The limits allowed six attempts and three, so an empty list shows that neither copy waited
    // to try again.
    EXPECT_EQ(clock.sleeps(), QList<qint64>{});
    EXPECT_TRUE(logLines.isEmpty());
}

}  // namespace

namespace {

// A copy that cannot be looked at once it is in place (the share dropped, or
// the file went) says nothing of whether its destination keeps times: only a
// time read back and found other than the card's does.
TEST_F(FileTransferTest, ACopyThatCannotBeLookedAtIsNoSignThatTimesAreNotKept) {
    QStringList notKept;
    env.timesNotKept = [&](const QString& target) { notKept << target; };
    const struct timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    // An empty result means no time could be read back. Both values of the last argument are
    // tried, and neither may report the destination through timesNotKept.
    EXPECT_FALSE(FileTransfer::keepSourceTimes(path("gone/A.MOV"), times, env, false));
    EXPECT_FALSE(FileTransfer::keepSourceTimes(path("gone/A.MOV"), times, env, true));
    EXPECT_EQ(notKept, QStringList{});
    // A copy that is there takes its times.
    writeFile(path("here/A.MOV"), "a");
    const std::optional<struct timespec> shown = FileTransfer::keepSourceTimes(path("here/A.MOV"), times, env, false);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tv_sec, 1'600'000'000);
    EXPECT_EQ(notKept, QStringList{});
}

}  // namespace
