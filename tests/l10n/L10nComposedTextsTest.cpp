/*
 * Pins the exact wording of texts that are put together from counts, sizes, names and error
 * numbers, in English and Chinese. Tests pass a callable to english() or chinese(), so the text is
 * made under that language, and compare the whole string. Tables hold inputs next to the expected
 * texts, and the cases sit where the wording changes: zero, one, two, negative numbers, unknown
 * keys and arguments that look like placeholders. Later tests cover byte counts, volume kinds and
 * the reasons why a file could not be removed.
 */
#include "L10nFixture.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/OutcomeTexts.h"
#include "model/VolumeIconKind.h"
#include "platform/BuildInfo.h"
#include "platform/ByteFormatter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using ComposedTexts = L10nTest;

// Each row holds a function of the count alone; a lambda fixes the other arguments where a text
// takes more. Zero takes the plural like two, and some rows change more than the noun: "their
// files were" becomes "its files was not" only in the form the row spells out, so the whole
// sentence is compared.
TEST_F(ComposedTexts, EnglishPluralTakesSExceptForExactlyOne) {
    const struct {
        std::function<QString(int)> text;
        const char* en0;
        const char* en1;
        const char* en2;
        const char* zh1;
    } cases[] = {
        {L10n::nFiles, "0 files", "1 file", "2 files", "1 个文件"},
        {L10n::nCards, "0 cards", "1 card", "2 cards", "1 张存储卡"},
        {L10n::nFolders, "0 folders", "1 folder", "2 folders", "1 个文件夹"},
        {L10n::nEmptyDirs, "0 empty dirs", "1 empty dir", "2 empty dirs", "1 个空目录"},
        {L10n::nTrashFiles, "0 trash files", "1 trash file", "2 trash files", "1 个废纸篓文件"},
        {L10n::cardsScanned, "0 cards scanned", "1 card scanned", "2 cards scanned", "已扫描 1 张卡"},
        {L10n::netsFiltered, "0 network volumes filtered", "1 network volume filtered", "2 network volumes filtered",
         "已过滤 1 个网盘"},
        {L10n::copyCompletedWithErrors, "Copy completed, 0 files failed verification",
         "Copy completed, 1 file failed verification", "Copy completed, 2 files failed verification",
         "拷贝完成，1 个文件校验失败"},
        {L10n::scanNCards, "Scan 0 Cards", "Scan 1 Card", "Scan 2 Cards", "扫描 1 张存储卡"},
        {L10n::scanningNCards, "Scanning 0 cards…", "Scanning 1 card…", "Scanning 2 cards…", "正在扫描 1 张存储卡…"},
        {L10n::contentNCard, "0 cards", "1 card", "2 cards", "1 张存储卡"},
        {L10n::contentStartCopyNCards, "Start copying 0 cards", "Start copying 1 card", "Start copying 2 cards",
         "开始拷贝 1 张卡"},
        {L10n::volPickerSelectedNCards, "0 cards selected", "1 card selected", "2 cards selected", "已选 1 张卡"},
        {L10n::volPickerSelectedNVolumes, "0 storage cards selected", "1 storage card selected",
         "2 storage cards selected", "已选 1 张存储卡"},
        {[](int n) { return L10n::copierSourceUnreadable(n, QStringLiteral("DCIM")); },
         "0 folders on the card could not be read; their files were not copied: DCIM",
         "1 folder on the card could not be read; its files were not copied: DCIM",
         "2 folders on the card could not be read; their files were not copied: DCIM",
         "卡上有 1 个文件夹无法读取，其中的文件未拷贝: DCIM"},
        // A failed copy's messages, as the alert, the history and the PDF give them.
        {[](int n) { return OutcomeTexts::partialCopyHeading(n, true); }, "Copy failed: 0 files could not be copied",
         "Copy failed: 1 file could not be copied", "Copy failed: 2 files could not be copied", "拷贝失败：1 个文件未能拷贝"},
        {[](int n) { return OutcomeTexts::partialCopyHeading(n, false); }, "None of the 0 files could be copied",
         "1 file could not be copied", "None of the 2 files could be copied", "1 个文件都未能拷贝"},
        {[](int n) { return OutcomeTexts::partialCopy(3, 2, QStringLiteral("A.MOV"), n); },
         "Copy failed: 3 files could not be copied: A.MOV", "Copy failed: 3 files could not be copied: A.MOV and 1 more file",
         "Copy failed: 3 files could not be copied: A.MOV and 2 more files", "拷贝失败：3 个文件未能拷贝: A.MOV，另有 1 个文件"},
        {[](int n) { return OutcomeTexts::destinationDisconnected(QStringLiteral("/media/u/T7"), n); },
         "The destination drive was disconnected (/media/u/T7); 0 files were not copied",
         "The destination drive was disconnected (/media/u/T7); 1 file was not copied",
         "The destination drive was disconnected (/media/u/T7); 2 files were not copied", "目标磁盘已断开连接（/media/u/T7），1 个文件未拷贝"},
        {[](int n) { return OutcomeTexts::cardDisconnected(QStringLiteral("/media/u/A001"), n); },
         "The card was disconnected (/media/u/A001); 0 files were not copied",
         "The card was disconnected (/media/u/A001); 1 file was not copied",
         "The card was disconnected (/media/u/A001); 2 files were not copied", "存储卡已断开连接（/media/u/A001），1 个文件未拷贝"},
        {[](int n) { return OutcomeTexts::cardDisconnectedBeforeVerified(QStringLiteral("/media/u/A001"), n); },
         "The card was disconnected (/media/u/A001); 0 files could not be verified",
         "The card was disconnected (/media/u/A001); 1 file could not be verified",
         "The card was disconnected (/media/u/A001); 2 files could not be verified", "存储卡已断开连接（/media/u/A001），1 个文件未能校验"},
        {[](int n) { return OutcomeTexts::copiedWhenEnded(0, n, n, QStringLiteral("0 bytes")); },
         "0 of 0 files (0 bytes) copied before it ended", "0 of 1 file (0 bytes) copied, 1 failed",
         "0 of 2 files (0 bytes) copied, 2 failed", "已拷贝 0/1 个文件（0 bytes），1 个失败"},
        {[](int n) { return OutcomeTexts::copiedWhenEnded(0, n, 0, QStringLiteral("0 bytes")); },
         "0 of 0 files (0 bytes) copied before it ended", "0 of 1 file (0 bytes) copied before it ended",
         "0 of 2 files (0 bytes) copied before it ended", "结束前已拷贝 0/1 个文件（0 bytes）"},
        {[](int n) { return L10n::verdictPassedOfCard(n, n); }, "0 of 0 files passed", "1 of 1 file passed",
         "2 of 2 files passed", "1/1 个文件校验通过"},
    };
    // Chinese is checked for one count only, since its nouns do not change with the number.
    for (const auto& c : cases) {
        EXPECT_EQ(english([&] { return c.text(0); }), u8(c.en0));
        EXPECT_EQ(english([&] { return c.text(1); }), u8(c.en1));
        EXPECT_EQ(english([&] { return c.text(2); }), u8(c.en2));
        EXPECT_EQ(chinese([&] { return c.text(1); }), u8(c.zh1));
    }
    // The singular is for exactly 1, not for a magnitude of 1, so -1 takes the plural.
    EXPECT_EQ(english([] { return L10n::nFiles(-1); }), u8("-1 files"));
    // Each count chooses its own noun: 1 and 5 give "1 folder" beside "5 files", 3 and 1 the
    // reverse.
    EXPECT_EQ(english([] { return L10n::foldersFiles(1, 5); }), u8("1 folder · 5 files"));
    EXPECT_EQ(english([] { return L10n::foldersFiles(3, 1); }), u8("3 folders · 1 file"));
    EXPECT_EQ(chinese([] { return L10n::foldersFiles(3, 1); }), u8("3 文件夹 · 1 文件"));
    // Texts that keep the noun whatever the count.
    EXPECT_EQ(english([] { return L10n::copierCopyFailedN(1); }), u8("Copy completed but 1 files failed"));
    EXPECT_EQ(english([] { return L10n::templateManagerCount(0); }), u8("0 templates"));
    EXPECT_EQ(english([] { return L10n::menuBarTaskCount(1); }), u8("1 tasks"));
}

TEST_F(ComposedTexts, CountListsJoinOnlyPositiveCounts) {
    // The arguments are files, empty folders and trash files. The middle 0 is left out together
    // with its plus sign, so 12, 0, 2 reads as two parts.
    EXPECT_EQ(english([] { return L10n::cleanupDeleteLabel(12, 0, 2); }), u8("Delete Selected (12 files + 2 trash files)"));
    // Nothing chosen: the label names no count, never empty brackets.
    EXPECT_EQ(english([] { return L10n::cleanupDeleteLabel(0, 0, 0); }), u8("Delete Selected"));
    EXPECT_EQ(chinese([] { return L10n::cleanupDeleteLabel(0, 0, 0); }), u8("删除所选"));
    EXPECT_EQ(english([] { return L10n::cleanupPermanentDeleteLabel(0, 0, 0); }), u8("Permanently Delete"));
    EXPECT_EQ(chinese([] { return L10n::cleanupDeleteLabel(1, 2, 3); }),
              u8("删除所选 (1 个文件 + 2 个空目录 + 3 个废纸篓文件)"));
    // This label puts the list straight after the verb, without brackets, and has a shorter word
    // for the trash part than the label above.
    EXPECT_EQ(english([] { return L10n::cleanupPermanentDeleteLabel(0, 3, 0); }), u8("Permanently Delete 3 empty dirs"));
    // A negative count is dropped just as 0 is: -4, 0, 5 leaves only the 5.
    EXPECT_EQ(english([] { return L10n::cleanupPermanentDeleteLabel(-4, 0, 5); }), u8("Permanently Delete 5 trash"));
    EXPECT_EQ(chinese([] { return L10n::cleanupPermanentDeleteLabel(2, 0, 1); }), u8("永久删除 2 个文件 + 1 个废纸篓"));
    // The sizes come in as finished text and stand behind files and trash files; empty folders
    // have none. A part that is left out takes its size with it.
    EXPECT_EQ(english([] { return L10n::cleanupAlertSummary(4, u8("1.2 GB"), 1, 2, u8("3 KB")); }),
              u8("About to permanently delete 4 files (1.2 GB) + 1 empty dir + 2 trash files (3 KB).\n\n"
                 "This is irreversible."));
    EXPECT_EQ(chinese([] { return L10n::cleanupAlertSummary(4, u8("1.2 GB"), 0, 2, u8("3 KB")); }),
              u8("即将永久删除 4 个文件（1.2 GB） + 2 个废纸篓文件（3 KB）。\n\n此操作不可撤销。"));
    EXPECT_EQ(english([] { return L10n::cleanupAlertSummary(0, u8("0 KB"), 0, 0, u8("0 KB")); }),
              u8("About to permanently delete .\n\nThis is irreversible."));
}

// The format changes at 60 and at 3600 seconds. From an hour on the seconds are dropped, so 3661
// reads 1h 1m, and hours are not turned into days: 90000 / 3600 is 25. The last row needs 64 bits,
// since 9000000000 / 3600 is 2500000 but the input does not fit in 32. The negative rows expect
// the remainder by 60 with its sign, as C++ gives it: -75 % 60 is -15.
TEST_F(ComposedTexts, TimeLeftBoundaries) {
    const struct { qint64 seconds; const char* en; const char* zh; } cases[] = {
        {0, "0s", "0 秒"},          {59, "59s", "59 秒"},           {60, "1m 0s", "1 分 0 秒"},
        {3599, "59m 59s", "59 分 59 秒"}, {3600, "1h 0m", "1 时 0 分"}, {3661, "1h 1m", "1 时 1 分"},
        {90000, "25h 0m", "25 时 0 分"},  {-75, "-15s", "-15 秒"},     {-3700, "-40s", "-40 秒"},
        {Q_INT64_C(9000000000), "2500000h 0m", "2500000 时 0 分"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(english([&] { return L10n::formatETA(c.seconds); }), u8(c.en)) << c.seconds;
        EXPECT_EQ(chinese([&] { return L10n::formatETA(c.seconds); }), u8(c.zh)) << c.seconds;
    }
}

// The functions take parts that are already split, not a total. Despite its name the HMS form
// takes hours and minutes only: 1 and 59 give "1 hr 59 min". The ETA family writes the same kind
// of parts with no blanks and with shorter English units.
TEST_F(ComposedTexts, DurationFamiliesDifferInBlanksAndUnits) {
    EXPECT_EQ(english([] { return L10n::contentDurationFormat(5); }), u8("5 sec"));
    EXPECT_EQ(english([] { return L10n::contentDurationFormatMS(2, 0); }), u8("2 min 0 sec"));
    EXPECT_EQ(english([] { return L10n::contentDurationFormatHMS(1, 59); }), u8("1 hr 59 min"));
    EXPECT_EQ(chinese([] { return L10n::contentDurationFormatHMS(1, 59); }), u8("1 时 59 分"));
    EXPECT_EQ(english([] { return L10n::contentDurationETA(1, 5); }), u8("1h5m"));
    EXPECT_EQ(chinese([] { return L10n::contentDurationETAMS(3, 7); }), u8("3分7秒"));
    EXPECT_EQ(chinese([] { return L10n::contentDurationETAS(0); }), u8("0秒"));
}

TEST_F(ComposedTexts, LookupsFallBackToTheArgumentUnchanged) {
    EXPECT_EQ(english([] { return L10n::cameraPresetColorLabel(u8("mint")); }), u8("Mint"));
    EXPECT_EQ(chinese([] { return L10n::cameraPresetColorLabel(u8("mint")); }), u8("薄荷"));
    // Cyan and blue need different Chinese words, or the two colours could not be told apart in a
    // list.
    EXPECT_EQ(chinese([] { return L10n::cameraPresetColorLabel(u8("cyan")); }), u8("天蓝"));
    EXPECT_EQ(chinese([] { return L10n::cameraPresetColorLabel(u8("blue")); }), u8("蓝"));
    EXPECT_EQ(english([] { return L10n::cameraPresetColorLabel(u8("yellow")); }), u8("Yellow"));
    // Keys match exactly, so a capital letter or a trailing blank makes a key unknown. The
    // argument then comes back as it is in both languages, the empty one included.
    for (const char* unknown : {"Blue", "blue ", "", "magenta"}) {
        EXPECT_EQ(english([&] { return L10n::cameraPresetColorLabel(u8(unknown)); }), u8(unknown));
        EXPECT_EQ(chinese([&] { return L10n::cameraPresetColorLabel(u8(unknown)); }), u8(unknown));
    }
    EXPECT_EQ(english([] { return L10n::cameraPresetDefaultName(u8("a")); }), u8("Camera A"));
    EXPECT_EQ(chinese([] { return L10n::cameraPresetDefaultName(u8("drone2")); }), u8("无人机2"));
    EXPECT_EQ(english([] { return L10n::cameraPresetDefaultName(u8("mid")); }), u8("Medium"));
    EXPECT_EQ(chinese([] { return L10n::cameraPresetDefaultName(u8("audio")); }), u8("录音"));
    // The lowercase "a" is a key and becomes a camera name, but "A" is not and stays as typed.
    // Names and ids that are not in the table must pass through untouched.
    for (const char* other : {"pocket3", "A", "1F0C2B3A-0000-4000-8000-000000000001"}) {
        EXPECT_EQ(chinese([&] { return L10n::cameraPresetDefaultName(u8(other)); }), u8(other));
    }
}

TEST_F(ComposedTexts, FlagPicksTheCompletionTitle) {
    EXPECT_EQ(chinese([] { return L10n::copierCopyCompleteTitle(true); }), u8("⚠️ 拷贝完成（有校验错误）"));
    EXPECT_EQ(english([] { return L10n::copierCopyCompleteTitle(true); }),
              u8("⚠️ Copy Complete (with verification errors)"));
    EXPECT_EQ(english([] { return L10n::copierCopyCompleteTitle(false); }), u8("✅ Copy Complete"));
    EXPECT_EQ(chinese([] { return L10n::copierCopyCompleteTitle(false); }), u8("✅ 拷贝完成"));
    // Checks the code units by number because U+FE0F, which asks for the emoji form of the warning
    // sign, is invisible in source text. If it were lost in both the text and the expected
    // literal, the comparison above would still pass. Both characters fit in one QChar each, so
    // the blank stands at index 2.
    const QString warning = english([] { return L10n::copierCopyCompleteTitle(true); });
    EXPECT_EQ(warning.at(0).unicode(), 0x26A0);
    EXPECT_EQ(warning.at(1).unicode(), 0xFE0F);
    EXPECT_EQ(warning.at(2), QLatin1Char(' '));
}

TEST_F(ComposedTexts, ArgumentsAreInsertedOnceAndLiterally) {
    // Looks like placeholders of both styles, %1 and {1}. Filling a text by repeated replacement
    // would treat inserted text as part of the pattern, so the number 7 could end up inside the
    // card name.
    const QString hostile = u8("%1 {1} {2} %2");
    EXPECT_EQ(english([&] { return L10n::copierCopyCompleteBody(hostile, 7); }),
              u8("%1 {1} {2} %2: 7 files all passed verification"));
    EXPECT_EQ(chinese([&] { return L10n::cleanupConfirmPhrase(u8("{2}"), u8("%1")); }), u8("删除-{2}-%1"));
    // The two arguments name each other's place. If they were filled in one after the other, the
    // inserted {2} would be replaced by the second size; both must survive as typed.
    EXPECT_EQ(english([&] { return L10n::contentDestSpaceInsufficientDetail(u8("{2}"), u8("{1}")); }),
              u8("Insufficient destination space\nNeed {2}\nAvailable {1}"));
    // The file size {5} and the trash size {2} must also survive, although the text is joined from
    // several parts before it is complete.
    EXPECT_EQ(english([&] { return L10n::cleanupAlertSummary(1, u8("{5}"), 0, 1, u8("{2}")); }),
              u8("About to permanently delete 1 file ({5}) + 1 trash file ({2}).\n\nThis is irreversible."));
    EXPECT_EQ(english([&] { return L10n::pdfFooterWithVersion(u8("{1}")); }),
              u8("Generated by Vovi Image Copier v{1} | ") + BuildInfo::serviceBaseUrl());
    // Sizes stand here as plain byte counts, without grouping or units, so that a difference of
    // one byte stays visible. The source size is beyond 32 bits, and a negative size is printed as
    // it is.
    EXPECT_EQ(english([] { return L10n::copierSizeMismatchDetail(Q_INT64_C(5000000000), -1); }),
              u8("Size Mismatch (src 5000000000 ≠ dst -1)"));
    EXPECT_EQ(chinese([] { return L10n::copierSizeMismatchDetail(10, 9); }), u8("大小不匹配(源10≠目标9)"));
    EXPECT_EQ(english([] { return L10n::copierFileCountMismatch(100, 98, 2); }),
              u8("File count mismatch: source 100, copied 98, failed 2"));
    // A quotation mark in a volume name is neither escaped nor doubled, even though the text puts
    // its own marks around the name.
    EXPECT_EQ(chinese([] { return L10n::cardPickerEjectVolumeNamed(u8("A\"B")); }), u8("弹出「A\"B」"));
    EXPECT_EQ(english([] { return L10n::inputToConfirm(u8("delete-X-42")); }), u8("Type \"delete-X-42\" to confirm"));
    EXPECT_EQ(chinese([] { return L10n::cardPickerSelectedCount(3); }), u8("已选 3"));
    EXPECT_EQ(english([] { return L10n::logPDFFilename(u8("A-B"), u8("20260101_120000")); }),
              u8("Vovi_Delivery_Report_A-B_20260101_120000.pdf"));
}

TEST_F(ComposedTexts, MakerAddressesComeFromTheBuildSetting) {
    // Nothing names a real host: the address is the build's service address.
    const QString help = english([] { return L10n::helpTopic10Desc(); });
    EXPECT_TRUE(help.startsWith(u8("Top-right menu → Check for Updates compares against https://")));
    EXPECT_TRUE(help.contains(BuildInfo::serviceBaseUrl()));
    EXPECT_TRUE(chinese([] { return L10n::helpTopic10Desc(); }).contains(u8("官网 (") + BuildInfo::serviceBaseUrl() + u8(") 最新版本号")));
    EXPECT_TRUE(chinese([] { return L10n::pdfFooterWithVersion(u8("1.5.0")); })
                    .endsWith(u8("由 ZavuRovuzod v1.5.0 自动生成 | ") + BuildInfo::serviceBaseUrl()));
    // Only the end is compared here, because the part before the path depends on the build.
    EXPECT_TRUE(chinese([] { return L10n::feedbackEndpointPlaceholder(); }).endsWith(u8("/api/feedback（留空则保存本地）")));
}

}  // namespace

namespace {

using LocalizedFormats = L10nTest;

// Byte counts and volume kinds are shown in the window's language: the words
// around the number change, the units and the figures do not.
TEST_F(LocalizedFormats, ByteCountsAndVolumeKindsFollowTheLanguage) {
    // Zero is a word followed by KB, one byte takes the singular, and a negative count keeps its
    // sign. Units are decimal: 1500000 / 1000000 is 1.5 MB and 2460000000 / 1000000000 is 2.46 GB.
    // The gap is a no-break space, U+00A0, so that a line break cannot part number and unit; an
    // ordinary blank would fail the comparison.
    const struct {
        qint64 bytes;
        const char* en;
        const char* zh;
    } counts[] = {
        {0, "Zero\u00A0KB", "零\u00A0KB"},     {1, "1\u00A0byte", "1\u00A0字节"},         {92, "92\u00A0bytes", "92\u00A0字节"},
        {-92, "-92\u00A0bytes", "-92\u00A0字节"}, {1'500'000, "1.5\u00A0MB", "1.5\u00A0MB"}, {2'460'000'000, "2.46\u00A0GB", "2.46\u00A0GB"},
    };
    for (const auto& c : counts) {
        EXPECT_EQ(english([&] { return ByteFormatter::format(c.bytes); }), u8(c.en)) << c.bytes;
        EXPECT_EQ(chinese([&] { return ByteFormatter::format(c.bytes); }), u8(c.zh)) << c.bytes;
    }
    // Half a byte per second reads as the zero text with /s behind it, in the window's language
    // like a size.
    EXPECT_EQ(chinese([] { return ByteFormatter::formatSpeed(0.5); }), u8("零\u00A0KB/s"));
    EXPECT_EQ(english([] { return VolumeIconKinds::label(VolumeIconKind::externalDrive); }), u8("External Drive"));
    EXPECT_EQ(chinese([] { return VolumeIconKinds::label(VolumeIconKind::externalDrive); }), u8("外置磁盘"));
    // For the other kinds the wording is left open; a label missing its translation would come out
    // equal in both languages and fail.
    for (VolumeIconKind kind : {VolumeIconKind::memoryCard, VolumeIconKind::networkDrive, VolumeIconKind::internalDrive})
        EXPECT_NE(english([&] { return VolumeIconKinds::label(kind); }), chinese([&] { return VolumeIconKinds::label(kind); }));
}

}  // namespace

namespace {

// True if at least one character lies in the main block of Chinese ideographs, U+4E00 to U+9FFF.
// Full-width brackets and colons lie outside it, so punctuation alone does not count, and an empty
// text gives false.
bool hasIdeograph(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// Why an item stayed on the card is the app's own text in the window's
// language, whatever the error number: never the C library's sentence,
// which follows the system's locale. A number without words of its own is
// named by its number.
TEST_F(ComposedTexts, EveryRemovalReasonIsInTheWindowsLanguage) {
    // The range covers the usual Linux error numbers up to 133 and includes unassigned ones such
    // as 41 and 58, for which there must be a text as well.
    for (int error = 1; error <= 133; ++error) {
        SCOPED_TRACE(error);
        const QString system = QString::fromLocal8Bit(std::strerror(error));
        const QString zh = chinese([&] { return CleanupChangeTexts::removalError(error); });
        const QString en = english([&] { return CleanupChangeTexts::removalError(error); });
        EXPECT_TRUE(hasIdeograph(zh)) << zh.toStdString();
        // If the C library's sentence were appended or passed through, it would be found inside
        // the Chinese text.
        EXPECT_FALSE(zh.contains(system)) << zh.toStdString();
        EXPECT_FALSE(hasIdeograph(en)) << en.toStdString();
        // The C library gives a null name for an unassigned number, so the pointer is tested
        // before it is read. The Chinese prefix for "system error" tells whether the app has words
        // of its own for this error. Without them, English must show the number, and the symbol in
        // brackets if there is one: 51 gives "system error 51 (EL2HLT)". With them, it is enough
        // that the two languages differ.
        const char* name = ::strerrorname_np(error);
        if (zh.startsWith(u8("系统错误")) && name && *name)
            EXPECT_EQ(en, QStringLiteral("system error %1 (%2)").arg(error).arg(QString::fromLatin1(name)));
        else if (zh.startsWith(u8("系统错误")))
            EXPECT_EQ(en, QStringLiteral("system error %1").arg(error));
        else
            EXPECT_NE(en, zh);
    }
    // The errors a card can give a deletion have words of their own.
    for (const int error : {EPERM, EACCES, EROFS, EBUSY, EIO, ENOSPC, ENOTCONN, ESTALE, EUCLEAN, ETIMEDOUT}) {
        // The loop above accepts the general form for any number, so these errors are checked
        // apart: losing the wording of one would otherwise go unnoticed.
        EXPECT_FALSE(chinese([&] { return CleanupChangeTexts::removalError(error); }).startsWith(u8("系统错误"))) << error;
    }
    EXPECT_EQ(english([] { return CleanupChangeTexts::removalError(ENOSPC); }), QStringLiteral("the card is full"));
    EXPECT_EQ(chinese([] { return CleanupChangeTexts::removalError(EL2HLT); }), u8("系统错误 51（EL2HLT）"));
}

// A count of one reads in the singular wherever the cleanup pane counts.
TEST_F(ComposedTexts, TheCleanupPanesCountsOfOneAreSingular) {
    // Except the delete label's trash part, whose wording is fixed.
    EXPECT_EQ(english([] { return L10n::cleanupDeleteLabel(1, 1, 1); }), u8("Delete Selected (1 file + 1 empty dir + 1 trash files)"));
    // Parts choose singular or plural one by one, and the trash count of 0 leaves no trace in the
    // label.
    EXPECT_EQ(english([] { return L10n::cleanupPermanentDeleteLabel(1, 1, 0); }), u8("Permanently Delete 1 file + 1 empty dir"));
    EXPECT_EQ(english([] { return L10n::cleanupPermanentDeleteLabel(2, 0, 0); }), u8("Permanently Delete 2 files"));
    EXPECT_EQ(english([] { return L10n::cleanupDeletedNFiles(1); }), u8("1 file deleted"));
    EXPECT_EQ(english([] { return L10n::cleanupRemainingNFiles(1); }), u8("1 file remaining"));
    EXPECT_EQ(english([] { return L10n::cleanupNPhotos(1); }), u8("1 photo"));
    EXPECT_EQ(english([] { return L10n::cleanupNVideos(2); }), u8("2 videos"));
    // Audio has no plural of its own in English, so the noun that is counted is "file".
    EXPECT_EQ(english([] { return L10n::cleanupNAudio(1); }), u8("1 audio file"));
    EXPECT_EQ(chinese([] { return L10n::cleanupNAudio(2); }), u8("2 音频"));
    EXPECT_EQ(chinese([] { return L10n::cleanupDeletedNFiles(1); }), u8("已删除 1 个文件"));
}

}  // namespace
