#include "l10n/L10n.h"
#include "model/FileGap.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Each reason a card file stays has its own words, in both languages, on the
// line of one file and in a folder's count: a card file changed since the
// copy is said of the card, a copy gone or changed of the copy, and no two
// reasons share a text.
struct GapTexts {
    FileGap gap;
    FileGaps::Side side;
    bool foundInBytes;
    const char* reasonEn;
    const char* reasonZh;
    const char* twoEn;  // folderCount(gap, 2)
    const char* twoZh;
};

const GapTexts kGapTexts[] = {
    {FileGap::notInCopy, FileGaps::Side::card, false, "it is not in this card's verified copy", "此卡的已校验副本中没有它",
     "2 not in this card's verified copy", "2 个不在此卡的已校验拷贝中"},
    {FileGap::cardFileChanged, FileGaps::Side::card, true, "it changed on the card since it was copied",
     "拷贝后它在卡上已被更改", "2 changed on the card since they were copied", "2 个拷贝后在卡上已被更改"},
    {FileGap::unrecorded, FileGaps::Side::record, false, "its copy's record cannot speak for it", "其副本的记录无法为它作证",
     "2 their copy's record cannot speak for", "2 个其拷贝的记录无法作证"},
    {FileGap::destinationGone, FileGaps::Side::copy, false, "the destination of its verified copy is not connected",
     "其已校验副本所在的目标位置未连接", "2 whose copies' destination is not connected", "2 个其副本所在的目标位置未连接"},
    {FileGap::copyMissing, FileGaps::Side::copy, false, "its verified copy is no longer at the destination",
     "其已校验的副本已不在目标位置", "2 whose copies are missing", "2 个副本已不在目标位置"},
    {FileGap::copyChanged, FileGaps::Side::copy, true, "its copy changed at the destination since it was verified",
     "其副本在校验后已在目标位置被更改", "2 whose copies changed since they were verified", "2 个副本在校验后已被更改"},
    {FileGap::notACopy, FileGaps::Side::copy, false, "its copy is behind a link or on the card", "其副本位于链接之后或就在卡上",
     "2 whose copies are behind a link or on the card", "2 个副本位于链接之后或就在卡上"},
};

class FileGapTest : public ::testing::Test {
protected:
    void TearDown() override { L10n::setCurrent(AppLanguage::english); }
};

TEST_F(FileGapTest, EachReasonHasItsOwnSideAndWordsInBothLanguages) {
    // The table names every reason, once, in the order the pane lists them.
    ASSERT_EQ(std::size(kGapTexts), FileGaps::kAll.size());
    for (size_t i = 0; i < FileGaps::kAll.size(); ++i) EXPECT_EQ(kGapTexts[i].gap, FileGaps::kAll[i]);
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        const bool english = language == AppLanguage::english;
        QSet<QString> reasons;
        QSet<QString> counts;
        for (const GapTexts& c : kGapTexts) {
            SCOPED_TRACE(c.reasonEn);
            EXPECT_EQ(FileGaps::sideOf(c.gap), c.side);
            EXPECT_EQ(FileGaps::foundInBytes(c.gap), c.foundInBytes);
            EXPECT_EQ(FileGaps::reason(c.gap), QString::fromUtf8(english ? c.reasonEn : c.reasonZh));
            EXPECT_EQ(FileGaps::folderCount(c.gap, 2), QString::fromUtf8(english ? c.twoEn : c.twoZh));
            reasons.insert(FileGaps::reason(c.gap));
            counts.insert(FileGaps::folderCount(c.gap, 2));
        }
        EXPECT_EQ(reasons.size(), qsizetype(FileGaps::kAll.size()));
        EXPECT_EQ(counts.size(), qsizetype(FileGaps::kAll.size()));
    }
    // English counts one file in the singular.
    L10n::setCurrent(AppLanguage::english);
    EXPECT_EQ(FileGaps::folderCount(FileGap::cardFileChanged, 1), QStringLiteral("1 changed on the card since it was copied"));
    EXPECT_EQ(FileGaps::folderCount(FileGap::copyMissing, 1), QStringLiteral("1 whose copy is missing"));
}

}  // namespace
