/*
 * Checks the small value types around copy verification: parsing enums from their stored strings,
 * the pass verdict of one file's result, its JSON round trip, and the display texts. Parsers and
 * fromJson return an empty optional for input they refuse, so a bad value is never turned into a
 * default. Texts are looked up at each call, so they follow the latest L10n::setCurrent.
 */
#include "model/ConflictResolution.h"
#include "model/CopyJobStatus.h"
#include "model/FileVerifyResult.h"
#include "model/VerificationMode.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <QJsonObject>

#include <gtest/gtest.h>

TEST(VerificationMode, ParsesOnlyExactRawValues) {
    EXPECT_EQ(fullVerifyAlgorithmFromRawValue("MD5"), FullVerifyAlgorithm::md5);
    EXPECT_EQ(fullVerifyAlgorithmFromRawValue("SHA-256"), FullVerifyAlgorithm::sha256);
    EXPECT_EQ(fullVerifyAlgorithmFromRawValue("SHA-256+MD5"), FullVerifyAlgorithm::both);
    // Near misses in hyphen, case and spacing are refused, as is the empty string.
    for (const char* bad : {"SHA256", "md5", "SHA-256 + MD5", ""})
        EXPECT_FALSE(fullVerifyAlgorithmFromRawValue(bad)) << bad;

    // Looping over the full list puts each listed mode through the round trip from value to string
    // and back.
    for (VerificationMode mode : allVerificationModes())
        EXPECT_EQ(verificationModeFromRawValue(toRawValue(mode)), mode);
    EXPECT_FALSE(verificationModeFromRawValue("Full"));

    EXPECT_EQ(copyJobStatusFromRawValue("syncingBackup"), CopyJobStatus::syncingBackup);
    EXPECT_FALSE(copyJobStatusFromRawValue("Completed"));
}

TEST(FileVerifyResult, VerdictRestsOnFlagsAlone) {
    // The last two fields are the SHA-256 flag, then the MD5 flag. Here only MD5 passed, so both
    // the dual algorithm and the call without an argument fail.
    const FileVerifyResult md5Only{"a.mov", "x", "y", "m", "m", false, true};
    EXPECT_TRUE(md5Only.passed(FullVerifyAlgorithm::md5));
    EXPECT_FALSE(md5Only.passed(FullVerifyAlgorithm::sha256));
    EXPECT_FALSE(md5Only.passed(FullVerifyAlgorithm::both));
    EXPECT_FALSE(md5Only.passed());

    // The dashes are no digests, yet with both flags set each algorithm passes.
    const FileVerifyResult placeholders{"b.mov", "—", "—", "—", "—", true, true};
    for (FullVerifyAlgorithm algorithm : allFullVerifyAlgorithms()) EXPECT_TRUE(placeholders.passed(algorithm));
    EXPECT_TRUE(placeholders.passed());
    EXPECT_EQ(placeholders.id(), QStringLiteral("b.mov"));
}

TEST(FileVerifyResult, JsonNeedsEverySevenKeysAndIgnoresExtras) {
    const FileVerifyResult result{"DCIM/A.MOV", "s1", "s2", "m1", "m2", true, false};
    QJsonObject object = result.toJson();
    EXPECT_EQ(object.size(), 7);
    EXPECT_EQ(FileVerifyResult::fromJson(object), result);

    object.insert("extra", 1);
    EXPECT_EQ(FileVerifyResult::fromJson(object), result);

    QJsonObject missing = result.toJson();
    // md5Passed is false in this result, so a reader that filled in false for a missing key would
    // go unnoticed without this check.
    missing.remove("md5Passed");
    EXPECT_FALSE(FileVerifyResult::fromJson(missing));
    QJsonObject wrongType = result.toJson();
    // The string "true" is not a JSON boolean and is not converted.
    wrongType.insert("sha256Passed", "true");
    EXPECT_FALSE(FileVerifyResult::fromJson(wrongType));
}

TEST(VerificationMode, TextsFollowTheLanguageOfTheMoment) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    EXPECT_EQ(displayName(VerificationMode::full), QStringLiteral("Full Verify"));
    EXPECT_EQ(displayName(FullVerifyAlgorithm::both), QStringLiteral("SHA-256 + MD5 Dual Verify"));
    EXPECT_EQ(label(ConflictResolution::skip), L10n::conflictSkip());
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(displayName(VerificationMode::full), QStringLiteral("完整校验"));
    EXPECT_EQ(description(FullVerifyAlgorithm::md5), L10n::md5VerifyDesc());
    EXPECT_EQ(icon(FullVerifyAlgorithm::sha256), icon(FullVerifyAlgorithm::both));
    EXPECT_EQ(color(FullVerifyAlgorithm::md5), QStringLiteral("purple"));
}
