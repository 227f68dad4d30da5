#pragma once

#include "model/CopyJobStatus.h"
#include "model/CopyVerdict.h"
#include "model/FileVerifyResult.h"
#include "model/VerificationMode.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class CopyJob;

// What the copy progress view shows, worked out from a job's published values
// without any widget, so the rules can be checked on their own.
namespace CopyProgressLogic {

// Symbol, colour and title of a job's stage in the header; a completed job
// carries its check mark only when its verdict is a content check.
struct StatusAppearance {
    QString symbol;
    QColor color;
    QString title;
};
StatusAppearance statusAppearance(CopyJobStatus status, qint64 checksumErrors, CopyVerdict verdict);

// Symbol and colour of a job's row in the batch card list.
struct CardAppearance {
    QString symbol;
    QColor color;
};
CardAppearance cardAppearance(CopyJobStatus status, CopyVerdict verdict);
// The stage a job shows: waiting (as before it starts) while it waits for
// its turn at a destination root, else its status.
CopyJobStatus shownStatus(const CopyJob& job);

using ::isActive;
// Whether any job of the batch is active; false for an empty batch.
bool hasActiveJobs(const QList<CopyJobStatus>& batchStatuses);
bool showsCancelButton(CopyJobStatus status, bool isBatchMode, const QList<CopyJobStatus>& batchStatuses);


// Which sections of the view are present for the job's current values.
struct SectionInput {
    CopyJobStatus status = CopyJobStatus::pending;
    bool isBatchMode = false;
    int batchJobCount = 0;
    int copySampleCount = 0;
    int verifySampleCount = 0;
    bool hasSourceHash = false;
    bool hasCurrentFile = false;
    bool hasFailedFiles = false;
    bool hasErrorMessage = false;
};
struct Sections {
    bool batchOverview = false;
    bool copyBlock = false;
    bool verifyBlock = false;
    // The backup copy, a stage of its own after the destination's.
    bool backupBlock = false;
    bool completionBlock = false;
    bool speedChart = false;
    bool hashBlock = false;
    bool currentFile = false;
    bool failedFiles = false;
    bool batchCards = false;
    bool errorBanner = false;
};
Sections sections(const SectionInput& input);

// The fraction × 100, truncated toward zero, plus "%"; a fraction that is not
// finite reads "0%".
QString percentText(double fraction);
// The remaining time from the copy speed and the byte counters, or
// "Calculating…" whenever no meaningful estimate exists (no speed, a speed
// that is not finite, nothing left, an estimate beyond any clock).
QString formattedETA(double speed, qint64 copiedBytes, qint64 totalBytes);
// Whether the statistics card shows its remaining-time row.
bool showsETA(CopyJobStatus status, double speed, qint64 copiedBytes, qint64 totalBytes);
// A speed worth showing: positive and finite.
bool isMeasuredSpeed(double speed);

// The copy block's speed capsule; empty while no speed is measured.
std::optional<QString> copyDetail(double speed);
// The verify block's capsule: files verified of all, and the rate in files
// per second with one decimal once it is measured.
QString verifyDetail(qint64 validatedFileCount, qint64 totalFileCount, double verifySpeed);
QString verifyTitle(FullVerifyAlgorithm algorithm);

// The completion block's status line, from the job's verdict, and a detail
// line: what a cancelled or failed job copied before it ended, files already
// at the destination and files written beside; none for a job under way.
struct CompletionInput {
    CopyVerdict verdict = CopyVerdict::unfinished;
    // Files that failed to copy or to verify.
    qint64 failedFiles = 0;
    qint64 copiedFiles = 0;
    qint64 totalFiles = 0;
    qint64 copiedBytes = 0;  // written by this job
    qint64 alreadyPresentFiles = 0;
    qint64 alreadyPresentBytes = 0;
    qint64 continuedBytes = 0;  // held by the part files it finished
    qint64 writtenBesideFiles = 0;
    // The job listed the card's files; before that its counts are not the card's.
    bool cardListed = true;
    // Files verified and those that failed verification: the job's counters,
    // which cover every file (the kept results only the first few thousand).
    qint64 validatedFiles = 0;
    qint64 checksumErrors = 0;
    // Why the card gave nothing to copy, for such a run.
    QString nothingToCopy;
};
CompletionInput completionInput(const CopyJob& job);
struct CompletionLine {
    QString symbol;
    QString text;
    QColor color;
    QString detail;
};
std::optional<CompletionLine> completionLine(const CompletionInput& input);
// The passed and failed badges count digests: they show only for a job whose
// content was compared, once a file was verified.
bool showsBadges(VerificationMode mode, qint64 validatedFiles);

// Verified files that passed or failed, from the job's counters.
struct BadgeCounts {
    qint64 passed = 0;
    qint64 failed = 0;
};
BadgeCounts badgeCounts(const CompletionInput& input);

// Whether the job has reached its ending: completed, failed or cancelled,
// with nothing more to write (no manifest, marker or report still under way).
bool hasEnded(const CopyJob& job);

// The batch overview's figures. A cancelled job counts as neither completed
// nor failed, and a job counts only once it has ended. Bytes already at the
// destination count as copied.
struct BatchTotals {
    qint64 totalBytes = 0;
    qint64 copiedBytes = 0;
    double progress = 0;
    int completed = 0;
    int failed = 0;
    int jobCount = 0;
    bool anyActive = false;
};
BatchTotals batchTotals(const QList<const CopyJob*>& jobs);
// "2/3 completed": finished (completed or failed) of all.
QString batchCountText(const BatchTotals& totals);
// The percentage a card row shows; none while its size is unknown.
std::optional<QString> cardPercent(const CopyJob& job);
// What a card row shows at its end: "Waiting" while the card waits for its
// start or for its turn at a destination (a 0% there reads as a copy that
// stalled), else its percentage.
std::optional<QString> cardProgressText(const CopyJob& job);

}  // namespace CopyProgressLogic
