/*
 * Names, fills and writes the files a history export produces. The functions keep no state: a
 * caller takes a proposed name, gets CSV bytes or a filled record for the PDF generator, and hands
 * the finished bytes to writeExport. The moment of export is passed in and not read from the clock
 * here, so tests can fix the names.
 */
#include "views/history/ReportExport.h"

#include "l10n/L10n.h"
#include "model/MediaCategory.h"
#include "model/VerificationMode.h"

#include <QFileInfo>

namespace ReportExport {

// Local time down to the minute: 5 March 2026, 14:07 gives "20260305-1407". Names sort by time,
// and two exports of the same report within one minute propose the same name.
QString dateStamp(const QDateTime& now) { return now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmm")); }

// A slash would be read as a folder separator in the proposed name, so "A/B" becomes "A-B". Other
// characters are left as they are.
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

QString allReportsCsv(const QList<CopyReport>& reports) { return CopyReport::csvDocument(reports); }

QString singleReportCsv(const CopyReport& report) { return CopyReport::csvDocument({report}); }

// A known algorithm wins over the stored mode, which is consulted only without one. An empty or
// unknown mode ends as "no verification".
QString algorithmLabel(const CopyReport& report) {
    if (const auto algorithm = report.effectiveAlgorithm()) return displayName(*algorithm);
    if (report.verificationMode == QLatin1String("quick")) return L10n::quickVerify();
    if (report.verificationMode == QLatin1String("full")) return L10n::fullVerify();
    return L10n::noVerify();
}

PDFReportGenerator::DeliveryReport deliveryReport(const CopyReport& report, const QString& version) {
    PDFReportGenerator::DeliveryReport record;
    record.date = report.completedAt;
    record.sourceName = report.sourceName;
    record.destinationPath = report.destinationPath;
    record.fileCount = report.totalFiles;
    record.totalBytes = report.totalBytes;
    record.copiedBytes = report.totalBytes;
    record.checksumAlgorithm = algorithmLabel(report);
    record.checksumErrors = report.checksumErrors;
    record.failedFiles = report.failedFiles;
    record.fileResults = report.fileResults;
    record.duration = report.duration();
    record.version = version;
    // The counts by kind come from the per-file results, while fileCount comes from the report's
    // total. A report loaded without its file list therefore gives zeros here beside a full file
    // count. A file that passed both digests is counted in both totals.
    for (const FileVerifyResult& result : report.fileResults) {
        switch (MediaCategory::category(QFileInfo(result.relativePath).suffix())) {
        case MediaCategory::image: ++record.imageCount; break;
        case MediaCategory::video: ++record.videoCount; break;
        case MediaCategory::audio: ++record.audioCount; break;
        case MediaCategory::other: ++record.otherCount; break;
        }
        if (result.sha256Passed) ++record.sha256PassedCount;
        if (result.md5Passed) ++record.md5PassedCount;
    }
    const double seconds = record.duration;
    // A copy with no measurable duration reports a speed of 0 and avoids the division.
    record.averageSpeedBytesPerSec = seconds > 0 ? double(report.totalBytes) / seconds : 0.0;
    record.verificationMode = report.verificationMode;
    record.cardFolderName = report.cardFolderName;
    // Paths below the destination; a report from before they were recorded
    // names none, and the note then speaks of the manifests in general.
    record.manifestFiles = report.checksumManifests;
    return record;
}

// Mode 0644 lets the owner write and everyone else read. The outcome is handed back, so the caller
// has to check it to learn of a failed write.
AtomicFile::Result writeExport(const QString& path, const QByteArray& data) {
    return AtomicFile::write(path, data, 0644, true);
}

}  // namespace ReportExport
