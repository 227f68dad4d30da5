// Links planted below a destination root (another user of a shared drive can
// make them): where the card's folder goes, at a dated folder of a template,
// at a single target, at the records' names, swapped in during the copy, and
// one that leads back to the card itself. None is followed: nothing is
// written, replaced, compared or counted outside the destination, and the
// files that needed the linked place fail with a reason that names the link.

#include "EngineTestSupport.h"

#include "engine/ChecksumManifestWriter.h"
#include "engine/EngineLog.h"
#include "l10n/AppLanguage.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/FileFailure.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "support/TodaysLog.h"

#include <QDirIterator>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every file below `folder` with its bytes, and its folders, links not followed.
QMap<QString, QByteArray> contentsOf(const QString& folder) {
    QMap<QString, QByteArray> contents;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QFileInfo info(path);
        QByteArray data = "<folder>";
        if (info.isSymLink()) {
            data = "<link> " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isFile()) {
            QFile file(path);
            data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
        contents.insert(QDir(folder).relativeFilePath(path), data);
    }
    return contents;
}

qint64 modifiedNs(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

class LinkBelowDestinationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A folder of the user's own outside the destination, with a file in it
        // under the name a card file will take.
        QDir().mkpath(outside());
        writeFile(outside() + "/notes.txt", "private notes");
        writeFile(outside() + "/DCIM/IMG_0001.JPG", bytes(3000, 1));  // same size as the card's
        writeFile(outside() + "/Images/DCIM/IMG_0001.JPG", bytes(3000, 2));  // where the copy puts it
        setModified(outside() + "/notes.txt", QDateTime::fromSecsSinceEpoch(1'600'000'000));
        for (int i = 1; i <= 6; ++i)
            writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')), photo(i));
        writeFile(card() + "/CLIPS/C0001.MP4", bytes(200 * 1024, 77));  // the chunked copy
        outsideBefore = contentsOf(outside());
        cardBefore = contentsOf(card());
        notesTime = modifiedNs(outside() + "/notes.txt");
    }

    QString outside() const { return dir.filePath("secret"); }
    static QByteArray photo(int i) { return bytes(3000, quint32(100 + i)); }
    static void plantLink(const QString& at, const QString& to) {
        QDir().mkpath(QFileInfo(at).path());
        ASSERT_TRUE(QFile::link(to, at)) << at.toStdString();
    }

    // Nothing outside the destination was written, replaced or touched, and
    // the card is as it was.
    void expectNothingChangedOutside() {
        EXPECT_EQ(contentsOf(outside()), outsideBefore);
        EXPECT_EQ(modifiedNs(outside() + "/notes.txt"), notesTime);
        QMap<QString, QByteArray> cardNow = contentsOf(card());
        cardNow.remove(QStringLiteral(".Vovi_COPIED_OK"));  // the card's own marker of a copy
        EXPECT_EQ(cardNow, cardBefore);
    }

    // The copy did not end well, proved nothing and counted no file as there.
    static void expectNothingProven(const FileCopier::JobPtr& job) {
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_EQ(job->alreadyPresentByContent(), 0);
        EXPECT_EQ(job->alreadyPresentByRecord(), 0);
        EXPECT_EQ(job->copiedFileCount(), 0);
        for (const FileVerifyResult& result : job->fileResults())
            EXPECT_FALSE(result.sha256Passed || result.md5Passed) << result.relativePath.toStdString();
    }

    // The job's message, or each failed file's reason, names the link at `link`.
    static void expectReasonNames(const FileCopier::JobPtr& job, const QString& link) {
        ASSERT_TRUE(job);
        if (job->failureReasons().isEmpty()) {
            EXPECT_TRUE(job->errorMessage().contains(QStringLiteral("A link stands in the way"))) <<
                job->errorMessage().toStdString();
            EXPECT_TRUE(job->errorMessage().contains(link)) << job->errorMessage().toStdString();
            EXPECT_FALSE(job->errorMessage().contains(QStringLiteral("/proc/self/fd"))) <<
                job->errorMessage().toStdString();
            return;
        }
        for (const FileFailure& failure : job->failureReasons()) {
            EXPECT_EQ(failure.reason, FileFailure::Reason::linkInTheWay)
                << failure.path.toStdString() << ": " << failure.detail.toStdString();
            EXPECT_EQ(failure.detail, link) << failure.path.toStdString();
            EXPECT_TRUE(failure.line().contains(link)) << failure.line().toStdString();
        }
        // The surfaces name the link once, with every file it kept out (the
        // one file it kept out, by that file).
        const QStringList lines = failureLines(job->failureReasons(), job->failedFiles(), job->failedFiles().size());
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        const qsizetype keptOut = job->failureReasons().size();
        const QString expected = keptOut == 1 ? job->failureReasons().first().line()
                                              : OutcomeTexts::linkKeptFilesOut(link, keptOut);
        EXPECT_EQ(lines.first().toStdString(), expected.toStdString());
    }

    QMap<QString, QByteArray> outsideBefore;
    QMap<QString, QByteArray> cardBefore;
    qint64 notesTime = 0;
};

TEST_F(LinkBelowDestinationTest, ALinkWhereTheCardsFolderGoesTakesNothingOutside) {
    for (const char* policy : {"skip", "alwaysOverwrite"}) {
        SCOPED_TRACE(policy);
        SettingsStore::standard().setString("conflictResolution", policy);
        plantLink(dest() + "/A001", outside());
        const auto job = copy(VerificationMode::full);
        expectNothingProven(job);
        expectReasonNames(job, dest() + "/A001");
        // Where the link leads is named with it.
        EXPECT_TRUE(job->errorMessage().contains(dest() + "/A001 → " + outside())) << job->errorMessage().toStdString();
        expectNothingChangedOutside();
        EXPECT_TRUE(QFileInfo(dest() + "/A001").isSymLink());
        ASSERT_TRUE(QFile::remove(dest() + "/A001"));
    }
}

TEST_F(LinkBelowDestinationTest, ALinkAtADatedFolderOfATemplateTakesNothingOutside) {
    const QDateTime shot(QDate(2024, 3, 1), QTime(12, 0));
    QDirIterator files(card(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) setModified(files.next(), shot);
    cardBefore = contentsOf(card());
    plantLink(dest() + "/A001/2024-03-01", outside());
    FileCopier::JobPtr finished;
    const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                             [&](FileCopier::JobPtr job) { finished = job; });
    copier->startCopy({.source = volume("A001", card()),
                       .destination = dest(),
                       .verificationMode = VerificationMode::full,
                       .folderTemplateKey = QStringLiteral("custom"),
                       .customFolderPattern = QStringLiteral("{date}"),
                       .autoSplitMediaTypes = false});
    ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
    QObject::disconnect(connection);
    ASSERT_EQ(finished->status(), CopyJobStatus::failed) << finished->errorMessage().toStdString();
    EXPECT_EQ(finished->copiedFileCount(), 0);
    EXPECT_EQ(finished->failedFiles().size(), 7);
    expectReasonNames(finished, dest() + "/A001/2024-03-01");
    expectNothingChangedOutside();
}

// Under "always overwrite" a card file is renamed over whatever stands at its
// name: never over a link there, and never into the file it leads to.
TEST_F(LinkBelowDestinationTest, ALinkAtOneTargetIsNeitherFollowedNorReplaced) {
    SettingsStore::standard().setString("conflictResolution", "alwaysOverwrite");
    const struct {
        const char* file;
        const char* target;  // photos and videos go to folders of their own
    } cases[] = {{"DCIM/IMG_0001.JPG", "Images/DCIM/IMG_0001.JPG"}, {"CLIPS/C0001.MP4", "Videos/CLIPS/C0001.MP4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        const QString link = dest() + "/A001/" + c.target;
        plantLink(link, outside() + "/DCIM/IMG_0001.JPG");
        const auto job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_EQ(job->failedFiles(), QStringList{QString::fromLatin1(c.file)});
        expectReasonNames(job, link);
        EXPECT_EQ(job->copiedFileCount(), 6);
        ASSERT_EQ(job->failureReasons().size(), 1);
        L10n::setCurrent(AppLanguage::chinese);
        const QString chinese = job->failureReasons().first().line();
        L10n::setCurrent(AppLanguage::english);
        EXPECT_TRUE(chinese.contains(link)) << chinese.toStdString();
        EXPECT_TRUE(chinese.contains(QString::fromUtf8("链接"))) << chinese.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // A large file's part file keeps its bytes for a later run; a small one's goes.
        if (c.file[0] == 'D') {
            EXPECT_FALSE(QFileInfo::exists(link + ".Dazovoda"));
        }
        expectNothingChangedOutside();
    }
}

// Another file at a photo's target and a link at the first free name beside
// it: the link is no free name. The copy goes to the next one, and the link
// stays a link, neither followed nor replaced.
TEST_F(LinkBelowDestinationTest, ALinkAtTheFreeNameBesideAnotherFileIsPassedOver) {
    for (const char* policy : {"skip", "rename"}) {
        SCOPED_TRACE(policy);
        SettingsStore::standard().setString("conflictResolution", policy);
        QDir(dest()).removeRecursively();
        const QString folder = dest() + "/A001/Images/DCIM";
        writeFile(folder + "/IMG_0001.JPG", "somebody else's photo");
        const QString link = folder + "/IMG_0001 1.JPG";
        plantLink(link, outside() + "/DCIM/IMG_0001.JPG");
        const auto job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_TRUE(job->failedFiles().isEmpty());
        EXPECT_EQ(job->copiedFileCount(), 7);
        EXPECT_EQ(readFile(folder + "/IMG_0001.JPG"), QByteArray("somebody else's photo"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(readFile(folder + "/IMG_0001 2.JPG"), photo(1));
        expectNothingChangedOutside();
    }
}

// The card's folder at the destination leading back to the card: no card
// file is compared with itself, found "already there" or counted.
TEST_F(LinkBelowDestinationTest, TheCardsFolderLinkedToTheCardItselfIsNeverTakenForACopy) {
    for (const char* policy : {"skip", "rename", "alwaysOverwrite"}) {
        SCOPED_TRACE(policy);
        SettingsStore::standard().setString("conflictResolution", policy);
        plantLink(dest() + "/A001", card());
        std::atomic<int> proofs{0};
        tuning.beforeContentProof = [&](const QString&) { ++proofs; };
        retune();
        const auto job = copy(VerificationMode::full);
        expectNothingProven(job);
        expectReasonNames(job, dest() + "/A001");
        EXPECT_EQ(proofs.load(), 0);
        ASSERT_FALSE(copier->reports().isEmpty());
        EXPECT_EQ(copier->reports().first().copiedFiles, 0);
        expectNothingChangedOutside();
        ASSERT_TRUE(QFile::remove(dest() + "/A001"));
    }
}

// The card's folder moved away and a link put in its place while the copy
// runs: the files after that moment fail, none goes through the link.
TEST_F(LinkBelowDestinationTest, TheCardsFolderSwappedForALinkMidCopySendsNothingThere) {
    std::atomic<int> placed{0};
    std::atomic<bool> swapped{false};
    tuning.syncFile = [&](int fd) {
        // In one step, so that no moment shows the folder missing.
        if (++placed == 3 && QFile::link(outside(), dest() + "/moved")) {
            swapped = ::renameat2(AT_FDCWD, QFile::encodeName(dest() + "/A001").constData(), AT_FDCWD,
                                  QFile::encodeName(dest() + "/moved").constData(), RENAME_EXCHANGE) == 0;
        }
        return ::fdatasync(fd);
    };
    retune();
    SettingsStore::standard().setInt("copyParallelism", 1);
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(swapped.load());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_FALSE(job->failedFiles().isEmpty());
    expectReasonNames(job, dest() + "/A001");
    EXPECT_LE(job->copiedFileCount() + job->failedFiles().size(), 7);
    // Whatever counts as copied stands whole in the moved folder.
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("DCIM/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        if (!job->failedFiles().contains(name)) {
            EXPECT_EQ(readFile(dest() + "/moved/Images/" + name), photo(i)) << name.toStdString();
        }
    }
    expectNothingChangedOutside();
}

// A link at the resume record's name and at the checksum manifests' names:
// the records are never written through them, and the links stay links.
TEST_F(LinkBelowDestinationTest, LinksAtTheRecordsNamesAreNeverWrittenThrough) {
    writeFile(outside() + "/record.json", "{}");
    writeFile(outside() + "/manifest.json", "{}");
    outsideBefore = contentsOf(outside());
    const QString record = recordOf();
    plantLink(record, outside() + "/record.json");
    const QStringList manifests = ChecksumManifestWriter::fileNames(FullVerifyAlgorithm::both, 0);
    for (const QString& name : manifests) plantLink(dest() + "/A001/" + name, outside() + "/manifest.json");
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    expectNothingChangedOutside();
    // A finished copy removes its record: the link itself may go, never what it leads to.
    EXPECT_TRUE(QFileInfo(record).isSymLink() || !QFileInfo::exists(record));
    for (const QString& name : manifests) EXPECT_TRUE(QFileInfo(dest() + "/A001/" + name).isSymLink());
    // The manifests stand beside the links, and the job and the log name each
    // link as the user knows the destination.
    for (const QString& name : ChecksumManifestWriter::fileNames(FullVerifyAlgorithm::both, 1))
        EXPECT_TRUE(QFileInfo(dest() + "/A001/" + name).isFile()) << name.toStdString();
    QStringList named;
    for (const QString& name : manifests) named << dest() + "/A001/" + name;
    EXPECT_EQ(job->manifestLinks(), named);
    const QString log = TodaysLog::read();
    for (const QString& link : std::as_const(named))
        EXPECT_TRUE(log.contains(QStringLiteral("A link stands at a checksum manifest's name: ") + link))
            << log.toStdString();
    // The copy itself lands whole in the destination.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(readFile(dest() + QStringLiteral("/A001/Images/DCIM/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'))),
                  photo(i));
}

}  // namespace
