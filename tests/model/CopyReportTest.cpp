/*
 * Exercises how a copy job is recorded and judged: the JSON a report is stored as, the CSV handed
 * to a spreadsheet, and the figures and verdict worked out from its counters. Most tests take
 * sample(), change the fields they are about and compare the outcome, so a change to sample()
 * moves expected values in many of them. Storage tests send a report through encode() and decode()
 * and compare it whole; reading tests edit the object from toJson() and pass it to fromJson(),
 * which gives an empty optional when it refuses. CSV tests cut rows with columns(), or with
 * spreadsheetRecords() where fields may be quoted.
 */
#include "model/CopyReport.h"
#include "model/VolumeInfo.h"
#include "platform/ByteFormatter.h"

#include "l10n/L10n.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Several expected texts below are this instant in another form: 790165800 counted from 2001,
// 1768473000 counted from 1970, and 2026-01-15T10:30:00Z in the CSV. Moving it means working all
// of them out again.
const QDateTime kCreated = QDateTime(QDate(2026, 1, 15), QTime(10, 30, 0), Qt::UTC);

// The paired strings are equal whatever the flags say, so the flags alone tell two results apart.
// A result with md5 false still holds "m" twice and yet counts as an MD5 error, which shows that
// the figures go by the flags and do not compare the strings again.
FileVerifyResult result(bool sha, bool md5) { return {"DCIM/A.MOV", "s", "s", "m", "m", sha, md5}; }

// The figures fit together so that results can be checked by hand: 2 copied and 1 failed make 3
// files, and 3,723,000,000 bytes over 3723 seconds are exactly 1,000,000 bytes a second. Each call
// draws a new job id, so two samples are not equal; a test that needs an equal report copies one.
CopyReport sample() {
    CopyReport report;
    report.jobId = QUuid::createUuid();
    report.sourceName = "A001";
    report.destinationPath = "/dest/A001";
    report.createdAt = kCreated;
    // 3600 + 2 * 60 + 3 seconds, so that hours, minutes and seconds all show in a formatted
    // duration.
    report.completedAt = kCreated.addSecs(3723);
    report.totalFiles = 3;
    report.copiedFiles = 2;
    report.failedFiles = {"DCIM/C.MOV"};
    report.totalBytes = 3'723'000'000;
    report.checksumErrors = 1;
    report.status = CopyJobStatus::completed;
    report.fileResults = {result(true, true), result(true, false)};
    report.verificationMode = "full";
    report.checksumAlgorithm = "SHA-256";
    return report;
}

// Cuts at every comma and knows nothing of quotes, so it fits only rows in which no field holds a
// comma. With a quoted "Card, A" every later column would move by one; spreadsheetRecords() is for
// such rows.
QStringList columns(const QString& row) { return row.split(','); }

// Records as a spreadsheet reads a CSV text: outside quotes a comma ends a
// field and a line feed, carriage return or both end a record.
QList<QStringList> spreadsheetRecords(const QString& text) {
    // Starts with one record of one empty field, so last().last() has something to append to from
    // the first character on. The text a,"b""c" ends as one record with the fields a and b"c.
    QList<QStringList> records{{QString()}};
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes a doubled quote stands for one quote character. This has to be asked
        // before the plain quote below, which would otherwise close the field and open it again,
        // losing the character.
        if (quoted && c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
            records.last().last() += c;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            records.last() << QString();
        } else if (!quoted && (c == '\n' || c == '\r')) {
            // Steps over the line feed of a CR LF pair, which would otherwise count as a second
            // record end and leave an empty record between two rows.
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') ++i;
            // A new record also begins with one empty field. A line break at the very end of the
            // text therefore yields one more record, so the record count asserted further down
            // also shows that the document does not end in a line break.
            records << QStringList{QString()};
        } else {
            records.last().last() += c;
        }
    }
    return records;
}

}  // namespace

TEST(CopyReport, JsonRoundTripInTheStoredForm) {
    const CopyReport report = sample();
    // decode() gives an optional, and comparing that with a report fails plainly when nothing was
    // read, with no need to look inside an empty optional.
    EXPECT_EQ(CopyReport::decode(report.encode()), report);

    const QJsonObject object = QJsonDocument::fromJson(report.encode()).object();
    // The id is stored in upper case and without braces, unlike the braced lower case that
    // toString() gives by default.
    EXPECT_EQ(object.value("id").toString(), report.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(object.value("status").toString(), QStringLiteral("completed"));
    EXPECT_DOUBLE_EQ(object.value("createdAt").toDouble(), 790165800.0);  // seconds since 2001

    // A copy keeps the ids, so the round trip below can still compare whole reports. An unset
    // algorithm leaves its key out instead of storing null.
    CopyReport none = report;
    none.checksumAlgorithm.reset();
    EXPECT_FALSE(QJsonDocument::fromJson(none.encode()).object().contains("checksumAlgorithm"));
    EXPECT_EQ(CopyReport::decode(none.encode()), none);
}

TEST(CopyReport, CardFolderNameIsStoredOnlyWhenPresentAndNeverSpoilsAReport) {
    CopyReport report = sample();
    // An unset optional must leave no key behind: a report that has nothing to say here is stored
    // in the same form as one from before the key existed.
    EXPECT_FALSE(report.toJson().contains("cardFolderName"));
    EXPECT_EQ(CopyReport::decode(report.encode())->cardFolderName, std::nullopt);

    EXPECT_FALSE(report.toJson().contains("checksumManifests"));

    report.cardFolderName = QStringLiteral("NO NAME (2)");
    report.checksumManifests = {QStringLiteral("NO NAME (2)/SHA256_MANIFEST.json"),
                                QStringLiteral("NO NAME (2)/MD5_MANIFEST.json")};
    EXPECT_EQ(report.toJson().value("cardFolderName").toString(), QStringLiteral("NO NAME (2)"));
    EXPECT_EQ(report.toJson().value("checksumManifests").toArray().size(), 2);
    EXPECT_EQ(CopyReport::decode(report.encode()), report);
    // Straight into the destination root: an empty folder name, kept as such.
    report.cardFolderName = QString();
    // Empty and absent are different answers: an empty name says the files went into the root, an
    // absent one that the report does not say. Comparing with an optional that holds an empty
    // string tells them apart, where value_or() would not.
    EXPECT_EQ(CopyReport::decode(report.encode())->cardFolderName, std::optional<QString>(QString()));
    // The CSV keeps its fifteen columns.
    EXPECT_EQ(report.toCSVRow(), sample().toCSVRow());

    // A value of another type reads as absent; the report itself stays readable.
    QJsonObject odd = sample().toJson();
    odd.insert("cardFolderName", 7);
    odd.insert("checksumManifests", "SHA256_MANIFEST.json");
    const std::optional<CopyReport> read = CopyReport::fromJson(odd);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->cardFolderName, std::nullopt);
    EXPECT_TRUE(read->checksumManifests.isEmpty());
}

// Each count beside the bytes of the same files, and a run that copied
// nothing with its reason: optional keys, read back or ignored.
TEST(CopyReport, FiguresOfOneSetAndNothingToCopyAreStoredBesideTheOldKeys) {
    CopyReport report = sample();
    EXPECT_FALSE(report.toJson().contains("bytesAtDestination"));
    EXPECT_FALSE(report.toJson().contains("nothingToCopy"));
    // Ten files are at the destination, of which seven were there before, so 10 - 7 = 3 were
    // written. The bytes follow the same split: 700 already present and 300 copied make 1000 at
    // the destination.
    report.copiedFiles = 10;
    report.alreadyPresentByRecord = 7;
    report.alreadyPresentBytes = 700;
    report.copiedBytes = 300;
    const QJsonObject object = report.toJson();
    EXPECT_EQ(object.value("copiedFiles").toInteger(), 10);
    EXPECT_EQ(object.value("bytesAtDestination").toInteger(), 1000);
    EXPECT_EQ(object.value("writtenFiles").toInteger(), 3);
    // The JSON key and the CSV title of nearly the same name hold different figures. The key
    // copiedBytes is the 300 this run wrote, while the column "Copied Bytes" is the 1000 at the
    // destination, so that it matches the "Copied" count of 10 beside it. The 300 stand under
    // "Written Bytes".
    EXPECT_EQ(object.value("copiedBytes").toInteger(), 300);
    const QStringList row = columns(report.toCSVRow());
    const QStringList titles = columns(CopyReport::csvHeader());
    EXPECT_EQ(row.at(titles.indexOf("Copied")), "10");
    EXPECT_EQ(row.at(titles.indexOf("Copied Bytes")), "1000");
    EXPECT_EQ(row.at(titles.indexOf("Written Files")), "3");
    EXPECT_EQ(row.at(titles.indexOf("Written Bytes")), "300");
    EXPECT_EQ(CopyReport::decode(report.encode()), report);

    // Continued from part files: a third part of the bytes at the
    // destination, stored only for a run that continued any.
    EXPECT_FALSE(object.contains("continuedBytes"));
    // The column stays in the row with an empty cell, since leaving it out would shift the columns
    // after it; the JSON can simply drop the key.
    EXPECT_EQ(row.at(titles.indexOf("Continued Bytes")), "");
    report.continuedFiles = 1;
    report.continuedBytes = 50;
    // 700 already present, 300 copied and 50 continued. The continued bytes are added on top and
    // are not part of copiedBytes.
    EXPECT_EQ(report.toJson().value("bytesAtDestination").toInteger(), 1050);
    EXPECT_EQ(report.toJson().value("continuedBytes").toInteger(), 50);
    const QStringList continuedRow = columns(report.toCSVRow());
    EXPECT_EQ(continuedRow.at(titles.indexOf("Copied Bytes")), "1050");
    EXPECT_EQ(continuedRow.at(titles.indexOf("Continued Files")), "1");
    EXPECT_EQ(continuedRow.at(titles.indexOf("Continued Bytes")), "50");
    EXPECT_EQ(CopyReport::decode(report.encode()), report);

    CopyReport empty = sample();
    empty.nothingToCopy = NothingToCopy::noMediaFileOfToday;
    EXPECT_EQ(empty.toJson().value("nothingToCopy").toString(), QStringLiteral("noMediaFileOfToday"));
    EXPECT_EQ(CopyReport::decode(empty.encode()), empty);
    // The sample still has a failed file and a checksum error, so the reason for copying nothing
    // is weighed before either of them.
    EXPECT_EQ(empty.verdict(), CopyVerdict::nothingCopied);
    QJsonObject unknown = empty.toJson();
    unknown.insert("nothingToCopy", "noSuchReason");
    // A reason this build does not know is dropped and the rest of the report is still read; an
    // unknown status, by contrast, refuses the whole report.
    EXPECT_EQ(CopyReport::fromJson(unknown)->nothingToCopy, std::nullopt);
}

// The failed files' reasons, the files written beside and an unlisted card
// are stored only when there is something to say; a report without them
// (written before they existed) reads as it always did.
TEST(CopyReport, WhatTheCopyDidBesideItsPlanIsStoredAndNamedTenAtMost) {
    // The lines compared below are translated text, so the language is fixed first. It is shared
    // by all tests in the process and is put back at the end.
    L10n::setCurrent(AppLanguage::english);
    CopyReport report = sample();
    const QJsonObject plain = report.toJson();
    for (const char* key : {"failureReasons", "writtenBesidePlacements", "cardListed"}) EXPECT_FALSE(plain.contains(key)) << key;
    // With the key absent a card counts as listed, so only an unlisted card has to be stored.
    EXPECT_TRUE(CopyReport::decode(report.encode())->cardListed);

    report.failedFiles.clear();
    for (int i = 1; i <= 12; ++i) {
        const QString path = QStringLiteral("DCIM/IMG_%1.JPG").arg(i);
        report.failedFiles << path;
        // All twelve paths are kept but only the first ten get a reason, which leaves IMG_11 and
        // IMG_12 as bare names for allFailureLines().
        if (i <= kNamedFilesAtMost) report.failureReasons << FileFailure{path, FileFailure::Reason::noSpace, {}};
    }
    // For otherCause the stored text is shown as it is, while noSpace has a translated sentence of
    // its own and needs no text.
    report.failureReasons[1] = {report.failedFiles[1], FileFailure::Reason::otherCause, QStringLiteral("Stale file handle")};
    report.writtenBesideFiles = 1;
    report.besidePlacements = {{QStringLiteral("DCIM/IMG_1.JPG"), QStringLiteral("DCIM/IMG_1 1.JPG")}};
    report.cardListed = false;
    EXPECT_EQ(CopyReport::decode(report.encode()), report);
    // The fallback is true, so this passes only if the key is there and holds a boolean false; a
    // missing key or a value of another type would fail it.
    EXPECT_FALSE(report.toJson().value("cardListed").toBool(true));

    const QStringList lines = report.failureLines();
    // Ten named files and one closing line for the remaining 12 - 10 = 2.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QString::fromUtf8("DCIM/IMG_1.JPG — No space left at the destination"));
    EXPECT_EQ(lines[1], QString::fromUtf8("DCIM/IMG_2.JPG — Stale file handle"));  // the system's own words
    EXPECT_EQ(lines[10], QString::fromUtf8("… and 2 more files"));
    // The delivery report names every one; those kept without a reason (a
    // report from when ten were kept) by their names.
    const QStringList every = report.allFailureLines();
    ASSERT_EQ(every.size(), 12);
    EXPECT_EQ(every.mid(0, 10), lines.mid(0, 10));
    EXPECT_EQ(every[11], "DCIM/IMG_12.JPG");
    EXPECT_EQ(report.besideLines(),
              (QStringList{"1 file written beside a different file of the same name:",
                           QString::fromUtf8("DCIM/IMG_1.JPG → DCIM/IMG_1 1.JPG")}));
    // Kept before the reasons were: the names alone.
    report.failureReasons.clear();
    // With no reasons left the line is the path alone, without the dash that would otherwise come
    // before the reason.
    EXPECT_EQ(report.failureLines().first(), "DCIM/IMG_1.JPG");
    L10n::setCurrent(AppLanguage::system);
}

TEST(CopyReport, StrictReading) {
    const QJsonObject good = sample().toJson();
    // Takes the object by value and reports just whether it was accepted. Each case below starts
    // from its own copy of the good object and changes one thing, so a refusal can come only from
    // that change.
    const auto reads = [](QJsonObject object) { return CopyReport::fromJson(object).has_value(); };
    QJsonObject nullAlgorithm = good;
    // Null counts as unset for this optional key, though encode() itself leaves the key out.
    nullAlgorithm.insert("checksumAlgorithm", QJsonValue::Null);
    EXPECT_TRUE(reads(nullAlgorithm));
    QJsonObject extra = good;
    extra.insert("somethingNew", 1);
    EXPECT_TRUE(reads(extra));

    for (const char* key : {"id", "jobId", "fileResults", "verificationMode", "completedAt"}) {
        QJsonObject missing = good;
        missing.remove(key);
        EXPECT_FALSE(reads(missing)) << key;
    }
    QJsonObject badStatus = good;
    // Status words are matched with their case: "completed" is read, "Completed" is not.
    badStatus.insert("status", "Completed");
    EXPECT_FALSE(reads(badStatus));
    QJsonObject badResult = good;
    // One result without its other keys refuses the whole report; it is not skipped, which would
    // make the list shorter than what was stored.
    badResult.insert("fileResults", QJsonArray{QJsonObject{{"relativePath", "x"}}});
    EXPECT_FALSE(reads(badResult));
    EXPECT_FALSE(CopyReport::decode("not json"));
    // No count of a copy is below zero: such a report was edited or damaged,
    // and read as it stands it would pass for a clean copy.
    for (const char* key : {"totalFiles", "copiedFiles", "totalBytes", "checksumErrors"}) {
        QJsonObject negative = good;
        negative.insert(key, -1);
        EXPECT_FALSE(reads(negative)) << key;
        // insert() replaces the -1, so the same object becomes readable again and the sign is
        // shown to be the cause. It also shows that counts are not held against each other:
        // totalFiles may be 0 while copiedFiles is still 2.
        negative.insert(key, 0);
        EXPECT_TRUE(reads(negative)) << key;
    }
}

// Of the two kept results one has both flags and the other only SHA. With "SHA-256" the SHA flag
// decides and both pass. With an unknown or unset name both flags are needed, so one passes and
// one fails. The error counts for each digest look at their own flag, whatever the algorithm.
TEST(CopyReport, VerificationFiguresFollowTheNamedAlgorithm) {
    CopyReport report = sample();  // SHA-256: a result with only the SHA flag passes
    EXPECT_EQ(report.filesVerifiedOK(), 2);
    EXPECT_EQ(report.md5Errors(), 1);
    EXPECT_EQ(report.sha256Errors(), 0);
    report.checksumAlgorithm = "sha-256";  // not a raw value: both flags needed
    EXPECT_EQ(report.filesVerifiedOK(), 1);
    report.checksumAlgorithm.reset();
    EXPECT_EQ(report.filesVerificationFailed(), 1);

}

// The pass rate counts the whole card from the job's counters (the kept
// results stop at 2,000), rounded down, and only for a completed content check.
TEST(CopyReport, PassRateComesFromTheCountersRoundedDown) {
    // The rate is (validated - errors) / validated, cut after one decimal. 2599 / 2600 is 99.96%,
    // which rounding would show as 100.0% in spite of an error, and 2 / 3 is 66.66%, written as
    // 66.6%.
    const struct {
        std::optional<qint64> validated;  // none: a report written before the counter was stored
        qint64 totalFiles, errors;
        CopyJobStatus status;
        const char* mode;
        QString passRate;
    } cases[] = {
        {2600, 2600, 1, CopyJobStatus::completed, "full", "99.9%"},  // never rounded up to 100.0%
        {2600, 2600, 0, CopyJobStatus::completed, "full", "100.0%"},
        {4, 4, 1, CopyJobStatus::completed, "full", "75.0%"},
        {3, 3, 1, CopyJobStatus::completed, "full", "66.6%"},
        {std::nullopt, 2600, 1, CopyJobStatus::completed, "full", "99.9%"},  // older: every file of a completed check
        {0, 0, 0, CopyJobStatus::completed, "full", "N/A"},                 // nothing compared
        {2600, 2600, 0, CopyJobStatus::completed, "quick", "N/A"},          // sizes only
        {100, 2600, 0, CopyJobStatus::cancelled, "full", "N/A"},            // part of the card
        {100, 2600, 0, CopyJobStatus::failed, "full", "N/A"},
    };
    for (const auto& c : cases) {
        CopyReport report = sample();  // two kept results, one of them failing
        report.validatedFiles = c.validated;
        report.totalFiles = report.copiedFiles = c.totalFiles;
        report.checksumErrors = c.errors;
        report.status = c.status;
        report.verificationMode = c.mode;
        SCOPED_TRACE(c.passRate.toStdString());
        // Index 12 is "Pass Rate" in csvHeader(). Splitting at commas works because no field of
        // these rows holds one.
        EXPECT_EQ(columns(report.toCSVRow()).at(12), c.passRate);
        EXPECT_EQ(CopyReport::decode(report.encode()), report);
    }
}

TEST(CopyReport, DurationAndSpeedNeverMisbehave) {
    CopyReport report = sample();
    EXPECT_EQ(report.formattedDuration(), QStringLiteral("1h 2m 3s"));
    // A no-break space keeps the number and its unit together on screen; the CSV row writes a
    // plain space in its place.
    EXPECT_EQ(report.averageSpeed(), QStringLiteral("1\u00A0MB/s"));

    // Whole seconds: a run under a second reads "0s".
    report.completedAt = report.createdAt.addMSecs(400);
    EXPECT_EQ(report.formattedDuration(), QStringLiteral("0s"));
    // The speed uses the exact 0.4 seconds although the duration shows "0s". Dividing by the whole
    // seconds shown would be a division by zero.
    EXPECT_EQ(report.averageSpeed(), ByteFormatter::formatSpeed(3'723'000'000 / 0.4));
    report.completedAt = report.createdAt.addMSecs(1000);
    EXPECT_EQ(report.formattedDuration(), QStringLiteral("1s"));
    report.completedAt = report.createdAt;
    // With no time passed there is nothing to divide by, so a text stands in for the speed.
    EXPECT_EQ(report.averageSpeed(), QStringLiteral("N/A"));
    EXPECT_EQ(report.formattedDuration(), QStringLiteral("0s"));
    report.completedAt = report.createdAt.addSecs(-5);
    // A completion before the start keeps its negative duration, which is not cut to zero; the
    // speed is then withheld as it is for zero.
    EXPECT_LT(report.duration(), 0);
    EXPECT_EQ(report.averageSpeed(), QStringLiteral("N/A"));

    // A quotient beyond any 64-bit integer is not turned into nonsense.
    report.completedAt = report.createdAt.addMSecs(1);
    // About 9.2e18 bytes in 0.001 seconds give 9.2e21 bytes a second, a thousand times what a
    // signed 64-bit integer can hold. Converting such a double to an integer is undefined in C++,
    // so it has to be caught first.
    report.totalBytes = std::numeric_limits<qint64>::max();
    EXPECT_EQ(report.averageSpeed(), QStringLiteral("N/A"));
}

TEST(CopyReport, CsvRowsEscapeAndUseUtc) {
    CopyReport report = sample();
    // The same instant seen from eight hours east, 18:30 there. The row must still say 10:30:00Z,
    // so it is converted and not merely given a Z.
    report.createdAt = kCreated.toTimeZone(QTimeZone(8 * 3600));
    report.checksumAlgorithm.reset();
    // The unset algorithm leaves an empty field, which is the double comma at the end.
    EXPECT_TRUE(report.toCSVRow().startsWith("2026-01-15T10:30:00Z,2026-01-15T11:32:03Z,A001,/dest/A001,3,2,1,"
                                             "3723000000,1,completed,full,,"));
    // The speed keeps the plain space the file has always had.
    EXPECT_TRUE(report.toCSVRow().contains(",1h 2m 3.00s,1 MB/s,")) << report.toCSVRow().toStdString();

    const struct {
        QString name, written;
    } cases[] = {
        {"Card, A", "\"Card, A\""},
        {"My \"B\" cam", "\"My \"\"B\"\" cam\""},
        // A card's name as every surface shows it: what draws nothing by its code.
        {"line\nbreak", "line[U+000A]break"},
        {" spaced\r", " spaced[U+000D]"},
    };
    for (const auto& c : cases) {
        report.sourceName = c.name;
        // The Z that ends the completion time and the /dest that begins the next field enclose the
        // name, so the whole field is compared, including quotes that should not be there.
        EXPECT_TRUE(report.toCSVRow().contains("Z," + c.written + ",/dest")) << c.name.toStdString();
    }
    // The order is fixed: tests here read the pass rate, duration and speed by the positions 12,
    // 13 and 14. A column put in before those would make them read another figure.
    EXPECT_EQ(CopyReport::csvHeader(), QStringLiteral("Created,Completed,Source Card,Destination,Total Files,Copied,"
                                                      "Failed,Total Bytes,Verify Errors,Status,Verify Mode,"
                                                      "Algorithm,Pass Rate,Duration,Avg Speed,Outcome,Copied Bytes,"
                                                      "Already There,Written Beside,Message,Verified,Written Files,"
                                                      "Already There Bytes,Backup,Backup Path,Backup Files,Backup Bytes,"
                                                      "Backup Verified,Written Bytes,Failed File Reasons,"
                                                      "Written Beside Paths,Card Listed,Continued Files,"
                                                      "Continued Bytes,Notes"));
}

// The CSV gives a run's duration to the hundredth: the speed beside it is
// worked out from the same seconds, and a reader dividing the bytes by the
// duration gets the speed the row shows.
TEST(CopyReport, CsvDurationKeepsItsFractionsAndAgreesWithTheSpeed) {
    // formattedDuration() cuts to whole seconds, while the row keeps two decimals and always
    // writes both, as in "0.40s". With "3s" for 3.96 seconds, dividing the bytes by the duration
    // would give a speed about a third too high.
    CopyReport report = sample();
    const struct {
        qint64 ms;
        const char* duration;
    } cases[] = {{3960, "3.96s"}, {400, "0.40s"}, {62'050, "1m 2.05s"}, {3'723'000, "1h 2m 3.00s"}, {0, "0.00s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        report.completedAt = report.createdAt.addMSecs(c.ms);
        const QStringList row = columns(report.toCSVRow());
        EXPECT_EQ(row.at(13), QString::fromLatin1(c.duration));
        // A run of no length has no speed, and the expected value below would divide by zero.
        if (c.ms == 0) continue;
        EXPECT_EQ(row.at(14), ByteFormatter::formatSpeed(double(report.totalBytes) / (double(c.ms) / 1000.0))
                                  .replace(QChar(0x00A0), QLatin1Char(' ')));
    }
    // A clock set back reads as a negative duration, never as nonsense.
    report.completedAt = report.createdAt.addMSecs(-1500);
    EXPECT_EQ(columns(report.toCSVRow()).at(13), QStringLiteral("-1.50s"));
}

TEST(CopyReport, CsvTextFieldsNeverReadAsFormulas) {
    // The first six labels begin with a character that can make a spreadsheet take a cell for a
    // formula. The rest hold line breaks and quotes, which test the quoting, and one plain name
    // that must come through unchanged.
    const QStringList labels{"=HYPERLINK(\"http://x\",\"A\")", "+1+1", "-2+3", "@SUM(A1:A2)", "\t=1+1", "\r=1+1",
                             "line\nbreak", "My \"B\" cam", "cr\rinside", "A001"};
    QList<CopyReport> reports;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        CopyReport report = sample();
        report.sourceName = labels[i];
        report.createdAt = kCreated.addSecs(-i);  // newest first keeps the labels' order
        report.errorMessage = labels[i];
        report.failedFiles = {labels[i]};
        report.failureReasons = {{labels[i], FileFailure::Reason::otherCause, "=cmd"}};
        // The leading minus makes each backup path need the guard, even the one built from the
        // plain label.
        report.backup = BackupCopy{BackupCopy::State::complete, "-" + labels[i], 1, 2, 3};
        reports << report;
    }
    // Read back the way a spreadsheet does, because cutting at commas and line feeds would break
    // the quoted labels into pieces.
    const QList<QStringList> records = spreadsheetRecords(CopyReport::csvDocument(reports));
    ASSERT_EQ(records.size(), labels.size() + 1);
    const QStringList titles = records.first();
    // The byte order mark stays attached to the first title, so the column is looked up with and
    // without it and is found wherever it stands.
    const qsizetype source = titles.indexOf("\ufeffSource Card") >= 0 ? titles.indexOf("\ufeffSource Card")
                                                                     : titles.indexOf("Source Card");
    ASSERT_GE(source, 0);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QStringList& fields = records[i + 1];
        // A label whose comma or line break was not quoted would change the number of fields, so
        // this must hold before any field is picked by its title.
        ASSERT_EQ(fields.size(), titles.size()) << labels[i].toStdString();
        // A text that starts with one of these characters gets an apostrophe in front. front()
        // needs a text that is not empty, which all the labels are.
        auto guarded = [](const QString& text) {
            return QStringLiteral("=+-@\t\r").contains(text.front()) ? "'" + text : text;
        };
        // The card by its shown name (a control character by its code), the
        // message as it was.
        EXPECT_EQ(fields[source], guarded(VolumeInfo::shownLabel(labels[i])));
        EXPECT_EQ(fields[titles.indexOf("Message")], guarded(labels[i]));
        EXPECT_EQ(fields[titles.indexOf("Backup Path")], "'-" + labels[i]);
        // Goes over every column, so the failure reasons, which carry a label and "=cmd", are
        // covered without being named.
        for (const QString& field : fields)
            EXPECT_FALSE(!field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.front()))
                << labels[i].toStdString() << ": " << field.toStdString();
    }
}

TEST(CopyReport, CsvDocumentListsNewestFirst) {
    CopyReport nine = sample();
    nine.sourceName = "NINE";
    nine.createdAt = QDateTime(QDate(2026, 1, 15), QTime(9, 0), Qt::UTC);
    CopyReport eleven = sample();
    eleven.sourceName = "ELEVEN";
    eleven.createdAt = QDateTime(QDate(2026, 1, 15), QTime(11, 0), Qt::UTC);
    // The older report is passed first, so the order must come from createdAt and not from the
    // argument. Three lines for two reports also mean that no line break follows the last row.
    const QStringList lines = CopyReport::csvDocument({nine, eleven}).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QChar(0xFEFF) + CopyReport::csvHeader());
    EXPECT_TRUE(lines[1].contains("ELEVEN"));
    EXPECT_TRUE(lines[2].contains("NINE"));
    // Without reports there is still the mark and the header. Compared as bytes, the mark is EF BB
    // BF, by which a spreadsheet can tell that the text is UTF-8.
    EXPECT_EQ(CopyReport::csvDocument({}).toUtf8(), "\xEF\xBB\xBF" + CopyReport::csvHeader().toUtf8());
}

TEST(CopyReport, ReportsOfTheSameInstantNeverOverwriteEachOther) {
    QTemporaryDir folder;
    CopyReport first = sample();
    // The name is the creation time in seconds since 1970 with its fraction, so both reports ask
    // for the same file and writeToFolder() has to find another name for the second.
    EXPECT_EQ(first.storedFileName(), QStringLiteral("1768473000.0.json"));
    CopyReport second = sample();
    second.sourceName = "B002";
    const QString a = first.writeToFolder(folder.path());
    const QString b = second.writeToFolder(folder.path());
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(b.endsWith(".json"));
    // Both files are read back, which shows that the second write left the first one as it was and
    // did not merely return another path.
    for (const auto& [path, report] : {std::pair{a, first}, std::pair{b, second}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(CopyReport::decode(file.readAll()), report);
    }
    CopyReport half = sample();
    half.createdAt = kCreated.addMSecs(500);
    EXPECT_EQ(half.storedFileName(), QStringLiteral("1768473000.5.json"));
    // A missing folder is not created; the empty path is how a failed write is told to the caller.
    EXPECT_TRUE(first.writeToFolder(folder.filePath("missing")).isEmpty());
}

TEST(CopyReport, WhatTheJobDidIsStoredOnlyWhenKnownAndOlderReportsStillRead) {
    const CopyReport older = sample();
    for (const char* key : {"errorMessage", "copiedBytes", "alreadyPresentByRecord", "alreadyPresentByContent",
                            "writtenBesideFiles", "mediaCounts"})
        EXPECT_FALSE(older.toJson().contains(QLatin1String(key))) << key;

    CopyReport report = sample();
    report.status = CopyJobStatus::failed;
    report.errorMessage = QStringLiteral("The card could not be read whole");
    report.copiedBytes = 1'000;
    report.alreadyPresentByRecord = 4;
    report.alreadyPresentByContent = 2;
    report.writtenBesideFiles = 1;
    report.mediaCounts = MediaFileCounts{};
    // The counts were set on the line above, as add() reaches through the optional. The extensions
    // come in both cases, the way cards hold them.
    report.mediaCounts->add(QStringLiteral("JPG"), 4096);
    report.mediaCounts->add(QStringLiteral("mp4"), 1'000'000);
    report.mediaCounts->add(QStringLiteral("XML"), 200);
    report.fileResults.first().sourceSize = 4096;
    report.fileResults.first().sourceModifiedAt = kCreated.addSecs(-60);
    const std::optional<CopyReport> back = CopyReport::decode(report.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, report);
    EXPECT_EQ(back->alreadyPresentFiles(), 6);

    // Values of another type, or negative counts, read as absent.
    QJsonObject odd = report.toJson();
    odd.insert("errorMessage", 3);
    odd.insert("copiedBytes", -5);
    odd.insert("writtenBesideFiles", "many");
    // Qt hands out nested objects and arrays as copies, so each edit has to be put back into its
    // parent; without the insert() calls the report would be read unchanged.
    QJsonObject counts = odd.value("mediaCounts").toObject();
    counts.insert("video", QJsonObject{{"files", -1}, {"bytes", 10}});
    odd.insert("mediaCounts", counts);
    QJsonArray results = odd.value("fileResults").toArray();
    QJsonObject first = results.first().toObject();
    first.insert("sourceSize", "big");
    first.insert("sourceModifiedAt", "yesterday");
    results.replace(0, first);
    odd.insert("fileResults", results);
    const std::optional<CopyReport> lenient = CopyReport::fromJson(odd);
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->errorMessage, std::nullopt);
    EXPECT_EQ(lenient->copiedBytes, std::nullopt);
    EXPECT_EQ(lenient->writtenBesideFiles, std::nullopt);
    // One bad entry drops all the media counts, since a total without its video part would look
    // complete.
    EXPECT_EQ(lenient->mediaCounts, std::nullopt);
    // The good value beside the bad ones is kept: each optional key is judged by itself.
    EXPECT_EQ(lenient->alreadyPresentByRecord, 4);
    EXPECT_EQ(lenient->fileResults.first().sourceSize, std::nullopt);
    EXPECT_EQ(lenient->fileResults.first().sourceModifiedAt, std::nullopt);
}

TEST(CopyReport, TheVerdictIsNoStrongerThanWhatTheJobProved) {
    struct Case {
        CopyJobStatus status;
        const char* mode;
        qint64 checksumErrors;
        QStringList failed;
        CopyVerdict expected;
    };
    const Case cases[] = {
        {CopyJobStatus::completed, "full", 0, {}, CopyVerdict::verified},
        {CopyJobStatus::completed, "quick", 0, {}, CopyVerdict::sizesChecked},
        {CopyJobStatus::completed, "none", 0, {}, CopyVerdict::notVerified},
        {CopyJobStatus::completed, "bogus", 0, {}, CopyVerdict::notVerified},
        {CopyJobStatus::completed, "full", 2, {}, CopyVerdict::checksumErrors},
        {CopyJobStatus::completed, "full", 0, {"A.MOV"}, CopyVerdict::checksumErrors},
        {CopyJobStatus::failed, "full", 0, {}, CopyVerdict::failed},
        {CopyJobStatus::cancelled, "full", 0, {}, CopyVerdict::cancelled},
        {CopyJobStatus::copying, "full", 0, {}, CopyVerdict::unfinished},
    };
    for (const Case& c : cases) {
        // The sample brings a checksum error and a failed file of its own, so both are set anew
        // for each case; otherwise no row could reach verified.
        CopyReport report = sample();
        report.status = c.status;
        report.verificationMode = QString::fromLatin1(c.mode);
        report.checksumErrors = c.checksumErrors;
        report.failedFiles = c.failed;
        EXPECT_EQ(report.verdict(), c.expected) << toRawValue(c.status).toStdString() << " " << c.mode;
        EXPECT_EQ(isAllPassed(report.verdict()), c.expected == CopyVerdict::verified);
    }
    // The sample has a checksum error and still counts as compared: the question is whether
    // digests were compared, not whether they agreed.
    EXPECT_TRUE(sample().digestsCompared());
    CopyReport quick = sample();
    quick.verificationMode = "quick";
    EXPECT_FALSE(quick.digestsCompared());
}

TEST(CopyReport, ABatchClaimsTheWeakestVerdictOfItsCards) {
    // From strongest to weakest these cases give verified, sizesChecked, notVerified,
    // checksumErrors, failed. The position in the list does not matter, as the weakest stands
    // first, in the middle and last.
    EXPECT_EQ(weakestVerdict({CopyVerdict::verified, CopyVerdict::verified}), CopyVerdict::verified);
    EXPECT_EQ(weakestVerdict({CopyVerdict::verified, CopyVerdict::sizesChecked}), CopyVerdict::sizesChecked);
    EXPECT_EQ(weakestVerdict({CopyVerdict::notVerified, CopyVerdict::sizesChecked}), CopyVerdict::notVerified);
    EXPECT_EQ(weakestVerdict({CopyVerdict::verified, CopyVerdict::checksumErrors, CopyVerdict::notVerified}),
              CopyVerdict::checksumErrors);
    EXPECT_EQ(weakestVerdict({CopyVerdict::cancelled, CopyVerdict::verified}), CopyVerdict::cancelled);
    EXPECT_EQ(weakestVerdict({CopyVerdict::failed, CopyVerdict::checksumErrors}), CopyVerdict::failed);
    // An empty batch proved nothing, so it must not come out as verified, which a search starting
    // from the strongest verdict would give.
    EXPECT_EQ(weakestVerdict({}), CopyVerdict::unfinished);
    // A card that gave nothing to copy takes nothing from the others.
    EXPECT_EQ(weakestVerdict({CopyVerdict::nothingCopied, CopyVerdict::verified}), CopyVerdict::verified);
    EXPECT_EQ(weakestVerdict({CopyVerdict::nothingCopied, CopyVerdict::nothingCopied}), CopyVerdict::nothingCopied);
}
