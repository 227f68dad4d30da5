// Texts: PDF delivery report.
#include "l10n/L10n.h"

#include "l10n/CountText.h"
#include "platform/BuildInfo.h"

// Provides the texts of the PDF delivery report: document properties, file name, section headings,
// row labels, value formats and footer. Labels and values are separate methods, so the report code
// has to pair them, for example a count label with the formatted count. Values are given ready to
// print and are only placed into the wording, with counts going through CountText::grouped and
// durations through plain digits. The product name is repeated in several literals here, so a
// rename has to touch each of them.
QString L10n::pdfTitle() {
    return localized(QStringLiteral("ZavuRovuzod 交付报告"),
                     QStringLiteral("Vovi Image Copier Delivery Report"));
}

QString L10n::pdfAuthor() {
    return localized(QStringLiteral("ZavuRovuzod"),
                     QStringLiteral("Vovi Image Copier"));
}

// The letter v is part of the text, so pass the bare number: "2.1" gives "v2.1", while "v2.1"
// would give "vv2.1".
QString L10n::pdfCreator(const QString& version) {
    return filled(QStringLiteral("ZavuRovuzod v{1}"),
                  QStringLiteral("Vovi Image Copier v{1}"),
                  {version});
}

QString L10n::pdfSubject(const QString& name) {
    return filled(QStringLiteral("拷贝交付报告 - {1}"),
                  QStringLiteral("Copy Delivery Report - {1}"),
                  {name});
}

// Both values become part of a file name and are passed on as given, so they must arrive without
// path separators. A date written with slashes, for instance, would be read as folders. The
// extension is already included.
QString L10n::pdfFileName(const QString& name, const QString& date) {
    return filled(QStringLiteral("Vovi交付报告_{1}_{2}.pdf"),
                  QStringLiteral("Vovi_Delivery_Report_{1}_{2}.pdf"),
                  {name, date});
}

QString L10n::pdfReportDate() {
    return localized(QStringLiteral("报告日期"),
                     QStringLiteral("Report Date"));
}

QString L10n::pdfSoftwareVersion() {
    return localized(QStringLiteral("软件版本"),
                     QStringLiteral("Software Version"));
}

QString L10n::pdfCopyOverview() {
    return localized(QStringLiteral("拷贝概览"),
                     QStringLiteral("Copy Overview"));
}

QString L10n::pdfStorageCard() {
    return localized(QStringLiteral("存储卡"),
                     QStringLiteral("Storage Card"));
}

QString L10n::pdfProjectName() {
    return localized(QStringLiteral("项目名称"),
                     QStringLiteral("Project Name"));
}

// The wording speaks of the card in both languages, so the value beside it should be the remark
// kept for the card.
QString L10n::pdfCameraRemark() {
    return localized(QStringLiteral("卡备注"),
                     QStringLiteral("Card Remark"));
}

QString L10n::pdfTargetPath() {
    return localized(QStringLiteral("目标路径"),
                     QStringLiteral("Destination Path"));
}

QString L10n::pdfFileCount() {
    return localized(QStringLiteral("文件总数"),
                     QStringLiteral("File Count"));
}

QString L10n::pdfDataSize() {
    return localized(QStringLiteral("数据总量"),
                     QStringLiteral("Total Size"));
}

QString L10n::pdfCopied() {
    return localized(QStringLiteral("已拷贝"),
                     QStringLiteral("Copied"));
}

QString L10n::pdfChecksumAlgorithm() {
    return localized(QStringLiteral("校验算法"),
                     QStringLiteral("Verify Algorithm"));
}

QString L10n::pdfChecksumResult() {
    return localized(QStringLiteral("校验结果"),
                     QStringLiteral("Verify Result"));
}

QString L10n::pdfDuration() {
    return localized(QStringLiteral("耗时"),
                     QStringLiteral("Duration"));
}

QString L10n::pdfAverageSpeed() {
    return localized(QStringLiteral("平均速度"),
                     QStringLiteral("Avg Speed"));
}

// Chinese needs a measure word after the number, while English shows the number alone and leaves
// the unit to the label next to it.
QString L10n::pdfNFiles(int count) {
    return filled(QStringLiteral("{1} 个"),
                  QStringLiteral("{1}"),
                  {CountText::grouped(count)});
}

// The check mark is part of the text. Like the other symbols in this report, it prints only if the
// font in use, or a fallback font, has the glyph.
QString L10n::pdfAllPassedWithCheck() {
    return localized(QStringLiteral("✅ 全部通过"),
                     QStringLiteral("✅ All Passed"));
}

// The counterpart of pdfAllPassedWithCheck for the result row. Zero is not treated specially and
// would read "0 errors" behind a warning sign, so the caller should choose between the two.
QString L10n::pdfNErrors(int count) {
    return filled(QStringLiteral("⚠️ {1} 个错误"),
                  QStringLiteral("⚠️ {1} errors"),
                  {CountText::grouped(count)});
}

QString L10n::pdfMediaStats() {
    return localized(QStringLiteral("媒体类型统计"),
                     QStringLiteral("Media Type Statistics"));
}

QString L10n::pdfImageLabel() {
    return localized(QStringLiteral("📷 图片"),
                     QStringLiteral("📷 Images"));
}

QString L10n::pdfVideoLabel() {
    return localized(QStringLiteral("🎬 视频"),
                     QStringLiteral("🎬 Videos"));
}

QString L10n::pdfAudioLabel() {
    return localized(QStringLiteral("🎵 音频"),
                     QStringLiteral("🎵 Audio"));
}

QString L10n::pdfOtherLabel() {
    return localized(QStringLiteral("📄 其他"),
                     QStringLiteral("📄 Other"));
}

// The size is finished text with its unit. Count 12 and size "3 GB" give "12 | 3 GB" in English;
// the Chinese form adds the measure word and wider gaps around the bar.
QString L10n::pdfMediaCountWithSize(int count, const QString& size) {
    return filled(QStringLiteral("{1} 个  |  {2}"),
                  QStringLiteral("{1} | {2}"),
                  {CountText::grouped(count), size});
}

QString L10n::pdfVerificationDetail() {
    return localized(QStringLiteral("校验详细统计"),
                     QStringLiteral("Verification Details"));
}

// The second number is how many files were verified, which need not be the number copied. Passed
// 98 of 100 verified reads "98/100 passed".
QString L10n::pdfPassedDetail(int passed, int verified) {
    return filled(QStringLiteral("{1}/{2} 通过"),
                  QStringLiteral("{1}/{2} passed"),
                  {CountText::grouped(passed), CountText::grouped(verified)});
}

QString L10n::pdfPassRate() {
    return localized(QStringLiteral("校验通过率"),
                     QStringLiteral("Pass Rate"));
}

// Names both manifest files outright, so it is right only when both were written.
// pdfManifestNoteFiles takes the names instead and suits any other selection.
QString L10n::pdfManifestNote() {
    return localized(QStringLiteral("完整校验清单请参见目标目录下的 SHA256_MANIFEST.json 与 MD5_MANIFEST.json 文件"),
                     QStringLiteral("Full manifest available in SHA256_MANIFEST.json and MD5_MANIFEST.json at destination"));
}

// The names are inserted as one text, so several files have to be joined beforehand with a
// separator that suits the language.
QString L10n::pdfManifestNoteFiles(const QString& fileNames) {
    return filled(QStringLiteral("完整校验清单请参见目标目录下的 {1} 文件"),
                  QStringLiteral("Full manifest available in {1} at destination"),
                  {fileNames});
}

QString L10n::pdfCardFolder() {
    return localized(QStringLiteral("卡文件夹"),
                     QStringLiteral("Card Folder"));
}

QString L10n::pdfFileDetail() {
    return localized(QStringLiteral("文件明细"),
                     QStringLiteral("File Details"));
}

QString L10n::pdfFilePath() {
    return localized(QStringLiteral("文件路径"),
                     QStringLiteral("File Path"));
}

QString L10n::pdfStatus() {
    return localized(QStringLiteral("状态"),
                     QStringLiteral("Status"));
}

// Heads the files that were copied but did not match on verification; files that could not be
// copied go under pdfCopyFailedFilesLabel.
QString L10n::pdfVerificationFailedFilesLabel() {
    return localized(QStringLiteral("⚠️ 校验失败文件"),
                     QStringLiteral("⚠️ Verification Failed Files"));
}

QString L10n::pdfCopyFailedFilesLabel() {
    return localized(QStringLiteral("⚠️ 拷贝失败文件"),
                     QStringLiteral("⚠️ Copy Failed Files"));
}

// The template ends in " | " so that the address follows it directly; dropping the trailing space
// would run the bar into the address.
QString L10n::pdfFooterWithVersion(const QString& version) {
    // The maker's address is appended after filling so it is never read as a placeholder.
    return filled(QStringLiteral("由 ZavuRovuzod v{1} 自动生成 | "),
                  QStringLiteral("Generated by Vovi Image Copier v{1} | "),
                  {version})
        + BuildInfo::serviceBaseUrl();
}

QString L10n::pdfGeneratedTimeLabel(const QString& date) {
    return filled(QStringLiteral("生成时间: {1}"),
                  QStringLiteral("Generated at: {1}"),
                  {date});
}

// Shows seconds as well, although the name mentions only hours and minutes. The parts must already
// be split: 3723 seconds are passed as 1, 2 and 3 and give "1h2m3s". Nothing is carried over or
// padded with zeros here, so 75 minutes would print as 75.
QString L10n::pdfDurationHM(int hours, int minutes, int seconds) {
    return filled(QStringLiteral("{1}时{2}分{3}秒"),
                  QStringLiteral("{1}h{2}m{3}s"),
                  {QString::number(hours), QString::number(minutes), QString::number(seconds)});
}

// MS stands for minutes and seconds, not milliseconds. It suits durations below one hour, as there
// is no place for hours: 125 seconds are passed as 2 and 5 and give "2m5s".
QString L10n::pdfDurationMS(int minutes, int seconds) {
    return filled(QStringLiteral("{1}分{2}秒"),
                  QStringLiteral("{1}m{2}s"),
                  {QString::number(minutes), QString::number(seconds)});
}

// The shortest form, for durations below one minute; 0 gives "0s" and not an empty text.
QString L10n::pdfDurationS(int seconds) {
    return filled(QStringLiteral("{1}秒"),
                  QStringLiteral("{1}s"),
                  {QString::number(seconds)});
}

