/*
 * Decides what the progress views show, without touching a widget. Some functions turn a status or
 * verdict into a symbol, colour and text; others choose the visible sections or add up a batch. A
 * finished job passes through completionInput(), which copies its figures into plain values, and
 * then through completionLine() and badgeCounts(), which work on those values alone. A batch
 * passes through batchTotals() and batchCountText(). Nothing is stored between calls, so each
 * result depends on its arguments and the current texts.
 */
#include "views/progress/CopyProgressLogic.h"

#include "views/shared/CopyProgressFormat.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/CopyJob.h"
#include "platform/ByteFormatter.h"
#include "platform/Int64Range.h"
#include "views/shared/Palette.h"

#include <algorithm>
#include <cmath>

using namespace Palette;

namespace CopyProgressLogic {

// The error count matters only while verifying; a completed job is judged by its verdict. The
// switch has no default, so a compiler can warn when a new status is left out, and the empty
// result at the end serves values outside the enumeration.
StatusAppearance statusAppearance(CopyJobStatus status, qint64 checksumErrors, CopyVerdict verdict) {
    const bool errors = checksumErrors > 0;
    switch (status) {
    case CopyJobStatus::pending: return {QStringLiteral("clock"), secondary(), L10n::progressWaiting()};
    case CopyJobStatus::scanning: return {QStringLiteral("magnifyingglass"), blue(), L10n::progressScanningFiles()};
    case CopyJobStatus::copying:
        return {QStringLiteral("arrow.right.doc.on.clipboard"), green(), L10n::progressCopyingFiles()};
    case CopyJobStatus::verifying:
        // Turns orange at the first checksum error, while the verification is still running.
        return {QStringLiteral("checkmark.shield"), errors ? orange() : purple(), L10n::progressVerifyingFiles()};
    case CopyJobStatus::syncingBackup:
        return {QStringLiteral("arrow.trianglehead.clockwise"), orange(), L10n::progressSyncingBackup()};
    case CopyJobStatus::completed:
        // A completed status says only that the job ran to its end. The verdict then decides how
        // good that end was, and the tick is added only if isAllPassed() accepts it.
        if (verdict == CopyVerdict::checksumErrors)
            return {QStringLiteral("checkmark.circle.fill"), orange(), L10n::progressCompletedWithErrors()};
        if (isAllPassed(verdict))
            return {QStringLiteral("checkmark.circle.fill"), green(), L10n::progressCompleted() + QStringLiteral(" ✓")};
        if (verdict == CopyVerdict::nothingCopied)
            return {QStringLiteral("info.circle.fill"), secondary(), L10n::verdictNothingCopied()};
        // Takes the verdicts left over. Checked sizes get blue; a copy that wasn't verified gets
        // the neutral colour, so neither looks like a full pass.
        return {QStringLiteral("info.circle.fill"), verdict == CopyVerdict::sizesChecked ? blue() : secondary(),
                L10n::progressCompleted()};
    case CopyJobStatus::failed: return {QStringLiteral("xmark.circle.fill"), red(), L10n::progressCopyFailed()};
    case CopyJobStatus::cancelled: return {QStringLiteral("stop.circle.fill"), secondary(), L10n::progressCancelled()};
    }
    return {};
}

// The compact form for a card's row, with its own choices: scanning looks like waiting, and
// checksum errors get a warning triangle where statusAppearance() keeps the circle.
CardAppearance cardAppearance(CopyJobStatus status, CopyVerdict verdict) {
    switch (status) {
    case CopyJobStatus::pending:
    case CopyJobStatus::scanning: return {QStringLiteral("clock"), blue()};
    case CopyJobStatus::copying: return {QStringLiteral("arrow.right.circle.fill"), blue()};
    case CopyJobStatus::verifying: return {QStringLiteral("checkmark.shield.fill"), blue()};
    case CopyJobStatus::syncingBackup: return {QStringLiteral("arrow.trianglehead.clockwise.fill"), orange()};
    case CopyJobStatus::completed:
        switch (verdict) {
        case CopyVerdict::verified: return {QStringLiteral("checkmark.circle.fill"), green()};
        case CopyVerdict::checksumErrors: return {QStringLiteral("exclamationmark.triangle.fill"), orange()};
        case CopyVerdict::sizesChecked: return {QStringLiteral("info.circle.fill"), blue()};
        // Covers the copy that wasn't verified and the one with nothing to copy, along with
        // verdicts not expected on a completed job.
        default: return {QStringLiteral("info.circle.fill"), secondary()};
        }
    case CopyJobStatus::failed: return {QStringLiteral("xmark.circle.fill"), red()};
    case CopyJobStatus::cancelled: return {QStringLiteral("stop.circle.fill"), secondary()};
    }
    return {};
}

CopyJobStatus shownStatus(const CopyJob& job) {
    // Both conditions are needed: a job that has already ended shows its real status even if it is
    // still marked as waiting.
    return job.waitingForTurn() && isActive(job.status()) ? CopyJobStatus::pending : job.status();
}

bool hasEnded(const CopyJob& job) {
    const CopyJobStatus status = job.status();
    const bool finalStatus =
        status == CopyJobStatus::completed || status == CopyJobStatus::failed || status == CopyJobStatus::cancelled;
    // A job can have a final status while it is still finishing, and it counts as ended only after
    // that.
    return finalStatus && !job.isFinishing();
}

bool hasActiveJobs(const QList<CopyJobStatus>& batchStatuses) {
    for (CopyJobStatus status : batchStatuses)
        if (isActive(status)) return true;
    return false;
}

// In a batch the button stays as long as another job is active, even if the job on display has
// completed.
bool showsCancelButton(CopyJobStatus status, bool isBatchMode, const QList<CopyJobStatus>& batchStatuses) {
    return isActive(status) || (isBatchMode && hasActiveJobs(batchStatuses));
}

// The copy, verify, backup and completion blocks each depend on a different status, so at most one
// of them is shown. The other sections are decided on their own.
Sections sections(const SectionInput& in) {
    Sections s;
    // The overview appears from one job on, the card list further down only from two. A batch of
    // one gets the summary without a list that would repeat it.
    s.batchOverview = in.isBatchMode && in.batchJobCount > 0;
    s.copyBlock = in.status == CopyJobStatus::copying;
    s.verifyBlock = in.status == CopyJobStatus::verifying;
    s.backupBlock = in.status == CopyJobStatus::syncingBackup;
    s.completionBlock = in.status == CopyJobStatus::completed || in.status == CopyJobStatus::failed ||
                        in.status == CopyJobStatus::cancelled;
    // A line needs two points, so the chart waits for the second sample of the current phase;
    // samples from copying don't count for verifying.
    s.speedChart = (in.status == CopyJobStatus::copying && in.copySampleCount >= 2) ||
                   (in.status == CopyJobStatus::verifying && in.verifySampleCount >= 2);
    s.hashBlock = in.status == CopyJobStatus::verifying && in.hasSourceHash;
    s.currentFile = in.hasCurrentFile;
    s.failedFiles = in.hasFailedFiles;
    s.batchCards = in.isBatchMode && in.batchJobCount > 1;
    s.errorBanner = in.hasErrorMessage;
    return s;
}

QString percentText(double fraction) { return CopyProgressFormat::percentText(fraction); }

QString formattedETA(double speed, qint64 copiedBytes, qint64 totalBytes) {
    const std::optional<qint64> seconds = CopyProgressFormat::remainingSeconds(speed, copiedBytes, totalBytes);
    // No estimate can be made from these figures, so a text says that it is still being worked
    // out.
    if (!seconds) return L10n::progressCalculating();
    return L10n::formatETA(*seconds);
}

// Once all bytes are copied there is nothing left to estimate, so equal figures hide the time as
// well.
bool showsETA(CopyJobStatus status, double speed, qint64 copiedBytes, qint64 totalBytes) {
    return status == CopyJobStatus::copying && isMeasuredSpeed(speed) && copiedBytes < totalBytes;
}

// Rejects zero and negative speeds, infinity and NaN, so no caller formats or estimates from a
// speed that means nothing.
bool isMeasuredSpeed(double speed) { return std::isfinite(speed) && speed > 0; }

std::optional<QString> copyDetail(double speed) {
    if (!isMeasuredSpeed(speed)) return std::nullopt;
    return CopyProgressFormat::formatSpeed(speed);
}

// With 12 of 40 files done at 3.5 files a second, the text starts with "12/40", followed by the
// caption and " · 3.5" with its unit. Without a measured speed it ends after the caption.
QString verifyDetail(qint64 validatedFileCount, qint64 totalFileCount, double verifySpeed) {
    QString text = CountText::grouped(validatedFileCount) + QLatin1Char('/') + CountText::grouped(totalFileCount) +
                   QLatin1Char(' ') + L10n::progressFilesVerifiedSimple();
    if (isMeasuredSpeed(verifySpeed))
        text += QStringLiteral(" · ") + QString::number(verifySpeed, 'f', 1) + QLatin1Char(' ') + L10n::speedFilesPerSec();
    return text;
}

QString verifyTitle(FullVerifyAlgorithm algorithm) {
    return L10n::progressVerifyTitle() + QStringLiteral(" (") + displayName(algorithm) + QLatin1Char(')');
}

// Copies the figures out of the job, so the functions that use them need no CopyJob and can be
// called with made-up values.
CompletionInput completionInput(const CopyJob& job) {
    CompletionInput input;
    input.verdict = job.verdict();
    // Takes the larger of the two counts, not their sum, since one file may be in both. 3 checksum
    // errors and a list of 5 failed files give 5.
    input.failedFiles = std::max<qint64>(job.checksumErrors(), job.failedFiles().size());
    input.copiedFiles = job.copiedFileCount();
    input.totalFiles = job.totalFileCount();
    input.copiedBytes = job.copiedBytes();
    input.alreadyPresentFiles = job.alreadyPresentFiles();
    input.alreadyPresentBytes = job.alreadyPresentBytes();
    input.continuedBytes = job.continuedBytes();
    input.writtenBesideFiles = job.writtenBesideCount();
    input.cardListed = job.cardListed();
    input.validatedFiles = job.validatedFileCount();
    input.checksumErrors = job.checksumErrors();
    // The reason is optional and may be read only when present; otherwise the text keeps its
    // default.
    if (job.nothingToCopy()) input.nothingToCopy = reasonText(*job.nothingToCopy());
    return input;
}

// Collects the parts of the detail line first and then picks the symbol, text and colour by
// verdict. The order in which parts are added is the order in which they are read.
std::optional<CompletionLine> completionLine(const CompletionInput& in) {
    QStringList details;
    // Only a job that failed or was cancelled has to say how far it got. If its card was never
    // listed, the counts would have no total to stand against, so a sentence takes their place.
    const bool ended = in.verdict == CopyVerdict::failed || in.verdict == CopyVerdict::cancelled;
    // The bytes beside a count of files are those files' bytes, the ones
    // already there included; what this copy wrote follows on its own.
    if (ended && !in.cardListed)
        details << OutcomeTexts::filesNotListed();
    else if (ended)
        details << OutcomeTexts::copiedWhenEnded(in.copiedFiles, in.totalFiles, in.failedFiles,
                                                 ByteFormatter::format(in.copiedBytes + in.alreadyPresentBytes +
                                                                       in.continuedBytes));
    if (in.alreadyPresentFiles > 0) {
        details << L10n::verdictAlreadyPresent(in.alreadyPresentFiles);
        // Zero bytes alone don't prove that nothing was written, because a file may be empty. With
        // 10 files copied, 9 of them already there and the tenth empty, the bytes are 0 but 9 is
        // less than 10, so one file is still reported as written.
        const bool nothingWritten = in.copiedBytes == 0 && in.alreadyPresentFiles >= in.copiedFiles;
        // The written part is left out when it would say zero, except after a failure or cancel,
        // where it is given even then. The copied count includes the files already there: 10
        // copied with 4 present gives 6 written.
        if (!nothingWritten || ended)
            details << L10n::verdictWrittenNow(std::max<qint64>(0, in.copiedFiles - in.alreadyPresentFiles),
                                               ByteFormatter::format(in.copiedBytes));
    }
    if (in.writtenBesideFiles > 0) details << L10n::verdictWrittenBeside(in.writtenBesideFiles);
    // Without parts this is an empty string, at which CompletionBlockView hides the detail line.
    const QString detail = details.join(QStringLiteral(" · "));
    switch (in.verdict) {
    case CopyVerdict::verified:
        return CompletionLine{QStringLiteral("checkmark.seal.fill"), L10n::progressAllPassed() + QStringLiteral(" ✓"),
                              green(), detail};
    case CopyVerdict::sizesChecked:
        return CompletionLine{QStringLiteral("checkmark.seal"), L10n::verdictSizesCheckedDetail(), blue(), detail};
    case CopyVerdict::notVerified:
        return CompletionLine{QStringLiteral("info.circle"), L10n::verdictNotVerifiedDetail(), secondary(), detail};
    // The text takes an int while the count has 64 bits, so the count is clamped before it is
    // passed on.
    case CopyVerdict::checksumErrors:
        return CompletionLine{QStringLiteral("checkmark.seal"),
                              L10n::copyCompletedWithErrors(Int64Range::clampedToInt(in.failedFiles)),
                              orange(), detail};
    case CopyVerdict::failed:
        return CompletionLine{QStringLiteral("xmark.seal.fill"), L10n::progressCopyFailed(), red(), detail};
    case CopyVerdict::cancelled:
        return CompletionLine{QStringLiteral("stop.circle.fill"), L10n::progressCancelled(), secondary(), detail};
    // Gives the reason why there was nothing to copy in place of the collected details.
    case CopyVerdict::nothingCopied:
        return CompletionLine{QStringLiteral("info.circle"), L10n::verdictNothingCopied(), secondary(), in.nothingToCopy};
    // Listed instead of using a default, so a compiler can point out a new verdict. It leads to no
    // line at all.
    case CopyVerdict::unfinished: break;
    }
    return std::nullopt;
}

// Needs full verification and at least one validated file, so a job that stopped before the first
// check shows no badge.
bool showsBadges(VerificationMode mode, qint64 validatedFiles) {
    return mode == VerificationMode::full && validatedFiles > 0;
}

BadgeCounts badgeCounts(const CompletionInput& input) {
    // Keeps both counts from going negative: 5 validated files with 7 errors give 5 failed and 0
    // passed. The validated count must not be below zero, as std::clamp requires its lower bound
    // not to exceed the upper one; setValues() asks showsBadges() first, which ensures that.
    const qint64 failed = std::clamp<qint64>(input.checksumErrors, 0, input.validatedFiles);
    return {input.validatedFiles - failed, failed};
}

// Adds up every job of the batch, whatever its state. The pointers must not be null, and an empty
// list gives zero progress.
BatchTotals batchTotals(const QList<const CopyJob*>& jobs) {
    BatchTotals totals;
    totals.jobCount = int(jobs.size());
    for (const CopyJob* job : jobs) {
        // A card not yet listed counts by what its volume holds, not as
        // nothing: the batch is not done while cards still wait.
        const bool unlisted = job->status() == CopyJobStatus::pending || job->status() == CopyJobStatus::scanning;
        // Suppose one card is done with 60 GB and another waits on a volume holding 40 GB: the
        // batch stands at 60 of 100, not at 100 %. When the waiting card is listed its real total
        // takes over, so the percentage can move in either direction. A negative used size counts
        // as zero.
        const qint64 expected =
            unlisted ? std::max(job->totalBytes(), std::max<qint64>(0, job->sourceVolume().usedSize()))
                     : job->totalBytes();
        // Signed addition past the 64-bit limit would be undefined in C++, so both sums go through
        // saturatingAdd().
        totals.totalBytes = Int64Range::saturatingAdd(totals.totalBytes, expected);
        // The total called copiedBytes is the sum of doneBytes(), not of the jobs' own
        // copiedBytes().
        totals.copiedBytes = Int64Range::saturatingAdd(totals.copiedBytes, job->doneBytes());
        // A card still writing its manifests, marker or report has not ended.
        if (hasEnded(*job) && job->status() == CopyJobStatus::completed) ++totals.completed;
        // A cancelled card is counted neither here nor as completed, so the finished count can
        // stay below the number of cards: 5 cards with 1 cancelled end at 4.
        if (hasEnded(*job) && job->status() == CopyJobStatus::failed) ++totals.failed;
        if (isActive(job->status())) totals.anyActive = true;
    }
    totals.progress =
        totals.totalBytes > 0 ? std::clamp(double(totals.copiedBytes) / double(totals.totalBytes), 0.0, 1.0) : 0.0;
    return totals;
}

// Failed cards count as finished too: 3 completed and 1 failed out of 6 start the text with "4/6".
QString batchCountText(const BatchTotals& totals) {
    return CountText::grouped(totals.completed + totals.failed) + QLatin1Char('/') + CountText::grouped(totals.jobCount) +
           QLatin1Char(' ') + L10n::batchCompleted();
}

std::optional<QString> cardPercent(const CopyJob& job) {
    // Without a known size there is nothing to take a percentage of, so the caller gets no text
    // rather than a misleading 0 %.
    if (job.totalBytes() <= 0) return std::nullopt;
    return percentText(job.copyProgress());
}

std::optional<QString> cardProgressText(const CopyJob& job) {
    // Asked first, because an active job waiting for its turn may already have a size and would
    // otherwise show a percentage. A job that ended keeps its last one.
    if (shownStatus(job) == CopyJobStatus::pending) return L10n::progressWaiting();
    return cardPercent(job);
}

}  // namespace CopyProgressLogic
