/*
 * Pins down the stored form of CardProofRecord, how one is built from verify results, and how its
 * file is named. The form is text: a header with job id and file count, then folder lines starting
 * with a slash, each followed by its files as tab-separated name, size, time and pass. Decoding is
 * all or nothing, so a damaged record yields no value instead of a shorter list.
 */
#include "model/CardProofRecord.h"
#include "model/FileVerifyResult.h"

#include <gtest/gtest.h>

namespace {

const QUuid kJob = QUuid::fromString(QStringLiteral("{6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6}"));

// Every name a card may hold comes back whole, each under its own folder.
TEST(CardProofRecord, EveryNameReadsBackAsWritten) {
    // The entries cover a file outside any folder, tabs, line breaks and backslashes in names, and
    // a missing time, which must stay distinct from 0. The identity's last number has its top bit
    // set, so it needs the full unsigned 64-bit range.
    CardProofRecord record;
    record.jobId = kJob;
    record.files = {
        {QStringLiteral("ROOT.JPG"), 10, 1'700'000'000'123, true, {}},
        {QStringLiteral("DCIM/100MSDCF/DSC00001.JPG"), 5'242'880, 1'700'000'000'456, true,
         CardFileIdentity{2049, 1234567, 5'242'880, 1'700'000'000'456'000'001, 1'700'000'001'000'000'000,
                          (quint64(1) << 63) | 42}},  // the card file's identity, its mounting a plain id
        {QStringLiteral("DCIM/100MSDCF/tab\there.JPG"), 1, 0, false, {}},
        {QStringLiteral("DCIM/a\\b\nc\rd/雪景 1.JPG"), 0, -5, true, {}},  // a time before 1970
        {QStringLiteral("PRIVATE/M4ROOT/CLIP/C0001.MP4"), 9, std::nullopt, true, {}},
        {QStringLiteral("DCIM/100MSDCF/DSC00002.JPG"), 3, 4, true, {}},  // its folder again, later
    };
    const QByteArray stored = record.encode();
    EXPECT_TRUE(stored.startsWith("Redoroz card proof 1\t6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6\t6\n"));
    EXPECT_EQ(CardProofRecord::decode(stored), record);
    // A record without files is valid and must not be confused with a failed decode.
    EXPECT_EQ(CardProofRecord::decode(CardProofRecord{kJob, {}}.encode()), (CardProofRecord{kJob, {}}));
}

TEST(CardProofRecord, ARecordCutShortOrUnknownIsNone) {
    const QByteArray header = "Redoroz card proof 1\t6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6\t1\n";
    const QByteArray good = header + "/D\nA.JPG\t1\t2\t1\n";
    // Proves the base text decodes, since otherwise the altered copies below could be refused for
    // an unrelated reason.
    ASSERT_EQ(CardProofRecord::decode(good),
              (CardProofRecord{kJob, {{QStringLiteral("D/A.JPG"), 1, 2, true, {}}}}));
    // Each case changes one thing in the good text. Losing just the final line break is enough to
    // be refused, and the count is replaced together with the "/D" after it, so that the equal
    // pass field stays untouched.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.chopped(1)},
        {"fewer files than it says", QByteArray(good).replace("\t1\n/D", "\t2\n/D")},
        {"another form", QByteArray(good).replace("proof 1", "proof 2")},
        {"no job", QByteArray(good).replace("6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6", "x")},
        {"a file before any folder", header + "A.JPG\t1\t2\t1\n"},
        {"a pass that is neither 1 nor 0", header + "/D\nA.JPG\t1\t2\ty\n"},
        {"a size that is no number", header + "/D\nA.JPG\tx\t2\t1\n"},
        {"a missing field", header + "/D\nA.JPG\t1\t1\n"},
        {"an unknown escape", header + "/D\nA\\q.JPG\t1\t2\t1\n"},
    };
    for (const auto& c : cases) EXPECT_FALSE(CardProofRecord::decode(c.bytes)) << c.what;
}

TEST(CardProofRecord, FromResultsTakesThePassOfTheJobsAlgorithmAndTheCardFilesFacts) {
    // The last two arguments are separate passes: true and false count as passed under sha256, but
    // not under both.
    FileVerifyResult shaOnly(QStringLiteral("D/B.JPG"), {}, {}, {}, {}, true, false);
    shaOnly.sourceSize = 7;
    shaOnly.sourceModifiedAt = QDateTime::fromMSecsSinceEpoch(1234, Qt::UTC);
    FileVerifyResult noFacts(QStringLiteral("D/A.JPG"), {}, {}, {}, {}, true, true);  // an older result
    // Handed over as B then A, to show the sorting.
    const CardProofRecord sha = CardProofRecord::fromResults(kJob, {shaOnly, noFacts}, FullVerifyAlgorithm::sha256);
    ASSERT_EQ(sha.files.size(), 2);
    EXPECT_EQ(sha.files[0].relativePath, QStringLiteral("D/A.JPG"));  // sorted by path
    EXPECT_FALSE(sha.files[0].passed);  // no size to match: proves nothing
    EXPECT_EQ(sha.files[1], (CardProofRecord::File{QStringLiteral("D/B.JPG"), 7, 1234, true, {}}));
    EXPECT_FALSE(CardProofRecord::fromResults(kJob, {shaOnly}, FullVerifyAlgorithm::both).files[0].passed);
    EXPECT_EQ(sha.jobId, kJob);
}

TEST(CardProofRecord, FileNameIsTheJobsIdAndNeverAReport) {
    EXPECT_EQ(CardProofRecord::fileNameFor(kJob), QStringLiteral("6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6.proof"));
    EXPECT_TRUE(CardProofRecord::isRecordFileName(CardProofRecord::fileNameFor(kJob)));
    EXPECT_FALSE(CardProofRecord::isRecordFileName(QStringLiteral("1750000000.5.json")));
    // The extension alone is not enough; the name before it must be a job id.
    EXPECT_FALSE(CardProofRecord::isRecordFileName(QStringLiteral("notes.proof")));
}

}  // namespace
