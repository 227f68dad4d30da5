#pragma once

#include "model/BackupCopy.h"
#include "model/CopyVerdict.h"
#include "model/FileFailure.h"
#include "model/FileVerifyResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;
class QPdfWriter;

// The A4 delivery report of one finished copy: title block, overview, media
// and verification statistics, the file table, the failed files and a
// footer. The text is real text in embedded fonts (DejaVu Sans, Noto Sans CJK
// SC for Chinese), so a reader can search and copy it.
//
// Stateless; the history view fills a DeliveryReport from a stored report and
// calls generate().
class PDFReportGenerator {
public:
    PDFReportGenerator() = delete;

    struct DeliveryReport {
        QDateTime date;
        QString sourceName;
        QString destinationPath;
        qint64 fileCount = 0;
        qint64 totalBytes = 0;
        // Bytes written; negative when not known (a report of a copy that did
        // not complete, written before the bytes were recorded): no row then.
        qint64 copiedBytes = 0;
        QString checksumAlgorithm;  // display text
        qint64 checksumErrors = 0;
        QStringList failedFiles;
        QList<FileVerifyResult> fileResults;
        double duration = 0;  // seconds
        QString version;
        std::optional<QString> projectName;
        std::optional<QString> cameraRemark;
        qint64 imageCount = 0;
        qint64 videoCount = 0;
        qint64 audioCount = 0;
        qint64 otherCount = 0;
        qint64 imageTotalSize = 0;
        qint64 videoTotalSize = 0;
        qint64 audioTotalSize = 0;
        double averageSpeedBytesPerSec = 0;
        qint64 sha256PassedCount = 0;
        qint64 md5PassedCount = 0;
        QString verificationMode;
        // The card's own folder below the destination, when the report names one.
        std::optional<QString> cardFolderName;
        // The checksum manifests the copy left, as paths below the destination.
        QStringList manifestFiles;
        // What the copy may be said to have achieved: "All Passed" only for a
        // clean content check, pass counts only where digests were compared.
        CopyVerdict verdict = CopyVerdict::unfinished;
        bool digestsCompared = false;
        qint64 copiedFiles = 0;
        // The engine's message of a failed copy.
        QString errorMessage;
        // Files already at the destination and files written beside an
        // existing file; 0 shows nothing (also for reports without them).
        qint64 alreadyPresentFiles = 0;
        qint64 writtenBesideFiles = 0;
        // The heading and the first files written beside, each with where
        // its copy stands; empty when none.
        QStringList besideLines;
        // The failed files with why each failed; the failed-files blocks
        // give these reasons beside the names.
        QList<FileFailure> failureReasons;
        // False where the copy ended before it listed the card: its file
        // count is unknown.
        bool cardListed = true;
        // The bytes of the files already there, and the files this copy
        // wrote itself (of `copiedFiles`).
        qint64 alreadyPresentBytes = 0;
        qint64 writtenFiles = 0;
        // Large files finished from the part files of an earlier run, and the
        // bytes those held (neither written now nor already there).
        qint64 continuedFiles = 0;
        qint64 continuedBytes = 0;
        // Files whose verification ran, of the whole card (the file table
        // lists the first few thousand); the pass counts are of these.
        qint64 verifiedFiles = 0;
        // The copy failed or was cancelled: its check covered part of the
        // card, so its counts are of the card's files and it states no rate.
        bool endedEarly = false;
        // The backup copy, when the job began one (never verified).
        std::optional<BackupCopy> backup;
        // Why the card gave no file to copy; empty for a copy.
        QString nothingToCopy;
        // What else the copy met, as its completion card said it (the
        // destination unguarded, records not kept, links in the manifests'
        // way, part files written again); empty when none.
        QStringList copyNotes;
    };

    // Page geometry in points (the writer runs at 72 dpi: one unit, one point).
    static constexpr double kPageWidth = 595.2;
    static constexpr double kPageHeight = 841.8;
    static constexpr double kMargin = 50;
    static constexpr double kContentWidth = kPageWidth - 2 * kMargin;
    static constexpr int kRowsPerPage = 35;
    static constexpr double kRowBreakY = kPageHeight - 60;
    static constexpr double kContinuationTop = 70;
    static constexpr double kFailedBlockBreakY = kPageHeight - 120;
    static constexpr double kFailedRowStep = 14;
    static constexpr double kFileRowStep = 12;
    static constexpr double kFooterY = kPageHeight - kMargin + 10;

    // Where the footer's two texts start, in points.
    struct FooterLayout {
        double creditX = 0;
        double creditY = 0;
        double stampX = 0;
        double stampY = 0;
    };
    // The footer's credit (centred when it can be) and its time stamp (at the
    // right margin), never overlapping however wide either is.
    static FooterLayout footerLayout(double creditWidth, double stampWidth);
    // The width a cell of the file table's column (0 path, 1 SHA-256, 2 MD5,
    // 3 status) may take.
    static double columnRoom(int column);

    // Writes the report into the private per-user folder for temporary files
    // and returns the file's path; none when it could not be written.
    static std::optional<QString> generate(const DeliveryReport& report);
    // The same into `folder` (created 0700 when missing).
    static std::optional<QString> generate(const DeliveryReport& report, const QString& folder);
    // The PDF document itself.
    static QByteArray render(const DeliveryReport& report);

    // "1h1m1s", "1m0s", "59s", "0s"; a duration that is no finite number in range counts as 0.
    static QString formatDuration(double seconds);
    // "yyyyMMdd_HHmmss" in local time.
    static QString dateFileName(const QDateTime& date);
    // The file's name: slashes in the card name become "-", and the card name
    // is cut so the whole name fits the file system's 255-byte limit.
    static QString fileNameFor(const DeliveryReport& report);
    // The speed as a whole number of bytes per second; 0 for anything that is
    // not a finite number in range.
    static qint64 wholeBytesPerSecond(double speed);
    // Emoji of the texts that the embedded fonts have no glyph for, as the
    // fonts' own symbols (✅ → ✔, ❌ → ✘, ⚠️ → ⚠ …).
    static QString printable(const QString& text);
    // A name from outside (a file, card, folder or path) as the report draws
    // it: characters that draw nothing (direction overrides, zero-width and
    // control characters) and characters the embedded fonts have no glyph for
    // (most emoji) written out by their code, "[U+202E]", so every character
    // is either drawn or named and no name reads as another.
    static QString shownName(const QString& name);
    // The "Verify Result" row's text and whether it is good news.
    static QString verdictText(const DeliveryReport& report);
    // The manifest note under the summary; empty when none may be named.
    static QString manifestNote(const DeliveryReport& report);
    // The lines of the failed-files blocks: the files that failed to copy
    // and those that failed verification, each with its reason where the
    // report keeps one, in the order of `failedFiles`.
    struct FailedFileLines {
        QStringList copy;
        QStringList verification;
    };
    static FailedFileLines failedFileLines(const DeliveryReport& report);
    // The document with its text mappings naming ideographs, not the Kangxi
    // radicals that share their glyphs, so Chinese text reads back as written.
    static QByteArray mendTextMapping(const QByteArray& pdf);

private:
    class Faces;
    class Page;
    static QString shownName(const QString& name, const Faces& faces);
    static double drawHeader(Page& page, const DeliveryReport& report);
    static double drawSummary(Page& page, double y, const DeliveryReport& report);
    static double drawMediaBlock(Page& page, double y, const DeliveryReport& report);
    static double drawVerificationBlock(Page& page, double y, const DeliveryReport& report);
    static double drawOutcomeRows(Page& page, double y, const DeliveryReport& report);
    static double drawFileListHeader(Page& page, double y);
    static double drawFileRow(Page& page, const FileVerifyResult& result, double y);
    // The lines a file row's path takes in its column.
    static QStringList pathLines(Page& page, const FileVerifyResult& result);
    static double drawFailedFiles(Page& page, double y, const QString& heading, const QStringList& names);
    static void drawFooter(Page& page, const DeliveryReport& report);
};
