#include "L10nFixture.h"
#include "l10n/ContinuedCopyTexts.h"
#include "l10n/CountText.h"
#include "l10n/OutcomeTexts.h"

namespace {

using CountTexts = L10nTest;

// Every count reads with its thousands grouped, as the window groups them,
// wherever it stands: the bottom bar and the completion card, the history
// entry, the notification, the PDF and the card's figures; a count cut at
// the scan's cap says the cap with "+", and only a cut one has it.
TEST_F(CountTexts, CountsReadGroupedAndACappedCountSaysTheCap) {
    const struct {
        std::function<QString()> text;
        const char* english;
        const char* chinese;
    } cases[] = {
        {[] { return CountText::grouped(999); }, "999", "999"},
        {[] { return CountText::grouped(205000); }, "205,000", "205,000"},
        {[] { return CountText::atLeast(200000, true); }, "200,000+", "200,000+"},
        {[] { return CountText::atLeast(1000, false); }, "1,000", "1,000"},
        {[] { return L10n::contentNFiles(17989, 205000); }, "17,989/205,000 files", "17,989/205,000 文件"},
        {[] { return L10n::logFilesStat(205000, 205000); }, "205,000/205,000 files", "205,000/205,000 文件"},
        {[] { return L10n::cardPickerTotalFilesCount(200000, true); }, "200,000+ files total", "共 200,000+ 个文件"},
        {[] { return L10n::cardPickerTotalFilesCount(1200); }, "1,200 files total", "共 1,200 个文件"},
        {[] { return L10n::pdfNFiles(205000); }, "205,000", "205,000 个"},
        {[] { return L10n::pdfPassedDetail(204999, 205000); }, "204,999/205,000 passed", "204,999/205,000 通过"},
        {[] { return L10n::verdictPassedOfCard(205000, 205000); }, "205,000 of 205,000 files passed",
         "205,000/205,000 个文件校验通过"},
        {[] { return L10n::copierCopyCompleteBody(QStringLiteral("A001"), 205000); },
         "A001: 205,000 files all passed verification", "A001: 205,000 个文件全部通过校验"},
        {[] { return OutcomeTexts::failedCount(1500); }, "1,500 failed", "1,500 个失败"},
        {[] { return ContinuedCopyTexts::partsWrittenAgainHeading(1234); },
         "1,234 part files left by an earlier copy were discarded and written again from the start:",
         "1,234 个之前留下的部分文件未能续接，已丢弃并从头重新写入："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(english(c.text), u8(c.english));
        EXPECT_EQ(chinese(c.text), u8(c.chinese));
    }
}

}  // namespace
