#include "engine/CardMarker.h"
#include "views/cleanup/CleanupGates.h"

#include "engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using CleanupCopyCheck = EngineFixture;

// The check reads what the real copy engine writes: its report and the
// marker it leaves on the card.
TEST_F(CleanupCopyCheck, OnlyTheCardAVerifiedCopyMarkedCountsAsVerified) {
    writeFile(card() + QStringLiteral("/DCIM/100MSDCF/A.JPG"), bytes(4000, 1));
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_TRUE(CleanupGates::isCardVerified(QStringLiteral("A001"), CardMarker::readFromCard(card()), copier->reports()));

    // Another card with the same label that was never copied.
    QDir().mkpath(card(QStringLiteral("twin")));
    writeFile(card(QStringLiteral("twin")) + QStringLiteral("/DCIM/100MSDCF/B.JPG"), bytes(4000, 2));
    EXPECT_FALSE(CleanupGates::isCardVerified(QStringLiteral("A001"), CardMarker::readFromCard(card(QStringLiteral("twin"))),
                                              copier->reports()));

    // A copy that was not verified leaves its card unverified.
    writeFile(card(QStringLiteral("other")) + QStringLiteral("/DCIM/100MSDCF/C.JPG"), bytes(4000, 3));
    const FileCopier::JobPtr plain = copy(VerificationMode::none, QStringLiteral("B001"), std::nullopt, card(QStringLiteral("other")));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->status(), CopyJobStatus::completed);
    EXPECT_FALSE(CleanupGates::isCardVerified(QStringLiteral("B001"), CardMarker::readFromCard(card(QStringLiteral("other"))),
                                              copier->reports()));
}

}  // namespace
