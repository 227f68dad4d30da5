// A copy does not look at each new target before it writes it (its folder
// is listed once, and on a share every look is a round trip): a file that
// arrives at a target while the card file's copy is being written is judged
// by the conflict policy when the copy would take its name, and is never
// replaced unless the policy says so.

#include "EngineTestSupport.h"

#include "engine/FolderListing.h"
#include "platform/SettingsStore.h"
#include "support/FuseExfatDrive.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class TargetArrivingMeanwhileTest : public EngineFixture {
protected:
    // Runs `plant` on the target named `leaf` while its part file is written.
    void plantWhileWriting(const QString& leaf, const std::function<void(const QString& target)>& plant) {
        tuning.writeFault = [leaf, plant, planted = std::make_shared<bool>(false)](const QString& target, qint64,
                                                                                  char*, qint64) {
            if (*planted || QFileInfo(target).fileName() != leaf) return;
            *planted = true;
            plant(target);
        };
        retune();
    }
    // Runs `plant` on the target named `leaf` once, when a copy that may
    // replace nothing has settled that the name is its to take.
    void plantAsTheNameIsTaken(const QString& leaf, const std::function<void(const QString& target)>& plant) {
        tuning.beforeTakingName = [leaf, plant, planted = std::make_shared<bool>(false)](const QString& target) {
            if (*planted || QFileInfo(target).fileName() != leaf) return;
            *planted = true;
            plant(target);
        };
        retune();
    }
};

struct ArrivalCase {
    const char* name;
    const char* policy;
    bool sameBytes;       // the file that arrives holds the card file's bytes
    bool cardBytesThere;  // afterwards the target holds the card file's bytes
    bool besideCopy;      // the card file went beside it as "IMG_0002 1.JPG"
    qsizetype size = 40 * 1024;  // above 64 KiB: copied in chunks, its own part file renamed
};

class ArrivalPolicy : public TargetArrivingMeanwhileTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalPolicy, TheFileThatArrivedIsJudgedAsIfItHadStoodThereFromTheStart) {
    const ArrivalCase& c = GetParam();
    SettingsStore::standard().setString("conflictResolution", QString::fromLatin1(c.policy));
    const QByteArray cardFile = bytes(c.size, 7);
    const QByteArray theirs = c.sameBytes ? cardFile : bytes(c.size, 99);
    writeFile(card() + "/DCIM/IMG_0001.JPG", bytes(3000, 1));
    writeFile(card() + "/DCIM/IMG_0002.JPG", cardFile);
    plantWhileWriting("IMG_0002.JPG", [&](const QString& target) { writeFile(target, theirs); });

    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(job->checksumErrors(), 0);
    const QString folder = dest() + "/A001/DCIM/";
    EXPECT_EQ(readFile(folder + "IMG_0002.JPG"), c.cardBytesThere ? cardFile : theirs);
    EXPECT_EQ(QFileInfo::exists(folder + "IMG_0002 1.JPG"), c.besideCopy);
    if (c.besideCopy) {
        EXPECT_EQ(readFile(folder + "IMG_0002 1.JPG"), cardFile);
        // Bytes of a first copy that could not take its name count no more.
        EXPECT_EQ(job->copiedBytes(), 3000 + c.size);
    }
    EXPECT_EQ(readFile(folder + "IMG_0001.JPG"), bytes(3000, 1));
    EXPECT_FALSE(QFileInfo::exists(folder + "IMG_0002.JPG.Dazovoda"));
    EXPECT_EQ(job->copiedFileCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Policies, ArrivalPolicy,
    ::testing::Values(ArrivalCase{"SkipKeepsTheirsAndCopiesBeside", "skip", false, false, true},
                      ArrivalCase{"RenameKeepsTheirsAndCopiesBeside", "rename", false, false, true},
                      ArrivalCase{"TheCardFilesOwnBytesCountAsItsCopy", "skip", true, true, false},
                      ArrivalCase{"AlwaysOverwriteReplacesIt", "alwaysOverwrite", false, true, false},
                      ArrivalCase{"ALargeFileSkipKeepsTheirsAndCopiesBeside", "skip", false, false, true, 300 * 1024},
                      ArrivalCase{"ALargeFileOfTheCardFilesOwnBytesCountsAsItsCopy", "skip", true, true, false,
                                  300 * 1024}),
    [](const ::testing::TestParamInfo<ArrivalCase>& info) { return std::string(info.param.name); });

// exfat-fuse takes no flags on a rename (EINVAL): every copy there takes
// its name by a plain rename after a look, and what arrived still stays.
TEST_F(TargetArrivingMeanwhileTest, OnADriveWhoseRenameTakesNoFlagsEveryFileArrivesAndWhatArrivedStays) {
    FuseExfatDrive drive(dir.filePath("drive.img"), dest());
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    const QByteArray cardFile = bytes(40 * 1024, 7);
    writeFile(card() + "/DCIM/IMG_0002.JPG", cardFile);
    plantWhileWriting("IMG_0002.JPG", [&](const QString& target) { writeFile(target, "theirs"); });

    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(readFile(dest() + "/A001/DCIM/IMG_0002.JPG"), "theirs");
    EXPECT_EQ(readFile(dest() + "/A001/DCIM/IMG_0002 1.JPG"), cardFile);
}

// On such a drive a look and a rename leave a moment in which another
// program's file can arrive and be replaced, so the copy takes the name by
// creating it exclusively and writing into that file. Another program that
// removes it and makes its own file there keeps the name, and the card file
// goes beside it; one that writes into the file the copy created writes
// into the copy's own file, whose bytes stand there in the end, proven.
struct LastMomentArrival {
    const char* name;
    bool removeFirst;  // the other program removes what stands at the name
    qsizetype size = 40 * 1024;
};

class ArrivalAsTheNameIsTaken : public TargetArrivingMeanwhileTest,
                                public ::testing::WithParamInterface<LastMomentArrival> {};

TEST_P(ArrivalAsTheNameIsTaken, OnADriveWhoseRenameTakesNoFlagsAFileMadeAtTheNameAsTheCopyTakesItStays) {
    FuseExfatDrive drive(dir.filePath("drive.img"), dest());
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    const QByteArray cardFile = bytes(GetParam().size, 7);
    writeFile(card() + "/DCIM/IMG_0001.JPG", bytes(3000, 1));
    writeFile(card() + "/DCIM/IMG_0002.JPG", cardFile);
    const bool removeFirst = GetParam().removeFirst;
    plantAsTheNameIsTaken("IMG_0002.JPG", [&](const QString& target) {
        if (removeFirst) QFile::remove(target);
        writeFile(target, "theirs");
    });

    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(job->checksumErrors(), 0);
    const QString folder = dest() + "/A001/DCIM/";
    EXPECT_EQ(readFile(folder + "IMG_0002.JPG"), removeFirst ? QByteArray("theirs") : cardFile);
    EXPECT_EQ(QFileInfo::exists(folder + "IMG_0002 1.JPG"), removeFirst);
    if (removeFirst) {
        EXPECT_EQ(readFile(folder + "IMG_0002 1.JPG"), cardFile);
    }
    EXPECT_EQ(readFile(folder + "IMG_0001.JPG"), bytes(3000, 1));
    // No claim or part file left.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), removeFirst ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(OtherProgram, ArrivalAsTheNameIsTaken,
                         ::testing::Values(LastMomentArrival{"WritesIntoTheCopysFile", false},
                                           LastMomentArrival{"RemovesWhatStandsAndMakesItsOwn", true},
                                           LastMomentArrival{"WritesIntoALargeFilesCopy", false, 300 * 1024},
                                           LastMomentArrival{"RemovesALargeFilesCopyAndMakesItsOwn", true,
                                                             300 * 1024}),
                         [](const ::testing::TestParamInfo<LastMomentArrival>& info) {
                             return std::string(info.param.name);
                         });

// A program racing the copy for its names: it watches each target and, as
// soon as anything stands there that it did not make, removes it and makes
// its own file at the name, once per name.
class NameSnatcher {
public:
    explicit NameSnatcher(QStringList targets) : m_targets(std::move(targets)), m_thread([this] { run(); }) {}
    ~NameSnatcher() { stop(); }
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    static QByteArray theirs(const QString& target) { return "theirs: " + QFileInfo(target).fileName().toUtf8(); }
    // The names at which it made its own file.
    const QStringList& taken() const { return m_taken; }

private:
    void run() {
        QSet<QString> done;
        while (!m_stop) {
            for (const QString& target : std::as_const(m_targets)) {
                if (done.contains(target)) continue;
                const QByteArray path = QFile::encodeName(target);
                struct stat info {};
                if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
                ::unlink(path.constData());
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (fd < 0) continue;  // the copy was quicker: look again
                const QByteArray bytes = theirs(target);
                const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
                ::close(fd);
                if (!written) continue;
                done.insert(target);
                m_taken << target;
            }
        }
    }

    QStringList m_targets;
    QStringList m_taken;  // read once the thread is joined
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// However the racing program's moves fall against the copy's, every file it
// made at a name is still its own afterwards: the copy replaced none.
TEST_F(TargetArrivingMeanwhileTest, OnADriveWhoseRenameTakesNoFlagsNoFileMadeAtATargetByARacingProgramIsReplaced) {
    FuseExfatDrive drive(dir.filePath("drive.img"), dest());
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    SettingsStore::standard().setString("conflictResolution", QStringLiteral("skip"));
    QStringList targets;
    for (int i = 0; i < 36; ++i) {
        const QString leaf = QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        // Every sixth is a large file, copied through its resumable part file.
        writeFile(card() + "/DCIM/" + leaf, bytes(i % 6 == 0 ? 200 * 1024 : 8 * 1024 + i, quint32(i)));
        targets << dest() + "/A001/DCIM/" + leaf;
    }
    QStringList taken;
    for (int run = 0; run < 3; ++run) {
        QDir(dest() + "/A001").removeRecursively();
        NameSnatcher snatcher(targets);
        const auto job = copy(VerificationMode::quick);
        snatcher.stop();
        ASSERT_TRUE(job);
        for (const QString& target : snatcher.taken()) {
            EXPECT_EQ(readFile(target), NameSnatcher::theirs(target)) << target.toStdString();
            taken << target;
        }
    }
    // The race was run: the program made its files at the copy's names.
    EXPECT_FALSE(taken.isEmpty());
}

// A copy cut off while it wrote into the name it created (a crash, a drive
// pulled) leaves a file shorter than the card file at the name, its part
// file whole beside it. The next copy finishes it only once every byte there
// is proven the card file's; anything else at the name is somebody's file
// and stays, however its size looks.
struct LeftAtTheName {
    const char* name;
    std::function<QByteArray(const QByteArray& cardFile)> atTheName;
    bool finished;  // the name ends holding the card file; else it stays and the card file goes beside
    qsizetype size = 40 * 1024;
};

class CutShortAtTheName : public TargetArrivingMeanwhileTest, public ::testing::WithParamInterface<LeftAtTheName> {};

TEST_P(CutShortAtTheName, OnADriveWhoseRenameTakesNoFlagsACopyCutShortAtItsNameIsFinishedOnlyWhenProven) {
    FuseExfatDrive drive(dir.filePath("drive.img"), dest());
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    const LeftAtTheName& c = GetParam();
    const QByteArray cardFile = bytes(c.size, 11);
    writeFile(card() + "/DCIM/IMG_0002.JPG", cardFile);
    const QString folder = dest() + "/A001/DCIM/";
    const QByteArray left = c.atTheName(cardFile);
    writeFile(folder + "IMG_0002.JPG", left);
    writeFile(folder + "IMG_0002.JPG.Dazovoda", cardFile);

    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(job->checksumErrors(), 0);
    EXPECT_EQ(job->copiedFileCount(), 1);
    EXPECT_EQ(readFile(folder + "IMG_0002.JPG"), c.finished ? cardFile : left);
    EXPECT_EQ(QFileInfo::exists(folder + "IMG_0002 1.JPG"), !c.finished);
    if (!c.finished) {
        EXPECT_EQ(readFile(folder + "IMG_0002 1.JPG"), cardFile);
    } else {
        EXPECT_FALSE(QFileInfo::exists(folder + "IMG_0002.JPG.Dazovoda"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Left, CutShortAtTheName,
    ::testing::Values(
        LeftAtTheName{"TheCardFilesFirstBytes", [](const QByteArray& card) { return card.left(card.size() / 3); },
                      true},
        LeftAtTheName{"NothingYet", [](const QByteArray&) { return QByteArray(); }, true},
        LeftAtTheName{"TheFirstBytesOfALargeFile", [](const QByteArray& card) { return card.left(card.size() / 2); },
                      true, 300 * 1024},
        LeftAtTheName{"AShorterFileOfOtherBytes", [](const QByteArray& card) { return QByteArray(card.size() / 2, 'x'); },
                      false},
        // Its last bytes never reached the medium: the card file's size, not its bytes.
        LeftAtTheName{"TheCardFilesSizeButNotItsBytes",
                      [](const QByteArray& card) { return card.left(card.size() / 2) + QByteArray(card.size() - card.size() / 2, '\0'); },
                      false}),
    [](const ::testing::TestParamInfo<LeftAtTheName>& info) { return std::string(info.param.name); });

// A link that arrives where the copy goes is neither followed nor replaced.
TEST_F(TargetArrivingMeanwhileTest, ALinkThatArrivesAtTheTargetIsRefusedAndLeftAsItIs) {
    const QString elsewhere = dir.filePath("elsewhere.txt");
    writeFile(elsewhere, "the user's own file");
    writeFile(card() + "/DCIM/IMG_0002.JPG", bytes(40 * 1024, 7));
    plantWhileWriting("IMG_0002.JPG", [&](const QString& target) {
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(target).constData()), 0);
    });

    const auto job = copy(VerificationMode::quick);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_EQ(job->failedFiles(), QStringList{"DCIM/IMG_0002.JPG"});
    ASSERT_EQ(job->failureReasons().size(), 1);
    EXPECT_EQ(job->failureReasons().first().reason, FileFailure::Reason::linkInTheWay);
    EXPECT_TRUE(QFileInfo(dest() + "/A001/DCIM/IMG_0002.JPG").isSymLink());
    EXPECT_EQ(readFile(elsewhere), "the user's own file");
}

// Which targets a listing may answer for without a look.
TEST_F(TargetArrivingMeanwhileTest, AListingAnswersOnlyForNamesThatCannotBeThere) {
    const QString folder = dest() + "/A001";
    writeFile(folder + "/IMG_0001.JPG", "x");
    writeFile(folder + QString::fromUtf8("/Caf\u00e9.MOV"), "x");  // precomposed é
    QDir().mkpath(dir.filePath("real"));
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("real")).constData(),
                        QFile::encodeName(dest() + "/linked").constData()),
              0);

    FolderListing listing;
    EXPECT_FALSE(listing.surelyAbsent(folder + "/IMG_0001.JPG"));
    EXPECT_FALSE(listing.surelyAbsent(folder + "/img_0001.jpg"));                      // another case
    EXPECT_FALSE(listing.surelyAbsent(folder + QString::fromUtf8("/Cafe\u0301.MOV")));  // decomposed é
    EXPECT_TRUE(listing.surelyAbsent(folder + "/IMG_0002.JPG"));
    EXPECT_TRUE(listing.surelyAbsent(dest() + "/B002/DCIM/IMG_0001.JPG"));  // no folder there
    EXPECT_FALSE(listing.surelyAbsent(dest() + "/linked/IMG_0001.JPG"));    // a link on the way
    // A name that arrives after the listing is not seen: the copy's rename sees it.
    writeFile(folder + "/IMG_0003.JPG", "x");
    EXPECT_TRUE(listing.surelyAbsent(folder + "/IMG_0003.JPG"));
}

}  // namespace
