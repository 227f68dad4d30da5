/*
 * Splits one batch of two cards into single requests with requestFor: one card has an entry in
 * each per-card map, the other has none. The maps are keyed by the card's id, so their entries
 * must reach only the first card, and both results come from the same unchanged batch.
 */
#include "model/CopyRequest.h"

#include <gtest/gtest.h>

namespace {

// Path and name both come from the argument, so the two cards differ in both.
VolumeInfo card(const QString& name) {
    return VolumeInfo(QStringLiteral("/media/user/") + name, name, 0, 0, true, true, false, std::nullopt, std::nullopt);
}

}  // namespace

// Each card of a batch gets the shared request with its own source, and its
// own destination and names where the window set them; a card without them
// keeps the shared ones.
TEST(BatchCopyRequest, EachCardTakesItsOwnValuesOverTheSharedOnes) {
    const VolumeInfo own = card(QStringLiteral("A001"));
    const VolumeInfo plain = card(QStringLiteral("B002"));
    BatchCopyRequest batch{
        .sources = {own, plain},
        .shared = {.destination = QStringLiteral("/dest"),
                   .verificationMode = VerificationMode::quick,
                   .folderNameOverride = QStringLiteral("Shared"),
                   .todayOnly = true,
                   .backupURL = QStringLiteral("/backup"),
                   .folderTemplateKey = QStringLiteral("custom")},
        .cardDestinations = {{own.id, QStringLiteral("/elsewhere")}},
        .cardNames = {{own.id, QStringLiteral("Bcam")}},
        .cardProjectNames = {{own.id, QStringLiteral("Shoot")}},
        .cardCameraRemarks = {{own.id, QStringLiteral("left")}},
    };

    const CopyRequest a = batch.requestFor(own);
    EXPECT_EQ(a.source.id, own.id);
    EXPECT_EQ(a.destination, "/elsewhere");
    EXPECT_EQ(a.folderNameOverride, QStringLiteral("Bcam"));
    EXPECT_EQ(a.projectNameOverride, QStringLiteral("Shoot"));
    EXPECT_EQ(a.cameraRemark, QStringLiteral("left"));

    const CopyRequest b = batch.requestFor(plain);
    EXPECT_EQ(b.source.id, plain.id);
    EXPECT_EQ(b.destination, "/dest");
    EXPECT_EQ(b.folderNameOverride, QStringLiteral("Shared"));
    // The shared request sets neither of these two, so a card without its own entry gets them
    // unset, not as empty text.
    EXPECT_FALSE(b.projectNameOverride);
    EXPECT_FALSE(b.cameraRemark);

    // No per-card map covers these fields, so the card with its own values must still carry the
    // shared ones.
    for (const CopyRequest& r : {a, b}) {
        EXPECT_EQ(r.verificationMode, VerificationMode::quick);
        EXPECT_TRUE(r.todayOnly);
        EXPECT_EQ(r.backupURL, QStringLiteral("/backup"));
        EXPECT_EQ(r.folderTemplateKey, "custom");
    }
}
