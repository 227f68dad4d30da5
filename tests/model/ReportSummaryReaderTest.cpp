#include "model/ReportSummaryReader.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QDateTime kCreated = QDateTime(QDate(2026, 2, 3), QTime(9, 15, 0), Qt::UTC);

FileVerifyResult result(const QString& path, bool sha, bool md5) {
    FileVerifyResult r(path, QStringLiteral("a3f1c2d4e5b60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90"),
                       sha ? QStringLiteral("a3f1c2d4e5b60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90")
                           : QStringLiteral("ffffc2d4e5b60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90"),
                       QStringLiteral("0cc175b9c0f1b6a831c399e269772661"),
                       md5 ? QStringLiteral("0cc175b9c0f1b6a831c399e269772661")
                           : QStringLiteral("ffff75b9c0f1b6a831c399e269772661"),
                       sha, md5);
    r.sourceSize = 4'000'123;
    r.sourceModifiedAt = kCreated.addSecs(-86'400).addMSecs(125);
    return r;
}

// A report with every kind of field a copy stores; `failures` files failed,
// each kept with its reason (names and words beyond ASCII and escaped).
CopyReport sample(const QString& firstPath = QStringLiteral("DCIM/100MSDCF/C0001.MP4"), int failures = 2) {
    CopyReport r;
    r.jobId = QUuid::createUuid();
    r.sourceName = QStringLiteral("A001 机位");
    r.destinationPath = QStringLiteral("/srv/Footage/\"Day 1\"");
    r.createdAt = kCreated;
    r.completedAt = kCreated.addSecs(125);
    r.totalFiles = 6;
    r.copiedFiles = 5;
    r.failedFiles = {QStringLiteral("DCIM/100MSDCF/C0004.MP4"), QStringLiteral("DCIM/100MSDCF/C0006.MP4")};
    for (int i = 3; i <= failures; ++i) r.failedFiles << QStringLiteral("DCIM/机位/\"F%1\".MP4").arg(i);
    r.failedFiles = r.failedFiles.mid(0, failures);
    for (const QString& path : r.failedFiles)
        r.failureReasons << FileFailure{path, FileFailure::Reason::contentDiffers,
                                        QStringLiteral("Cannot read ") + path + QStringLiteral(": 输入/输出错误\t")};
    r.totalBytes = 24'000'738;
    r.checksumErrors = 2;
    r.status = CopyJobStatus::completed;
    r.fileResults = {result(firstPath, true, true), result(QStringLiteral("DCIM/100MSDCF/C0002.MP4"), true, false),
                     result(QStringLiteral("DCIM/100MSDCF/C0003.MP4"), false, true),
                     result(QStringLiteral("DCIM/100MSDCF/C0004.MP4"), false, false),
                     result(QStringLiteral("DCIM/100MSDCF/C0005.MP4"), true, true)};
    r.verificationMode = QStringLiteral("full");
    r.checksumAlgorithm = QStringLiteral("SHA-256+MD5");
    r.cardFolderName = QStringLiteral("A001");
    r.checksumManifests = {QStringLiteral("A001/SHA256_MANIFEST.json")};
    r.copiedBytes = 20'000'615;
    r.alreadyPresentByRecord = 1;
    r.validatedFiles = 6;
    r.backup = BackupCopy{BackupCopy::State::complete, QStringLiteral("/mnt/backup"), 6, 24'000'738, 6};
    r.mediaCounts = MediaFileCounts{};
    r.mediaCounts->add(QStringLiteral("mp4"), 24'000'738);
    return r;
}

// The quick reader must read a file exactly where the full reader does, and
// then give the same report without its lists.
void expectSameAsFullReader(const QByteArray& bytes, const std::string& what) {
    const std::optional<CopyReport> full = CopyReport::decode(bytes);
    const std::optional<CopyReport> summary = ReportSummaryReader::read(bytes);
    ASSERT_EQ(summary.has_value(), full.has_value()) << what << "\n" << bytes.toStdString();
    if (full) {
        EXPECT_EQ(*summary, full->withoutLists()) << what;
    }
}

QByteArray replaced(QByteArray bytes, const char* from, const char* to) { return bytes.replace(from, to); }

}  // namespace

TEST(ReportSummaryReader, ReadsEveryFormOfAStoredReportAsTheFullReaderDoes) {
    const QByteArray compact = sample().encode();
    const QByteArray pretty = QJsonDocument(sample().toJson()).toJson(QJsonDocument::Indented);
    // Members in another order, as another writer may leave them.
    QByteArray reordered = "{";
    const QJsonObject object = sample().toJson();
    for (auto it = object.end(); it != object.begin();) {
        --it;
        if (reordered.size() > 1) reordered += ',';
        reordered += QJsonDocument(QJsonObject{{it.key(), it.value()}}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    }
    reordered += '}';
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"as the copy writes it", compact},
        {"indented", pretty},
        {"members reordered", reordered},
        {"a name beyond ASCII in a result", sample(QStringLiteral("DCIM/机位/C0001.MP4")).encode()},
        {"more failures than the history keeps", sample({}, 12).encode()},
        {"a failure's reason of another kind",
         replaced(sample({}, 12).encode(), "\"reason\":\"contentDiffers\"}]", "\"reason\":[1,{\"a\":null}]}]")},
        {"a failure that is no object", replaced(sample({}, 12).encode(), "\"failureReasons\":[", "\"failureReasons\":[7,")},
        {"a failure beyond the kept ones cut short",
         replaced(sample({}, 12).encode(), "\"reason\":\"contentDiffers\"}]", "\"reason\":\"contentDiffers\"]")},
        {"failures twice", replaced(sample({}, 12).encode(), "\"failureReasons\":[", "\"failureReasons\":[],\"failureReasons\":[")},
        {"an escaped name in a result", sample(QStringLiteral("DCIM/a\"b\\c.MP4")).encode()},
        {"no results", replaced(compact, "\"fileResults\":[{", "\"fileResults\":[],\"x\":[{")},
        {"a result without a flag", replaced(compact, "\"md5Passed\":false,", "")},
        {"a flag that is text", replaced(compact, "\"md5Passed\":true", "\"md5Passed\":\"true\"")},
        {"a digest that is a number", replaced(compact, "\"sourceMD5\":\"0cc175b9c0f1b6a831c399e269772661\"", "\"sourceMD5\":7")},
        {"a result that is no object", replaced(compact, "\"fileResults\":[", "\"fileResults\":[1,")},
        {"a failed file that is a number", replaced(compact, "\"failedFiles\":[", "\"failedFiles\":[3,")},
        {"an unknown key holding an object", replaced(compact, "\"md5Passed\":true,", "\"md5Passed\":true,\"later\":{\"a\":[1]},")},
        {"a result key twice", replaced(compact, "\"md5Passed\":true,", "\"md5Passed\":true,\"md5Passed\":false,")},
        {"the results twice", replaced(compact, "\"fileResults\":[", "\"fileResults\":[],\"fileResults\":[")},
        {"no results key", replaced(compact, "\"fileResults\":", "\"fileResultz\":")},
        {"results that are no array", replaced(compact, "\"fileResults\":[", "\"fileResults\":{\"a\":[")},
        {"a bad date", replaced(compact, "\"createdAt\":", "\"createdAt\":\"now\",\"was\":")},
        {"text after the report", compact + " x"},
        {"no report at all", QByteArray("[]")},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) expectSameAsFullReader(c.bytes, c.what);

    // The figures of the lists stand in for them.
    const std::optional<CopyReport> light = ReportSummaryReader::read(compact);
    ASSERT_TRUE(light);
    EXPECT_TRUE(light->fileResults.isEmpty());
    EXPECT_TRUE(light->failedFiles.isEmpty());
    EXPECT_EQ(light->firstFailedFiles, sample().failedFiles);  // to name them as the whole report does
    EXPECT_EQ(light->listsOnDisk, (CopyReport::ListFigures{2, 5, 3, 3, 2}));
}

TEST(ReportSummaryReader, ADamagedFileIsSkippedExactlyWhereTheFullReaderSkipsIt) {
    // More failures than the history keeps: the ones it leaves out are
    // checked as strictly as the ones it keeps.
    const QByteArray bytes = sample({}, 12).encode();
    for (int length = 0; length < bytes.size(); length += 3)
        expectSameAsFullReader(bytes.left(length), "cut at " + std::to_string(length));
    const char damage[] = {'"', '\\', '{', '}', '[', ']', ',', ':', '0', '-', 'e', 'x', ' ', '\x01', '\xc3', '\xff'};
    for (int at = 0; at < bytes.size(); at += 3) {
        for (char c : damage) {
            QByteArray damaged = bytes;
            damaged[at] = c;
            expectSameAsFullReader(damaged, "byte " + std::to_string(at) + " made " + std::to_string(int(c)));
        }
    }
}

// A card of a hundred thousand failures: the history keeps the first ten
// reasons and the count; the whole report, read back, every one.
TEST(ReportSummaryReader, AReportOfManyFailuresIsReadWithItsFirstReasonsOnly) {
    const CopyReport many = sample({}, 100'000);
    const QByteArray bytes = many.encode();
    const std::optional<CopyReport> light = ReportSummaryReader::read(bytes);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->failedFileCount(), 100'000);
    EXPECT_EQ(light->failureReasons, many.failureReasons.mid(0, kNamedFilesAtMost));
    EXPECT_EQ(*light, many.withoutLists());
    const std::optional<CopyReport> whole = CopyReport::decode(bytes);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->failureReasons, many.failureReasons);
    EXPECT_EQ(whole->allFailureLines().size(), 100'000);
}

TEST(CopyReport, WithoutItsListsAReportShowsWhatItShowedWithThem) {
    CopyReport md5Only = sample();
    md5Only.checksumAlgorithm = QStringLiteral("MD5");
    CopyReport earlier = sample();  // written before the whole card's counts were kept
    earlier.validatedFiles.reset();
    earlier.copiedBytes.reset();
    earlier.status = CopyJobStatus::failed;
    CopyReport quick = sample();
    quick.verificationMode = QStringLiteral("quick");
    quick.checksumAlgorithm.reset();
    CopyReport failedBeforeCopy = sample();
    failedBeforeCopy.status = CopyJobStatus::failed;
    failedBeforeCopy.checksumErrors = 0;
    failedBeforeCopy.fileResults.clear();
    for (const CopyReport& full : {sample(), md5Only, earlier, quick, failedBeforeCopy}) {
        const CopyReport light = full.withoutLists();
        EXPECT_FALSE(light.holdsLists());
        EXPECT_EQ(light.verdict(), full.verdict());
        EXPECT_EQ(light.toCSVRow(), full.toCSVRow());
        EXPECT_EQ(light.passRateText(), full.passRateText());
        EXPECT_EQ(light.verifiedFiles(), full.verifiedFiles());
        EXPECT_EQ(light.filesVerifiedOK(), full.filesVerifiedOK());
        EXPECT_EQ(light.filesVerificationFailed(), full.filesVerificationFailed());
        EXPECT_EQ(light.sha256Errors(), full.sha256Errors());
        EXPECT_EQ(light.md5Errors(), full.md5Errors());
        EXPECT_EQ(light.failedFileCount(), full.failedFiles.size());
        EXPECT_EQ(light.keptResultCount(), full.fileResults.size());
    }
}
