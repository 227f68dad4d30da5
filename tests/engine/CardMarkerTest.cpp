#include "engine/CardMarker.h"

#include <gtest/gtest.h>

namespace {

// Markers of every age read alike: a new one says the level it vouches for,
// an older one is read on its verdict and never taken for content-verified.
TEST(CardMarkerTest, TheLevelAMarkerVouchesFor) {
    const struct {
        const char* lines;
        std::optional<VerificationMode> level;
        bool passed;
        bool contentVerified;
    } cases[] = {
        {"verified: PASS\nlevel: full", VerificationMode::full, true, true},
        {"verified: PASS (sizes only)\nlevel: quick", VerificationMode::quick, false, false},
        {"verified: NOT VERIFIED (copied only)\nlevel: none", VerificationMode::none, false, false},
        {"verified: WARN (2 errors)\nlevel: full", VerificationMode::full, false, false},
        {"verified: PASS\nlevel: quick", VerificationMode::quick, false, false},
        {"verified: PASS\nlevel: someday", std::nullopt, false, false},  // a level this reader does not know
        // Before the level line: a quick copy wrote a plain PASS too.
        {"verified: PASS", std::nullopt, true, false},
        {"verified: NOT VERIFIED (copied only)", VerificationMode::none, false, false},
        {"verified: WARN (1 errors)", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::optional<CardMarker> marker =
            CardMarker::parse(QByteArray("card: A001\ncopied_at: 2026-03-01T10:00:02Z\n") + c.lines);
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->level(), c.level);
        EXPECT_EQ(marker->passed(), c.passed);
        EXPECT_EQ(marker->contentVerified(), c.contentVerified);
    }
}

// The card's label and its folder are read with every code they were written
// with, as its report keeps them: only the other values are trimmed, and a
// CRLF line's end.
TEST(CardMarkerTest, TheCardLineKeepsTheWholeLabel) {
    const struct {
        QByteArray line;
        QString card;
    } cases[] = {
        {"card: A001", "A001"},
        {"card:    ", "   "},
        {"card:  A001 \r", " A001 "},
        {"card: \t", "\t"},
        {"card: \xe3\x85\xa4", QString(QChar(0x3164))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QByteArray folder = "folder: /media/u/DEST/" + c.line.mid(6);
        const std::optional<CardMarker> marker =
            CardMarker::parse(c.line + "\n" + folder + "\nverified:  PASS \nlevel: full");
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->card(), c.card);
        EXPECT_EQ(marker->folder(), "/media/u/DEST/" + c.card);
        EXPECT_TRUE(marker->contentVerified());
    }
}

}  // namespace
