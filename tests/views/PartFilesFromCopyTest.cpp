// A card's copy that stopped with large files half-written in their part
// files, then copied again under a new name: continued in the earlier
// folder, every surface counts what the part files held beside what was
// written and what was already there, adding up to the card; copied into
// the folder named now, the earlier folder loses its part files and keeps
// its whole files, and the completion card says so.

#include "views/CopySurfacesFixture.h"

#include "l10n/ContinuedCopyTexts.h"
#include "model/CopyManifestState.h"
#include "platform/AppPaths.h"
#include "platform/ByteFormatter.h"
#include "platform/SettingsStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <memory>
#include <utility>

namespace {

class PartFilesFromCopyTest : public CopySurfacesFixture {
protected:
    const QByteArray small = bytes(3000, 80);
    const QByteArray big = bytes(300 * 1024, 81);
    const QByteArray big2 = bytes(300 * 1024, 82);
    const qint64 cardBytes = small.size() + big.size() + big2.size();

    void SetUp() override {
        CopySurfacesFixture::SetUp();
        SettingsStore::standard().setInt("copyParallelism", 1);
        writeCard();
    }
    // The card's files with times of their own, so the card written again
    // after a failed read is the same card to its resume record.
    void writeCard() {
        const QDateTime shot(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
        for (const auto& [name, data] : {std::pair<const char*, QByteArray>{"A1", small}, {"BIG", big}, {"BIG2", big2}}) {
            const QString path = card() + "/A/" + name + ".MOV";
            writeFile(path, data);
            setModified(path, shot);
        }
    }

    CopyRequest request(const QString& project, const std::optional<QString>& resumeIn = std::nullopt) const {
        return {.source = volume(QStringLiteral("A001"), card()),
                .destination = dest(),
                .verificationMode = VerificationMode::full,
                .folderNameOverride = project,
                .resumeInFolder = resumeIn};
    }
    FileCopier::JobPtr run(const CopyRequest& asked) {
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy(asked);
        EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        QObject::disconnect(connection);
        return finished;
    }
    QString part(const QString& folder, const char* name) const {
        return dest() + "/" + folder + "/A/" + name + ".MOV.Dazovoda";
    }

    // A copy into `project` whose two large files fail part-way: the card
    // gives out in the middle of each (as a card pulled mid-read does), so
    // each leaves the part file it had written. The card is whole again
    // afterwards. Returns the bytes the two part files hold.
    qint64 interruptIn(const QString& project) {
        auto cut = std::make_shared<QSet<QString>>();
        tuning.writeFault = [this, cut](const QString& target, qint64 offset, char*, qint64) {
            const QString name = QFileInfo(target).fileName();
            const qint64 at = name == "BIG.MOV" ? 96 * 1024 : name == "BIG2.MOV" ? 176 * 1024 : -1;
            if (at < 0 || offset < at || cut->contains(name)) return;
            cut->insert(name);
            QFile(card() + "/A/" + name).resize(offset);
        };
        retune();
        const auto failed = run(request(project));
        tuning.writeFault = {};
        retune();
        writeCard();
        EXPECT_TRUE(failed && failed->status() == CopyJobStatus::failed);
        EXPECT_EQ(readFile(dest() + "/" + project + "/A/A1.MOV"), small);
        const qint64 held = QFileInfo(part(project, "BIG")).size() + QFileInfo(part(project, "BIG2")).size();
        EXPECT_GT(QFileInfo(part(project, "BIG")).size(), 0);
        EXPECT_GT(QFileInfo(part(project, "BIG2")).size(), 0);
        EXPECT_LT(held, big.size() + big2.size());
        EXPECT_TRUE(QFileInfo::exists(recordOf()));
        return held;
    }

    static QJsonObject storedJson(const CopyReport& report) {
        return QJsonDocument::fromJson(readFile(report.storedPath)).object();
    }
};

TEST_F(PartFilesFromCopyTest, AContinuedCopyCountsWhatItsPartFilesHeldOnEverySurface) {
    ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
    const qint64 held = interruptIn("Shoot1");

    const auto job = run(request("Shoot2", QStringLiteral("Shoot1")));
    ASSERT_TRUE(job);
    ASSERT_EQ(job->verdict(), CopyVerdict::verified) << job->errorMessage().toStdString();
    EXPECT_EQ(readFile(dest() + "/Shoot1/A/BIG.MOV"), big);
    EXPECT_EQ(readFile(dest() + "/Shoot1/A/BIG2.MOV"), big2);
    EXPECT_FALSE(QFileInfo::exists(part("Shoot1", "BIG")));

    // Written now, already there, continued from part files: the card.
    const qint64 written = big.size() + big2.size() - held;
    EXPECT_EQ(job->copiedBytes(), written);
    EXPECT_EQ(job->alreadyPresentBytes(), small.size());
    EXPECT_EQ(job->continuedFiles(), 2);
    EXPECT_EQ(job->continuedBytes(), held);
    EXPECT_EQ(job->doneBytes(), cardBytes);

    const CopyReport report = copier->reports().first();
    ASSERT_EQ(report.jobId, job->id());
    const QString whole = ByteFormatter::format(cardBytes) + " (" + ByteFormatter::format(written) + " written, " +
                          ByteFormatter::format(small.size()) + " already there, " + ByteFormatter::format(held) +
                          " continued from part files)";
    const QString continuedNote = ContinuedCopyTexts::continuedFromParts(2, ByteFormatter::format(held));
    EXPECT_EQ(CompletionCard::row(job, "statBytes"), whole);
    EXPECT_TRUE(CompletionCard::notes(job).contains(continuedNote)) << CompletionCard::notes(job).toStdString();
    EXPECT_TRUE(historyTexts(report, "reportStatText").contains(whole)) << historyTexts(report).join(" | ").toStdString();
    EXPECT_TRUE(historyTexts(report, "reportOutcome").contains(continuedNote));
    const QString pdf = pdfText(report).replace('\n', ' ');
    EXPECT_TRUE(pdf.contains(PdfTools::asRead(whole))) << pdf.toStdString();

    const QHash<QString, QString> row = csvRow(report);
    EXPECT_EQ(row["Copied Bytes"], QString::number(cardBytes));
    EXPECT_EQ(row["Total Bytes"], QString::number(cardBytes));
    EXPECT_EQ(row["Written Bytes"], QString::number(written));
    EXPECT_EQ(row["Already There Bytes"], QString::number(small.size()));
    EXPECT_EQ(row["Continued Files"], "2");
    EXPECT_EQ(row["Continued Bytes"], QString::number(held));

    const QJsonObject json = storedJson(report);
    EXPECT_EQ(json.value("continuedBytes").toInteger(), held);
    EXPECT_EQ(json.value("continuedFiles").toInteger(), 2);
    EXPECT_EQ(json.value("bytesAtDestination").toInteger(), cardBytes);
    // Read back as the history reads it, the figures are the same.
    const std::optional<CopyReport> read = CopyReport::decode(readFile(report.storedPath));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->continuedBytes, std::optional<qint64>(held));
    EXPECT_EQ(read->bytesAtDestination(), std::optional<qint64>(cardBytes));
}

TEST_F(PartFilesFromCopyTest, CopyingIntoTheFolderNamedNowRemovesTheEarlierPartFilesOnly) {
    const qint64 held = interruptIn("Shoot1");
    // Not this card's unfinished copies: a part file named after no file of
    // the card, one longer than the card file it is named after, and the
    // same name in another card's folder.
    const QStringList strangers{dest() + "/Shoot1/A/NOTES.TXT.Dazovoda", dest() + "/Shoot1/A/A1.MOV.Dazovoda",
                                dest() + "/Other/A/BIG.MOV.Dazovoda"};
    writeFile(strangers[0], "notes");
    writeFile(strangers[1], bytes(small.size() + 1, 83));
    writeFile(strangers[2], big.left(1000));

    const auto job = run(request("Shoot2"));
    ASSERT_TRUE(job);
    ASSERT_EQ(job->verdict(), CopyVerdict::verified) << job->errorMessage().toStdString();
    EXPECT_EQ(readFile(dest() + "/Shoot2/A/BIG.MOV"), big);
    EXPECT_EQ(readFile(dest() + "/Shoot2/A/BIG2.MOV"), big2);
    EXPECT_EQ(job->continuedBytes(), 0);
    EXPECT_EQ(job->copiedBytes(), cardBytes);

    // The earlier folder keeps its whole file; its part files are gone.
    EXPECT_EQ(readFile(dest() + "/Shoot1/A/A1.MOV"), small);
    EXPECT_FALSE(QFileInfo::exists(part("Shoot1", "BIG")));
    EXPECT_FALSE(QFileInfo::exists(part("Shoot1", "BIG2")));
    for (const QString& stranger : strangers) EXPECT_TRUE(QFileInfo::exists(stranger)) << stranger.toStdString();
    EXPECT_FALSE(QFileInfo::exists(recordOf()));

    ASSERT_TRUE(job->earlierFolder());
    EXPECT_EQ(*job->earlierFolder(), (EarlierCopyFolder{"Shoot1", 1, 2, held}));
    const QString said = ContinuedCopyTexts::earlierPartsRemoved("Shoot1", 1, 2, ByteFormatter::format(held));
    EXPECT_TRUE(CompletionCard::notes(job).contains(said)) << CompletionCard::notes(job).toStdString();
}

// A card that changed since its copy was cut short: its resume record no
// longer matches it, so the part files it names are not continued but
// written again, and the completion card and the stored report say which
// and why.
TEST_F(PartFilesFromCopyTest, PartFilesOfARecordThatNoLongerMatchesAreNamedAsWrittenAgain) {
    interruptIn("Shoot1");
    writeFile(card() + "/A/NEW.MOV", bytes(2000, 84));

    const auto job = run(request("Shoot1"));
    ASSERT_TRUE(job);
    ASSERT_EQ(job->verdict(), CopyVerdict::verified) << job->errorMessage().toStdString();
    EXPECT_EQ(readFile(dest() + "/Shoot1/A/BIG.MOV"), big);
    EXPECT_EQ(readFile(dest() + "/Shoot1/A/BIG2.MOV"), big2);
    EXPECT_EQ(job->continuedFiles(), 0);

    const QString why = ContinuedCopyTexts::partOfOutdatedRecord();
    const QStringList said{ContinuedCopyTexts::partsWrittenAgainHeading(2), part("Shoot1", "BIG") + ": " + why,
                           part("Shoot1", "BIG2") + ": " + why};
    const QString notes = CompletionCard::notes(job);
    const CopyReport stored = *CopyReport::decode(readFile(copier->reports().first().storedPath));
    for (const QString& line : said) {
        EXPECT_TRUE(notes.contains(line)) << notes.toStdString();
        EXPECT_TRUE(stored.noteLines().contains(line)) << stored.noteLines().join('|').toStdString();
    }
}

}  // namespace
