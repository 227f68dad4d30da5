// A copy that ends whole takes its resume record away, and with it the
// temporary files earlier writes of the record left beside it: only those.
// A file another program put at such a name after it was looked at (another
// machine writing into the same shared destination) stays, on a disk and on
// the FUSE drives a destination may be.

#include "EngineTestSupport.h"
#include "platform/AtomicFile.h"
#include "support/FuseExfatDrive.h"
#include "support/FuseFatDrive.h"

#include <iostream>
#include <optional>

#include <gtest/gtest.h>

namespace {

class ResumeRecordLeftTemporaries : public EngineFixture {
protected:
    void TearDown() override {
        AtomicFile::setBeforeRemovingLeftTemporaryForTesting({});
        copier.reset();
        fat.reset();
        exfat.reset();
    }

    // The destinations this machine can give: the disk, exfat-fuse, fusefat.
    QStringList destinations() {
        QStringList roots{dest()};
        exfat.emplace(dir.filePath(QStringLiteral("exfat.img")), dir.filePath(QStringLiteral("exfat")));
        fat.emplace(dir.filePath(QStringLiteral("fat.img")), dir.filePath(QStringLiteral("fat")));
        for (const auto& [root, skipReason] : {std::pair{dir.filePath(QStringLiteral("exfat")), exfat->skipReason()},
                                               {dir.filePath(QStringLiteral("fat")), fat->skipReason()}}) {
            if (skipReason.isEmpty())
                roots << root;
            else
                std::cout << root.toStdString() << " case skipped: " << skipReason.toStdString() << std::endl;
        }
        return roots;
    }

    FileCopier::JobPtr copyInto(const QString& root) {
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy({.source = volume(QStringLiteral("A001"), card()),
                           .destination = root,
                           .verificationMode = VerificationMode::full});
        EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        QObject::disconnect(connection);
        return finished;
    }

    std::optional<FuseExfatDrive> exfat;
    std::optional<FuseFatDrive> fat;
};

TEST_F(ResumeRecordLeftTemporaries, GoWithTheRecordButAFilePutInTheirPlaceStays) {
    writeFile(card() + QStringLiteral("/DCIM/100MSDCF/C0001.JPG"), bytes(40'000, 1));
    writeFile(card() + QStringLiteral("/DCIM/100MSDCF/C0002.JPG"), bytes(30'000, 2));
    // fusefat shows no capacity: taken for a share, whose room goes unchecked.
    tuning.isNetworkVolume = [this](const QString& path) { return path.startsWith(dir.filePath(QStringLiteral("fat"))); };
    retune();
    for (const QString& root : destinations()) {
        SCOPED_TRACE(root.toStdString());
        const QString record = QFileInfo(root + QLatin1Char('/') + CardIdentity::recordName(QStringLiteral("A001"), card())).fileName();
        const QString left = root + QStringLiteral("/.") + record + QStringLiteral(".tmp-1f");
        const QString swapped = root + QStringLiteral("/.") + record + QStringLiteral(".tmp-2e");
        const QString theirs = root + QStringLiteral("/theirs");
        writeFile(left, "left by a write let go of");
        writeFile(swapped, "left as well");
        writeFile(theirs, "another program's");
        // Between the look and the removal, the other program's file takes
        // the name (by a rename, as a writer puts a file in place).
        int looked = 0;
        AtomicFile::setBeforeRemovingLeftTemporaryForTesting([&](const QString& path) {
            ++looked;
            if (!path.endsWith(QStringLiteral(".tmp-2e"))) return;
            QFile::remove(swapped);
            ASSERT_TRUE(QFile::rename(theirs, swapped));
        });
        const FileCopier::JobPtr job = copyInto(root);
        AtomicFile::setBeforeRemovingLeftTemporaryForTesting({});
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(looked, 2);
        EXPECT_FALSE(QFileInfo::exists(root + QLatin1Char('/') + record));
        EXPECT_FALSE(QFileInfo::exists(left));
        EXPECT_EQ(readFile(swapped), QByteArray("another program's"));
    }
}

}  // namespace
