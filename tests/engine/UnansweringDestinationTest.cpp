// A destination that stops answering (a share whose server stopped, a FUSE
// server that hangs) holds whatever call the copy made on it: a listing, a
// look at a file, its creation, opening or reading. Cancel must end the copy
// all the same, saying why, and the call is left to return on its own: when
// it does, the ended job is not touched again.

#include "UnansweringDriveFixture.h"

#include "engine/NASConcurrencyGuard.h"
#include "l10n/OutcomeTexts.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>
#include <QTimeZone>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using UnansweringDestinationTest = UnansweringDriveFixture;

TEST_F(UnansweringDestinationTest, CancelEndsTheCopyWhateverCallTheDestinationHolds) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    for (int i = 0; i < 20; ++i)
        writeFile(card() + QStringLiteral("/DCIM/100MEDIA/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')),
                  bytes(3000 + i, quint32(i)));
    const struct {
        const char* what;
        const char* operation;
        const char* fragment;
        // The read-back asks the drive for a batch of copies at once before
        // it reads them one by one: a read held may be only that request,
        // with no thread of the copy in it yet, and a Cancel then ends the
        // copy as any other, with no thread to let go of.
        bool mayHoldNoThread = false;
    } cases[] = {
        {"a folder's listing", "readdir", "/A001"},
        {"a look at a file", "getattr", "IMG_0005"},
        {"creating a file", "create", "IMG_0005"},
        {"opening a copy to read it back", "open", "IMG_0005"},
        {"reading a copy back", "read", "IMG_0005", true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = dir.filePath(QStringLiteral("mount%1").arg(round));
        const QString backing = dir.filePath(QStringLiteral("backing%1").arg(round));
        ++round;
        QDir().mkpath(backing + "/A001/DCIM/100MEDIA");
        drive.emplace(backing, root, dir.filePath(QStringLiteral("counts%1").arg(round)),
                      EndlessListingDrive::Pace{.plain = true, .holdFile = dir.filePath(QStringLiteral("hold%1").arg(round))});
        ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
        copier = std::make_unique<FileCopier>();
        copier->setTuning(tuning);
        FileCopier::JobPtr finished;
        QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                         [&](FileCopier::JobPtr job) { finished = job; });
        drive->hold(QString::fromLatin1(c.operation), QString::fromLatin1(c.fragment));
        const qsizetype reportsBefore = copier->reports().size();
        copier->startCopy({.source = volume("A001", card()), .destination = root,
                           .verificationMode = VerificationMode::full});
        ASSERT_TRUE(waitUntil([&] { return drive->counts().held > 0 || finished; }, 60000));
        ASSERT_FALSE(finished) << "the copy never met the held call";

        QElapsedTimer sinceCancel;
        sinceCancel.start();
        copier->cancelCopy();
        // Without the mend the copy waits as long as the call: for ever.
        ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 15000)) << "Cancel did not end the copy";
        EXPECT_LT(sinceCancel.elapsed(), 15000);
        EXPECT_EQ(finished->status(), CopyJobStatus::cancelled);
        const bool letGo = !c.mayHoldNoThread || copier->threadsLetGo() > 0;
        const QString ending = letGo ? OutcomeTexts::destinationStoppedAnswering(root) : QString();
        EXPECT_EQ(finished->errorMessage(), ending);
        ASSERT_EQ(copier->reports().size(), reportsBefore + 1);
        EXPECT_EQ(copier->reports().first().status, CopyJobStatus::cancelled);
        EXPECT_EQ(copier->threadsLetGo(), letGo ? 1 : 0);
        EXPECT_FALSE(copier->isRunning());

        // The call answers at last: the ended job and its report stay as they
        // are while the threads let go of come back and stop where they are.
        const qint64 copied = finished->copiedFileCount();
        drive->release();
        EXPECT_TRUE(waitUntil([&] { return drive->counts().held == 0; }, 10000));
        QTest::qWait(500);
        EXPECT_EQ(finished->status(), CopyJobStatus::cancelled);
        EXPECT_EQ(finished->errorMessage(), ending);
        EXPECT_EQ(finished->copiedFileCount(), copied);
        EXPECT_EQ(copier->reports().size(), reportsBefore + 1);
        // Its call returned, the thread let go of ends, and the engine goes
        // as any other.
        EXPECT_TRUE(waitUntil([&] { return copier->threadsStillHeld() == 0; }, 15000));
        EXPECT_TRUE(copier->shutDown());
        copier.reset();
        drive->kill();
        drive.reset();
    }
}

}  // namespace

namespace {

// What stands below a folder, read from the folder itself (never through the
// mount): each name with its size and modification time.
struct Standing {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const Standing&) const = default;
};
using Snapshot = std::map<QString, Standing>;

Snapshot standingBelow(const QString& folder, const std::function<bool(const QString&)>& keep) {
    Snapshot found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (!keep(name)) continue;
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
        found[name] = {S_ISDIR(info.st_mode) ? 0 : qint64(info.st_size),
                       S_ISDIR(info.st_mode) ? 0 : qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    }
    return found;
}

std::string describe(const Snapshot& snapshot) {
    std::string text;
    for (const auto& [name, standing] : snapshot)
        text += name.toStdString() + " " + std::to_string(standing.size) + " " + std::to_string(standing.modifiedNs) + "\n";
    return text;
}

class LetGoCopyTest : public UnansweringDestinationTest {
protected:
    FileCopier::JobPtr startAndWatch(const QString& label, const QString& source, const QString& root,
                                     FileCopier::JobPtr* finished) {
        // Each watch takes the first ending of its card after it began: a
        // card copied again is watched anew.
        QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(), [finished, label](FileCopier::JobPtr job) {
            if (job->sourceVolume().name == label && !*finished) *finished = job;
        });
        copier->startCopy({.source = volume(label, source), .destination = root,
                           .verificationMode = VerificationMode::full});
        return copier->currentJob();
    }

    // Every file of the card at `source` stands whole in `folder`.
    static void expectWhole(const QString& source, const QString& folder) {
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            EXPECT_EQ(sha256(readFile(folder + QLatin1Char('/') + QDir(source).relativeFilePath(path))),
                      sha256(readFile(path)))
                << QDir(source).relativeFilePath(path).toStdString();
            ++files;
        }
        EXPECT_GT(files, 0);
    }
};

// A copy whose destination holds one of its calls (each act the copy makes
// there in turn, and a listing) is cancelled, and ended without that call
// once it does not return. From that moment nothing of that copy changes on
// the destination, whether the call comes back answered or failed: no name
// made, renamed or removed, no byte written, no time set, no record written.
// Its thread then ends at once and gives the destination back: a second
// card, started into the same shared destination while the call is held,
// says on its card that it waits for the destination to answer, and copies
// whole once the call has returned; so does a third started after.
TEST_F(LetGoCopyTest, ACopyLetGoOfChangesNothingMoreAndGivesItsDestinationBack) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    const QDateTime old(QDate(2021, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
    const QString cardA = card(QStringLiteral("cardA"));
    // The file whose call is held has a folder of its own: a call held in a
    // folder holds that folder for every other (the kernel locks a folder
    // while one of its entries is made or renamed), and the calls of the
    // other files, made before the Cancel, must not be those answered late.
    for (int i = 0; i < 12; ++i) {
        const QString path = cardA + (i == 5 ? QStringLiteral("/DCIM/101HOLD/IMG_%1.JPG") : QStringLiteral("/DCIM/100MEDIA/IMG_%1.JPG"))
                                         .arg(i, 4, 10, QLatin1Char('0'));
        writeFile(path, bytes(3000 + i, quint32(i)));
        setModified(path, old);
    }
    // Larger than the most one write of the copy puts out, so that a write
    // answered late is told from the copy going on.
    writeFile(cardA + QStringLiteral("/PRIVATE/A_CLIP.MOV"), bytes(3 * FileTransfer::kCancelPieceBytes, 77));
    setModified(cardA + QStringLiteral("/PRIVATE/A_CLIP.MOV"), old);
    const QString cardB = card(QStringLiteral("cardB"));
    const QString cardC = card(QStringLiteral("cardC"));
    for (int i = 0; i < 6; ++i) {
        writeFile(cardB + QStringLiteral("/DCIM/B_%1.JPG").arg(i), bytes(2000 + i, quint32(100 + i)));
        writeFile(cardC + QStringLiteral("/DCIM/C_%1.JPG").arg(i), bytes(2500 + i, quint32(200 + i)));
    }
    const QString recordA = CardIdentity::recordName(QStringLiteral("A001"), cardA);
    const struct {
        const char* what;
        const char* operation;
        QString fragment;
        // The call held fails unmade once let on, as on a server that came
        // back without it; otherwise it is answered as asked.
        bool failsOnRelease;
        // The second card reaches its wait for the turn. A call held in the
        // share's root holds the root for the second card's own write test
        // as well: that card then waits in a call of its own, not for its turn.
        bool secondWaitsForTurn = true;
    } cases[] = {
        {"creating a file", "create", QStringLiteral("IMG_0005"), true},
        {"creating a file, answered", "create", QStringLiteral("IMG_0005"), false},
        {"writing a large file", "write", QStringLiteral("A_CLIP"), true},
        {"writing a large file, answered", "write", QStringLiteral("A_CLIP"), false},
        {"renaming a file into place", "rename", QStringLiteral("IMG_0005"), true},
        {"renaming a file into place, answered", "rename", QStringLiteral("IMG_0005"), false},
        {"setting a file's times", "utimens", QStringLiteral("IMG_0005"), true},
        {"setting a file's times, answered", "utimens", QStringLiteral("IMG_0005"), false},
        {"writing the resume record", "create", recordA, true, false},
        {"writing the resume record, answered", "create", recordA, false, false},
        {"a folder's listing", "readdir", QStringLiteral("/A001"), false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = dir.filePath(QStringLiteral("shared%1").arg(round));
        const QString backing = dir.filePath(QStringLiteral("behind%1").arg(round));
        ++round;
        drive.emplace(backing, root, dir.filePath(QStringLiteral("tally%1").arg(round)),
                      EndlessListingDrive::Pace{.plain = true, .holdFile = dir.filePath(QStringLiteral("held%1").arg(round))});
        ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
        copier = std::make_unique<FileCopier>();
        // A share: one card at a time writes into it, under its lock file.
        FileCopier::Tuning shared = tuning;
        shared.isNetworkVolume = [](const QString&) { return true; };
        copier->setTuning(shared);
        drive->hold(QString::fromLatin1(c.operation), c.fragment);
        drive->failHeldCalls(c.failsOnRelease);

        FileCopier::JobPtr endedA;
        startAndWatch(QStringLiteral("A001"), cardA, root, &endedA);
        ASSERT_TRUE(waitUntil([&] { return drive->counts().held > 0 || endedA; }, 60000));
        ASSERT_FALSE(endedA) << "the copy never met the held call";
        copier->cancelCopy();
        ASSERT_TRUE(waitUntil([&] { return endedA != nullptr; }, 15000)) << "Cancel did not end the copy";
        ASSERT_EQ(copier->threadsLetGo(), 1);
        EXPECT_EQ(endedA->status(), CopyJobStatus::cancelled);
        // What the copy of A left, as the user was told it ended.
        auto ofA = [&](const QString& name) { return name.startsWith(QStringLiteral("A001")) || name.contains(recordA); };
        const Snapshot atCancel = standingBelow(backing, ofA);

        // A second card into the same share waits, and says for what.
        FileCopier::JobPtr endedB;
        const FileCopier::JobPtr jobB = startAndWatch(QStringLiteral("B001"), cardB, root, &endedB);
        if (c.secondWaitsForTurn) {
            ASSERT_TRUE(waitUntil([&] { return jobB->waitingForAnswer() || endedB; }, 15000))
                << "the second copy did not say it waits for the destination";
            EXPECT_TRUE(jobB->waitingForTurn());
        }
        EXPECT_FALSE(endedB);
        EXPECT_EQ(copier->threadsStillHeld(), 1);

        // The call returns: the thread let go of ends, having changed nothing.
        drive->release();
        ASSERT_TRUE(waitUntil([&] { return copier->threadsStillHeld() == 0; }, 15000))
            << "the thread let go of did not end once its call returned";
        const Snapshot afterwards = standingBelow(backing, ofA);
        if (c.failsOnRelease) {
            EXPECT_EQ(describe(afterwards), describe(atCancel)) << "the destination changed after the copy ended";
        } else {
            // What the held call itself made once answered stands, and only
            // that: the file it was made on takes no further byte, name or
            // time, and nothing else comes, goes or changes.
            const QString operation = QString::fromLatin1(c.operation);
            // The record is written through a temporary file beside it.
            auto heldOn = [&](const QString& name) {
                return c.fragment == recordA ? name.contains(QStringLiteral(".tmp-"))
                                             : name.contains(c.fragment) && !name.contains(recordA);
            };
            Snapshot heldAtCancel, restAtCancel, heldAfter, restAfter;
            for (const auto& [name, standing] : atCancel) (heldOn(name) ? heldAtCancel : restAtCancel)[name] = standing;
            for (const auto& [name, standing] : afterwards) (heldOn(name) ? heldAfter : restAfter)[name] = standing;
            EXPECT_EQ(describe(restAfter), describe(restAtCancel)) << "the destination changed after the copy ended";
            EXPECT_LE(heldAfter.size(), heldAtCancel.size() + (operation == QStringLiteral("create") ? 1 : 0))
                << describe(heldAfter);
            qint64 largestAtCancel = 0;
            for (const auto& [name, standing] : heldAtCancel) largestAtCancel = std::max(largestAtCancel, standing.size);
            for (const auto& [name, standing] : heldAfter) {
                const bool timesSet = standing.modifiedNs == old.toSecsSinceEpoch() * 1'000'000'000LL;
                EXPECT_TRUE(!timesSet || operation == QStringLiteral("utimens") || heldAtCancel.count(name))
                    << "times set after the end on " << name.toStdString();
                // One write answered adds one write's bytes at most.
                EXPECT_LE(standing.size, largestAtCancel + FileTransfer::kCancelPieceBytes)
                    << name.toStdString() << "\n" << describe(heldAtCancel) << describe(heldAfter);
            }
        }
        EXPECT_EQ(endedA->status(), CopyJobStatus::cancelled);

        // The share was given back, its lock file included: B copies whole.
        ASSERT_TRUE(waitUntil([&] { return endedB != nullptr; }, 60000)) << "the second copy never ended";
        EXPECT_EQ(endedB->status(), CopyJobStatus::completed) << endedB->errorMessage().toStdString();
        EXPECT_FALSE(endedB->waitingForAnswer());
        expectWhole(cardB, backing + QStringLiteral("/B001"));
        FileCopier::JobPtr endedC;
        startAndWatch(QStringLiteral("C001"), cardC, root, &endedC);
        ASSERT_TRUE(waitUntil([&] { return endedC != nullptr; }, 60000)) << "a copy after the call returned never ended";
        EXPECT_EQ(endedC->status(), CopyJobStatus::completed) << endedC->errorMessage().toStdString();
        expectWhole(cardC, backing + QStringLiteral("/C001"));
        EXPECT_FALSE(QFileInfo::exists(backing + QLatin1Char('/') + QLatin1String(NASConcurrencyGuard::kLockFileName)));
        // The card let go of copies again, whole, and what its ended run
        // left of its record's writes goes with its record.
        FileCopier::JobPtr againA;
        startAndWatch(QStringLiteral("A001"), cardA, root, &againA);
        ASSERT_TRUE(waitUntil([&] { return againA != nullptr; }, 60000));
        EXPECT_NE(againA, endedA);
        EXPECT_EQ(againA->status(), CopyJobStatus::completed) << againA->errorMessage().toStdString();
        EXPECT_EQ(describe(standingBelow(backing, [&](const QString& name) { return name.contains(recordA); })), "");

        // Every thread ended: the engine goes as any other.
        EXPECT_TRUE(copier->shutDown());
        copier.reset();
        drive->kill();
        drive.reset();
    }
}

// A copy waiting for a destination that has not answered a copy let go of
// ends at Cancel by itself, without being let go of in turn.
TEST_F(LetGoCopyTest, CancelEndsAWaitForTheDestinationToAnswer) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    for (int i = 0; i < 8; ++i) writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i), bytes(3000 + i, quint32(i)));
    const QString root = dir.filePath(QStringLiteral("shared"));
    drive.emplace(dir.filePath(QStringLiteral("behind")), root, dir.filePath(QStringLiteral("tally")),
                  EndlessListingDrive::Pace{.plain = true, .holdFile = dir.filePath(QStringLiteral("held"))});
    ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
    tuning.isNetworkVolume = [](const QString&) { return true; };
    copier->setTuning(tuning);
    drive->hold(QStringLiteral("create"), QStringLiteral("IMG_3"));
    FileCopier::JobPtr endedA;
    startAndWatch(QStringLiteral("A001"), card(), root, &endedA);
    ASSERT_TRUE(waitUntil([&] { return drive->counts().held > 0; }, 60000));
    copier->cancelCopy();
    ASSERT_TRUE(waitUntil([&] { return endedA != nullptr; }, 15000));
    FileCopier::JobPtr endedB;
    const FileCopier::JobPtr jobB = startAndWatch(QStringLiteral("B001"), card(), root, &endedB);
    ASSERT_TRUE(waitUntil([&] { return jobB->waitingForAnswer(); }, 15000));
    copier->cancelCopy();
    ASSERT_TRUE(waitUntil([&] { return endedB != nullptr; }, 15000));
    EXPECT_EQ(endedB->status(), CopyJobStatus::cancelled);
    // Ended by its own thread: it was waiting, in no call.
    EXPECT_EQ(copier->threadsLetGo(), 1);
    EXPECT_NE(endedB->errorMessage(), OutcomeTexts::destinationStoppedAnswering(root));
    drive->release();
    EXPECT_TRUE(waitUntil([&] { return copier->threadsStillHeld() == 0; }, 15000));
}

// The window closes within a second whatever the destination does: the
// engine's end lets go of a copy in a held call well before a Cancel's
// patience would, and the thread still ends once the call returns.
TEST_F(LetGoCopyTest, ClosingWhileACallIsHeldEndsTheEngineAtOnce) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    for (int i = 0; i < 8; ++i) writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i), bytes(3000 + i, quint32(i)));
    const QString root = dir.filePath(QStringLiteral("mount"));
    drive.emplace(dir.filePath(QStringLiteral("behind")), root, dir.filePath(QStringLiteral("tally")),
                  EndlessListingDrive::Pace{.plain = true, .holdFile = dir.filePath(QStringLiteral("held"))});
    ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
    drive->hold(QStringLiteral("create"), QStringLiteral("IMG_3"));
    FileCopier::JobPtr ended;
    startAndWatch(QStringLiteral("A001"), card(), root, &ended);
    ASSERT_TRUE(waitUntil([&] { return drive->counts().held > 0; }, 60000));
    QElapsedTimer closing;
    closing.start();
    EXPECT_FALSE(copier->shutDown());
    // Without the mend the end waits out a Cancel's patience of two seconds.
    EXPECT_LT(closing.elapsed(), FileCopier::kAnswerPatienceMs);
    EXPECT_EQ(copier->threadsLetGo(), 1);
    drive->release();
    EXPECT_TRUE(waitUntil([&] { return copier->threadsStillHeld() == 0; }, 15000));
}

}  // namespace
