// A destination or a backup on the card being copied: inside the card's
// folder, on its file system reached through another mount of it, or through
// a link. Such a copy would be compared with the card itself and called safe
// to clean, so it is refused before anything is written anywhere.

#include "EngineTestSupport.h"

#include "support/MountPointCleanup.h"

#include <QDirIterator>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// Every entry below `folder`, hidden ones too, at any depth.
QStringList treeOf(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

class DestinationOnCardTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a card's tmpfs needs root";
        cleanups.push_back(std::make_unique<MountPointCleanup>(card()));
        if (::mount("tmpfs", QFile::encodeName(card()).constData(), "tmpfs", 0, "size=32m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";
        writeFile(card() + "/DCIM/IMG_0001.JPG", bytes(4000, 1));
        writeFile(card() + "/CLIPS/C0001.MP4", bytes(200 * 1024, 2));
        QDir().mkpath(card() + "/BACKUP");
    }
    void TearDown() override {
        EngineFixture::TearDown();
        cleanups.clear();
    }

    FileCopier::JobPtr copyInto(const QString& root, const std::optional<QString>& backup) {
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy({.source = volume("A001", card()),
                           .destination = root,
                           .verificationMode = VerificationMode::full,
                           .backupURL = backup,
                           .autoSplitMediaTypes = false});
        EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        QObject::disconnect(connection);
        return finished;
    }

    std::vector<std::unique_ptr<MountPointCleanup>> cleanups;
};

TEST_F(DestinationOnCardTest, ADestinationOrBackupOnTheCardIsRefusedBeforeAnythingIsWritten) {
    // The card's file system seen at a second place, and a link into the card.
    const QString secondMount = dir.filePath("card-again");
    QDir().mkpath(secondMount);
    cleanups.push_back(std::make_unique<MountPointCleanup>(secondMount));
    ASSERT_EQ(::mount(QFile::encodeName(card()).constData(), QFile::encodeName(secondMount).constData(), nullptr,
                      MS_BIND, nullptr),
              0);
    ASSERT_TRUE(QFile::link(card(), dir.filePath("card-link")));
    QDir().mkpath(dest());

    const QStringList cardBefore = treeOf(card());
    const struct {
        const char* what;
        QString destination;
        std::optional<QString> backup;
        QString refused;
    } cases[] = {
        {"the card's own root", card(), std::nullopt, card()},
        {"a folder inside the card", card() + "/BACKUP", std::nullopt, card() + "/BACKUP"},
        {"a new folder inside the card", card() + "/NEW/DAY1", std::nullopt, card() + "/NEW/DAY1"},
        {"the card's file system mounted again", secondMount + "/BACKUP", std::nullopt, secondMount + "/BACKUP"},
        {"a link into the card", dir.filePath("card-link/BACKUP"), std::nullopt, dir.filePath("card-link/BACKUP")},
        {"a backup inside the card", dest(), card() + "/BACKUP", card() + "/BACKUP"},
        {"a backup on the card mounted again", dest(), secondMount, secondMount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileCopier::JobPtr job = copyInto(c.destination, c.backup);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        const QString expected = c.backup ? QStringLiteral("The backup destination is on the card being copied: ")
                                          : QStringLiteral("The destination is on the card being copied");
        EXPECT_TRUE(job->errorMessage().contains(expected)) << job->errorMessage().toStdString();
        EXPECT_TRUE(job->errorMessage().contains(c.refused)) << job->errorMessage().toStdString();
        EXPECT_TRUE(job->errorMessage().contains(QStringLiteral("othing was written")))
            << job->errorMessage().toStdString();
        EXPECT_EQ(job->copiedFileCount(), 0);
        EXPECT_EQ(treeOf(card()), cardBefore) << "something was written onto the card";
        EXPECT_EQ(treeOf(dest()), QStringList{}) << "something was written at the destination";
        ASSERT_FALSE(copier->reports().isEmpty());
        EXPECT_EQ(copier->reports().first().status, CopyJobStatus::failed);
    }

    // The same card copies onto another disk, with a backup on a third folder.
    QDir().mkpath(dir.filePath("backup"));
    const FileCopier::JobPtr job = copyInto(dest(), dir.filePath("backup"));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(readFile(dest() + "/A001/CLIPS/C0001.MP4"), bytes(200 * 1024, 2));
}

}  // namespace
