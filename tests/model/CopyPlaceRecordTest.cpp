#include "model/CopyPlaceRecord.h"

#include <gtest/gtest.h>

namespace {

const QUuid kJob = QUuid::fromString(QStringLiteral("{6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6}"));

// Every card path and every place a copy took come back whole; a record cut
// short, of another form or another count is none.
TEST(CopyPlaceRecord, EveryPlaceReadsBackAndAnythingElseIsNone) {
    CopyPlaceRecord places;
    places.jobId = kJob;
    places.targets = {
        {QStringLiteral("DCIM/100MSDCF/DSC00001.JPG"), QStringLiteral("A001/2026-03-01/Photos/DSC00001.JPG")},
        {QStringLiteral("DCIM/a\\b\nc\rd/雪\t景.JPG"), QStringLiteral("A001/DCIM/a\\b\nc\rd/雪\t景 (2).JPG")},
        {QStringLiteral("ROOT.MP4"), QStringLiteral("ROOT.MP4")},
    };
    // What two of the copies looked like when verified (one before 1970);
    // the third, as in records written before these were kept, says nothing.
    // The first also with the identity and digest it was verified with,
    // its device and inode numbers using all 64 bits.
    const QByteArray digest = QByteArray(63, 'a') + 'f';
    places.verifiedCopies = {
        {QStringLiteral("DCIM/100MSDCF/DSC00001.JPG"),
         {4'812'345, 1'772'358'400'123'456'789,
          CopyPlaceRecord::VerifiedCopy::Identity{0xFFFF'FFFF'FFFF'FFF0ULL, 0x8000'0000'0000'0001ULL,
                                                  1'772'358'460'000'000'001, digest}}},
        {QStringLiteral("ROOT.MP4"), {0, -86'400'000'000'001, std::nullopt}},
    };
    const QByteArray stored = places.encode();
    EXPECT_TRUE(stored.startsWith("Redoroz copy places 1\t6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6\t3\n"));
    EXPECT_EQ(CopyPlaceRecord::decode(stored), places);
    EXPECT_EQ(CopyPlaceRecord::fileNameFor(kJob), QStringLiteral("6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6.places"));
    EXPECT_TRUE(CopyPlaceRecord::isRecordFileName(CopyPlaceRecord::fileNameFor(kJob)));
    EXPECT_FALSE(CopyPlaceRecord::isRecordFileName(QStringLiteral("notes.places")));

    const QByteArray header = "Redoroz copy places 1\t6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6\t1\n";
    EXPECT_TRUE(CopyPlaceRecord::decode(header + "A.JPG\tX/A.JPG\n"));
    EXPECT_EQ(CopyPlaceRecord::decode(header + "A.JPG\tX/A.JPG\t12\t34\n")->verifiedCopies.value(QStringLiteral("A.JPG")),
              (CopyPlaceRecord::VerifiedCopy{12, 34, std::nullopt}));
    const QByteArray withIdentity = "A.JPG\tX/A.JPG\t12\t34\t5\t6\t-7\t" + digest + '\n';
    EXPECT_EQ(CopyPlaceRecord::decode(header + withIdentity)->verifiedCopies.value(QStringLiteral("A.JPG")),
              (CopyPlaceRecord::VerifiedCopy{12, 34, CopyPlaceRecord::VerifiedCopy::Identity{5, 6, -7, digest}}));
    // With the mounting it was verified on, which goes and comes back whole.
    const QByteArray withMounting = "A.JPG\tX/A.JPG\t12\t34\t5\t6\t-7\t" + digest + "\t18446744073709551615\n";
    const CopyPlaceRecord::VerifiedCopy mounted{
        12, 34, CopyPlaceRecord::VerifiedCopy::Identity{5, 6, -7, digest, 18446744073709551615ULL}};
    EXPECT_EQ(CopyPlaceRecord::decode(header + withMounting)->verifiedCopies.value(QStringLiteral("A.JPG")), mounted);
    EXPECT_EQ(CopyPlaceRecord::decode(header + withMounting)->encode(), header + withMounting);
    // An identity whose digest never came (the copy failed before it was
    // read back) is not written: it could prove nothing a read found.
    CopyPlaceRecord undigested;
    undigested.jobId = kJob;
    undigested.targets = {{QStringLiteral("A.JPG"), QStringLiteral("X/A.JPG")}};
    undigested.verifiedCopies = {{QStringLiteral("A.JPG"), {12, 34, CopyPlaceRecord::VerifiedCopy::Identity{5, 6, 7, {}}}}};
    EXPECT_EQ(undigested.encode(), header + "A.JPG\tX/A.JPG\t12\t34\n");
    for (const QByteArray& bad : {
             header + "A.JPG\tX/A.JPG",                                     // cut short
             header,                                                       // fewer than it counts
             header + "A.JPG\tX/A.JPG\nB.JPG\tX/B.JPG\n",                   // more
             header + "A.JPG\n",                                           // no place
             header + "A.JPG\tX/A.JPG\t9\n",                               // a size without a time
             header + "A.JPG\tX/A.JPG\t9\t1\t1\n",                         // a field too many
             header + "A.JPG\tX/A.JPG\t-9\t1\n",                           // a size below zero
             header + "A.JPG\tX/A.JPG\t9\t1.5\n",                          // a time that is no number
             header + "A.JPG\tX\\q.JPG\n",                                 // an escape it does not know
             header + "A.JPG\tX/A.JPG\t9\t1\t5\t6\t7\n",                   // an identity without its digest
             header + "A.JPG\tX/A.JPG\t9\t1\t5\t6\t7\t" + digest.toUpper() + '\n',  // a digest not in lower case
             header + "A.JPG\tX/A.JPG\t9\t1\t5\t6\t7\t" + digest.left(63) + '\n',   // one cut short
             header + "A.JPG\tX/A.JPG\t9\t1\t-5\t6\t7\t" + digest + '\n',           // a device below zero
             header + "A.JPG\tX/A.JPG\t9\t1\t5\t6\t7\t" + digest + "\t0\n",         // a mounting of no number
             header + "A.JPG\tX/A.JPG\t9\t1\t5\t6\t7\t" + digest + "\t1\t2\n",     // a field too many
             QByteArray("Redoroz copy places 2\t6f1c3e5a-1b2c-4d3e-8f90-a1b2c3d4e5f6\t0\n"),
         })
        EXPECT_FALSE(CopyPlaceRecord::decode(bad)) << bad.toStdString();
}

}  // namespace
