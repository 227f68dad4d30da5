#pragma once

#include "model/CopyReport.h"
#include "platform/AtomicFile.h"
#include "services/PDFReportGenerator.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the history's exports write and propose: file names, the CSV texts,
// the delivery-report record of one stored report, and the write that
// replaces an earlier file only once the new one is whole.
namespace ReportExport {

// "yyyyMMdd-HHmm" in local time.
QString dateStamp(const QDateTime& now);
// The card name for a file name: every "/" becomes "-".
QString safeName(const QString& sourceName);

QString allReportsCsvName(const QDateTime& now);
QString singleReportCsvName(const CopyReport& report, const QDateTime& now);
QString pdfName(const CopyReport& report, const QDateTime& now);

// Byte order mark, header, then one row per report newest first; no final line
// end. Every failed file of every report is named: a report held without its
// lists is read back for its row when it names fewer than failed.
QString allReportsCsv(const QList<CopyReport>& reports);
QString singleReportCsv(const CopyReport& report);

// The algorithm's name, else the name of the verification level.
QString algorithmLabel(const CopyReport& report);

// What the history card says of a report's outcome beside its figures: the
// verdict where it is not a clean content check, what a cancelled or failed
// copy did before it ended, files already there and written beside. Empty
// for a clean content check of a report without such counts.
QStringList outcomeLines(const CopyReport& report);
// What a copy that found files already at the destination did, in the words
// a re-copy uses: how many were already there, and what it wrote itself (or
// that it wrote nothing). Empty when no file was already there.
QStringList resumeLines(const CopyReport& report);

// The delivery-report record of a stored report.
PDFReportGenerator::DeliveryReport deliveryReport(const CopyReport& report, const QString& version);

// Writes `data` to the chosen `path` through a temporary file in the same
// folder and a rename: an existing file is replaced whole or not at all.
AtomicFile::Result writeExport(const QString& path, const QByteArray& data);

}  // namespace ReportExport
