// A resume record lies on the destination under a name anyone can work out
// from the card's label and file system UUID, so whoever can write to a
// shared destination can plant one. A record naming more part files than
// the card has files was not left by a copy of the card: the copy sets it
// aside as damaged, takes none of its part files, and copies the card whole.

#include "EngineTestSupport.h"

#include "engine/EngineLog.h"
#include "engine/FileTransfer.h"
#include "platform/AppPaths.h"
#include "platform/JsonDates.h"
#include "support/TodaysLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class PlantedResumeRecordTest : public EngineFixture {
protected:
    // A record for card "A001" at the name its copy looks under, naming
    // `partFiles` part files below its folder "A001".
    void plantRecord(qint64 totalFiles, int partFiles, const QString& identity) {
        QJsonArray parts;
        for (int i = 0; i < partFiles; ++i)
            parts.append(QJsonObject{{"path", QStringLiteral("DCIM/P%1.MP4").arg(i, 6, 10, QLatin1Char('0'))},
                                     {"bytes", 4096}});
        const QJsonValue now = JsonDates::toJson(QDateTime::currentDateTimeUtc());
        const QJsonObject record{
            {"jobId", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
            {"sourceName", "A001"},
            {"destinationPath", dest() + "/A001"},
            {"totalFiles", totalFiles},
            {"totalBytes", 1'000'000},
            {"completedFiles", QJsonObject()},
            {"partialFile", "DCIM/P000000.MP4"},
            {"partialBytes", 4096},
            {"partialFiles", parts},
            {"createdAt", now},
            {"updatedAt", now},
            {"cardIdentity", identity},
            {"cardFolder", "A001"},
        };
        writeFile(recordOf(), QJsonDocument(record).toJson(QJsonDocument::Compact));
    }

    static QString todaysEngineLog() {
        return TodaysLog::read();
    }
};

// 150,000 part files named, a card of three: far bigger than a record of
// three files can be, the record is set aside unread, whatever it claims.
// The copy does not walk its list (which removed the part files it named as
// an old record's), and the card lands whole.
TEST_F(PlantedResumeRecordTest, ARecordNamingMorePartFilesThanTheCardHasFilesIsSetAside) {
    const QMap<QString, QByteArray> files{
        {"DCIM/C0001.MP4", bytes(200 * 1024, 41)},  // large: the chunked copy, which reads the record's part files
        {"DCIM/C0002.MP4", bytes(3000, 42)},
        {"PRIVATE/NOTES.XML", "<notes/>"},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it) writeFile(card() + "/" + it.key(), it.value());

    const struct {
        const char* name;
        qint64 totalFiles;
        bool ownIdentity;  // the planter read the card's identity off an earlier record
    } cases[] = {
        {"a record claiming three files", 3, false},
        {"a record claiming as many files", 200'000, false},
        {"a record claiming as many files, with the card's identity", 200'000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        plantRecord(c.totalFiles, 150'000, c.ownIdentity ? cardIdentityOf(card()) : QStringLiteral("planted"));
        const qsizetype logBefore = todaysEngineLog().size();
        // A part file the record names, of a file the card does not have.
        const QString named = FileTransfer::partPathFor(dest() + "/A001/DCIM/P000001.MP4");
        writeFile(named, bytes(4096, 43));

        const auto job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->copiedFileCount(), 3);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            EXPECT_EQ(readFile(dest() + "/A001/" + it.key()), it.value()) << it.key().toStdString();
        // Nothing the record named was taken for the card's or removed.
        EXPECT_EQ(readFile(named), bytes(4096, 43));
        // The completed copy removes its own record: the planted one is gone
        // with it, replaced at the start.
        EXPECT_FALSE(QFileInfo::exists(recordOf()));
        // Far bigger than a record of three files can be, it is not even read,
        // and it is named as the user knows it, below the folder they chose.
        const QString logged = todaysEngineLog().mid(logBefore);
        EXPECT_TRUE(logged.contains("Set aside a damaged resume record of \"A001\" (") &&
                    logged.contains("more than a record of the card's 3 files holds): " + recordOf() + "\n"))
            << logged.toStdString();
        EXPECT_FALSE(logged.contains("/proc/self/fd/"));
    }
}

}  // namespace
