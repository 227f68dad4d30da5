// What the engine writes about a copy names the folders the user chose,
// never the descriptor path it writes through; and what a cut-off manifest
// writer left behind is cleared by the next copy into that folder.

#include "EngineTestSupport.h"

#include "engine/EngineLog.h"
#include "platform/AppPaths.h"
#include "support/TodaysLog.h"

namespace {

class PathsShownTest : public EngineFixture {
protected:
    static QString todaysEngineLog() {
        return TodaysLog::read();
    }
};

TEST_F(PathsShownTest, TheLogNamesAFileAlreadyStandingAtTheDestinationByTheChosenPath) {
    writeFile(card() + "/DCIM/IMG_0001.JPG", bytes(3000, 1));
    writeFile(card() + "/DCIM/IMG_0002.JPG", bytes(3000, 2));
    // Somebody's file where the card's first photo goes: it stays, and the
    // card's photo goes beside it.
    writeFile(dest() + "/A001/DCIM/IMG_0001.JPG", bytes(3000, 99));

    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    const QString log = todaysEngineLog();
    EXPECT_TRUE(log.contains(dest() + "/A001/DCIM/IMG_0001.JPG already holds another file")) << log.toStdString();
    EXPECT_FALSE(log.contains("/proc/self/fd")) << log.toStdString();
}

// A share that dropped while a manifest was written leaves its temporary
// file; the next copy of the card into that folder takes it away, and
// nothing else of the folder.
TEST_F(PathsShownTest, AManifestsTemporaryFileLeftByADropIsClearedByTheNextCopy) {
    writeFile(card() + "/DCIM/IMG_0001.JPG", bytes(3000, 1));
    const QString folder = dest() + "/A001";
    const QStringList left{".SHA256_MANIFEST.json.tmp-3fa9c0de12", ".MD5_MANIFEST 1.json.tmp-ab"};
    for (const QString& name : left) writeFile(folder + "/" + name, "{\"cut\":");
    writeFile(folder + "/.notes.json.tmp-1", "kept");
    writeFile(folder + "/SHA256_MANIFEST.json.tmp-1", "kept");

    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    for (const QString& name : left) EXPECT_FALSE(QFileInfo::exists(folder + "/" + name)) << name.toStdString();
    EXPECT_EQ(readFile(folder + "/.notes.json.tmp-1"), "kept");
    EXPECT_EQ(readFile(folder + "/SHA256_MANIFEST.json.tmp-1"), "kept");
    EXPECT_TRUE(QFileInfo::exists(folder + "/SHA256_MANIFEST.json"));
}

}  // namespace
