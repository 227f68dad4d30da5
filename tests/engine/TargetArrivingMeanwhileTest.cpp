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
// program's file can arrive and be replaced. However it arrives in that
// moment (written at the name, or made anew there after whatever stood
// there was removed), it stays, and the card file goes beside it.
struct LastMomentArrival {
    const char* name;
    bool removeFirst;  // the other program removes what stands at the name
    qsizetype size = 40 * 1024;
};

class ArrivalAsTheNameIsTaken : public TargetArrivingMeanwhileTest,
                                public ::testing::WithParamInterface<LastMomentArrival> {};

TEST_P(ArrivalAsTheNameIsTaken, OnADriveWhoseRenameTakesNoFlagsAFileArrivingAsTheCopyTakesItsNameStays) {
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
    EXPECT_EQ(readFile(folder + "IMG_0002.JPG"), "theirs");
    EXPECT_EQ(readFile(folder + "IMG_0002 1.JPG"), cardFile);
    EXPECT_EQ(readFile(folder + "IMG_0001.JPG"), bytes(3000, 1));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no claim or part file left
}

INSTANTIATE_TEST_SUITE_P(OtherProgram, ArrivalAsTheNameIsTaken,
                         ::testing::Values(LastMomentArrival{"WritesAtTheName", false},
                                           LastMomentArrival{"RemovesWhatStandsAndMakesItsOwn", true},
                                           LastMomentArrival{"WritesAtTheNameOfALargeFile", false, 300 * 1024}),
                         [](const ::testing::TestParamInfo<LastMomentArrival>& info) {
                             return std::string(info.param.name);
                         });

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
