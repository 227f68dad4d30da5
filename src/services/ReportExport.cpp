#include "services/ReportExport.h"

#include "engine/ReportStore.h"
#include "l10n/ContinuedCopyTexts.h"
#include "l10n/CopyProofTexts.h"
#include "l10n/RecordKeepingTexts.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/MediaCategory.h"
#include "model/MediaFileCounts.h"
#include "model/VerificationMode.h"
#include "platform/ByteFormatter.h"
#include "platform/VisibleText.h"

#include <QFileInfo>

#include <algorithm>

namespace ReportExport {

namespace {

// The card's make-up as the copy listed it. A report written before that was
// recorded is counted from its kept results, but only where they cover every
// file: the first few thousand of a larger card would name a make-up it does
// not have, so such a report states none.
void setMediaCounts(PDFReportGenerator::DeliveryReport& record, const CopyReport& report) {
    std::optional<MediaFileCounts> counts = report.mediaCounts;
    if (!counts && !report.fileResults.isEmpty() && report.fileResults.size() >= report.totalFiles) {
        counts = MediaFileCounts{};
        for (const FileVerifyResult& result : report.fileResults)
            counts->add(QFileInfo(result.relativePath).suffix(), 0);  // sizes unknown: shown as counts alone
    }
    if (!counts) return;
    record.imageCount = counts->of(MediaCategory::image).files;
    record.videoCount = counts->of(MediaCategory::video).files;
    record.audioCount = counts->of(MediaCategory::audio).files;
    record.otherCount = counts->of(MediaCategory::other).files;
    record.imageTotalSize = counts->of(MediaCategory::image).bytes;
    record.videoTotalSize = counts->of(MediaCategory::video).bytes;
    record.audioTotalSize = counts->of(MediaCategory::audio).bytes;
}

}  // namespace

QString dateStamp(const QDateTime& now) { return now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmm")); }

QString safeName(const QString& sourceName) {
    QString name = sourceName;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name;
}

QString allReportsCsvName(const QDateTime& now) {
    return QStringLiteral("VoviCopyReports_") + dateStamp(now) + QStringLiteral(".csv");
}

QString singleReportCsvName(const CopyReport& report, const QDateTime& now) {
    return QStringLiteral("VoviReport_") + safeName(report.sourceName) + QLatin1Char('_') + dateStamp(now) +
           QStringLiteral(".csv");
}

QString pdfName(const CopyReport& report, const QDateTime& now) {
    return L10n::logPDFFilename(safeName(report.sourceName), dateStamp(now));
}

QString allReportsCsv(const QList<CopyReport>& reports) {
    // Each failed file named with its reason, also of reports the history
    // holds without their lists.
    return CopyReport::csvDocument(reports, &ReportStore::readFull);
}

QString singleReportCsv(const CopyReport& report) { return CopyReport::csvDocument({report}); }

QString algorithmLabel(const CopyReport& report) {
    if (const auto algorithm = report.effectiveAlgorithm()) return displayName(*algorithm);
    if (report.verificationMode == QLatin1String("quick")) return L10n::quickVerify();
    if (report.verificationMode == QLatin1String("full")) return L10n::fullVerify();
    return L10n::noVerify();
}

QStringList outcomeLines(const CopyReport& report) {
    QStringList lines;
    const CopyVerdict verdict = report.verdict();
    switch (verdict) {
    case CopyVerdict::sizesChecked: lines << L10n::verdictSizesCheckedDetail(); break;
    case CopyVerdict::notVerified: lines << L10n::verdictNotVerifiedDetail(); break;
    case CopyVerdict::failed:
        lines << (report.errorMessage ? L10n::verdictFailedDetail(VisibleText::ofMessage(*report.errorMessageShown()))
                                      : L10n::progressCopyFailed());
        break;
    case CopyVerdict::cancelled: lines << L10n::progressCancelled(); break;
    case CopyVerdict::nothingCopied:
        if (report.nothingToCopy) lines << reasonText(*report.nothingToCopy);
        break;
    default: break;
    }
    if (verdict == CopyVerdict::failed || verdict == CopyVerdict::cancelled) {
        // Bytes are named only where the report recorded them; they are the
        // bytes of the files counted, those already there included.
        const std::optional<qint64> bytes = report.bytesAtDestination();
        if (!report.cardListed)
            lines << OutcomeTexts::filesNotListed();
        else
            lines << (bytes ? OutcomeTexts::copiedWhenEnded(report.copiedFiles, report.totalFiles,
                                                            report.failedFileCount(), ByteFormatter::format(*bytes))
                            : L10n::logFilesStat(int(report.copiedFiles), int(report.totalFiles)));
    }
    lines << resumeLines(report);
    // The lines naming files show an invisible character in a name by its code.
    lines << VisibleText::ofNames(report.besideLines());
    if (report.failedFileCount() > 0)
        lines << OutcomeTexts::failedFilesHeading(report.failedFileCount()) << VisibleText::ofNames(report.failureLines());
    if (report.backup) lines << report.backup->summaryLineBeside(report.errorMessage);
    // What else the copy met, as its completion card said it: the
    // destination unguarded, what it could not keep with why, links in the
    // manifests' way, part files written again.
    lines << VisibleText::ofNames(report.noteLines());
    return lines;
}

QStringList resumeLines(const CopyReport& report) {
    QStringList lines;
    const qint64 already = report.alreadyPresentFiles();
    if (already > 0) {
        const bool ended = report.endedEarly();
        const bool nothingWritten = report.copiedBytes == qint64(0) && already >= report.copiedFiles;
        if (nothingWritten && !ended) return {L10n::verdictAllAlreadyPresent()};
        lines << L10n::verdictAlreadyPresent(already);
        if (report.copiedBytes)
            lines << L10n::verdictWrittenNow(report.writtenFiles(), ByteFormatter::format(*report.copiedBytes));
    }
    if (report.continuedFiles.value_or(0) > 0)
        lines << ContinuedCopyTexts::continuedFromParts(*report.continuedFiles,
                                                 ByteFormatter::format(report.continuedBytes.value_or(0)));
    return lines;
}

PDFReportGenerator::DeliveryReport deliveryReport(const CopyReport& report, const QString& version) {
    PDFReportGenerator::DeliveryReport record;
    record.date = report.completedAt;
    record.sourceName = report.sourceName;
    record.destinationPath = report.destinationPath;
    record.fileCount = report.totalFiles;
    record.totalBytes = report.totalBytes;
    record.alreadyPresentBytes = report.alreadyPresentBytes.value_or(0);
    record.continuedFiles = report.continuedFiles.value_or(0);
    record.continuedBytes = report.continuedBytes.value_or(0);
    record.writtenFiles = report.writtenFiles();
    // A report written before the bytes were recorded: a completed copy wrote
    // its total as always shown; of any other copy the amount is not known.
    record.copiedBytes = report.copiedBytes.value_or(report.status == CopyJobStatus::completed ? report.totalBytes : -1);
    record.copiedFiles = report.copiedFiles;
    record.verdict = report.verdict();
    record.digestsCompared = report.digestsCompared();
    record.errorMessage = report.errorMessageShown().value_or(QString());
    record.alreadyPresentFiles = report.alreadyPresentFiles();
    record.writtenBesideFiles = report.writtenBesideFiles.value_or(0);
    record.besideLines = report.besideLines();
    record.failureReasons = report.failureReasons;
    record.cardListed = report.cardListed;
    record.backup = report.backup;
    record.checksumAlgorithm = algorithmLabel(report);
    record.checksumErrors = report.checksumErrors;
    record.failedFiles = report.failedFiles;
    record.fileResults = report.fileResults;
    record.duration = report.duration();
    record.version = version;
    setMediaCounts(record, report);
    // Counted over the whole card: the kept results cover its first few
    // thousand files only. A completed check states its rate; one that
    // ended early counts against the card's files and states none.
    record.verifiedFiles = report.verifiedFiles();
    record.sha256PassedCount = record.md5PassedCount = report.passedFiles();
    record.endedEarly = report.endedEarly();
    // The report's own rate, as its history card and CSV row give it.
    record.averageSpeedBytesPerSec = report.bytesPerSecond().value_or(0.0);
    if (report.nothingToCopy) record.nothingToCopy = reasonText(*report.nothingToCopy);
    record.verificationMode = report.verificationMode;
    record.cardFolderName = report.cardFolderName;
    // Paths below the destination; a report from before they were recorded
    // names none, and the note then speaks of the manifests in general.
    record.manifestFiles = report.checksumManifests;
    record.copyNotes = report.noteLines();
    return record;
}

AtomicFile::Result writeExport(const QString& path, const QByteArray& data) {
    return AtomicFile::write(path, data, 0644, true);
}

}  // namespace ReportExport
