/*
 * Condenses the jobs of a batch into one value holding totals, note lines and a single verdict,
 * then puts that value into words. `of()` makes one pass over the jobs and settles the verdict,
 * end time and source text once the pass is over. The other methods choose their mark and texts
 * from those stored results and don't go back to the jobs. The figures are therefore a snapshot: a
 * job that moves on needs a new call to `of()`, though `seconds()` keeps running against the clock
 * while no end time is stored.
 */
#include "app/CompletionSummary.h"

#include "l10n/BatchTexts.h"
#include "l10n/ContinuedCopyTexts.h"
#include "l10n/L10n.h"
#include "l10n/NetworkShareTexts.h"
#include "l10n/OutcomeTexts.h"
#include "l10n/RecordKeepingTexts.h"
#include "platform/ByteFormatter.h"
#include "platform/Int64Range.h"
#include "model/FolderDisplayName.h"
#include "platform/VisibleText.h"

#include <algorithm>

namespace {

using Int64Range::clampedToInt;

}  // namespace

// Null entries are skipped and count towards nothing, so `cardCount` may be smaller than the list.
// Figures are summed, while note lines are collected per kind, so that `notes()` can order them by
// kind rather than by card.
CompletionSummary CompletionSummary::of(const QList<std::shared_ptr<CopyJob>>& jobs) {
    CompletionSummary summary;
    QStringList names;
    QStringList destinations;
    QList<CopyVerdict> verdicts;
    bool allFull = true;
    bool allEnded = true;
    // Counted before the loop because the first job's lines already need to know whether to carry
    // their card's name.
    const bool severalCards = std::count_if(jobs.cbegin(), jobs.cend(), [](const auto& job) { return job != nullptr; }) > 1;
    for (const std::shared_ptr<CopyJob>& job : jobs) {
        if (!job) continue;
        const QString prefix = severalCards ? job->sourceVolume().shownName() + QStringLiteral(": ") : QString();
        if (!job->failedFiles().isEmpty()) {
            summary.failureLines << prefix + OutcomeTexts::failedFilesHeading(job->failedFiles().size());
            // Names shown as written: an invisible character in one is given by its code.
            summary.failureLines << VisibleText::ofNames(
                ::failureLines(job->failureReasons(), job->failedFiles(), job->failedFiles().size()));
        }
        // Headed by the card's name in a batch; the files below it.
        const QStringList beside = VisibleText::ofNames(::besideLines(job->besidePlacements(), job->writtenBesideCount()));
        // Only the heading gets the card's name: a heading with two files becomes "Card: heading",
        // then the two file lines as they are.
        if (!beside.isEmpty()) summary.besideLines << prefix + beside.first() << beside.mid(1);
        const UnkeptRecords& unkept = job->unkeptRecords();
        for (const QString& line : RecordKeepingTexts::unkeptLines(unkept.report, unkept.records, unkept.marker))
            summary.unkeptLines << prefix + line;
        // The count is kept beside the line because `fileCountText()` gives up on figures only
        // when it equals `cardCount`.
        if (!job->cardListed()) {
            ++summary.unlistedCards;
            summary.unlistedLines << prefix + OutcomeTexts::filesNotListed();
        }
        ++summary.cardCount;
        names.append(job->sourceVolume().shownName());
        summary.copiedFiles += job->copiedFileCount();
        summary.totalFiles += job->totalFileCount();
        summary.copiedBytes += job->copiedBytes();
        summary.validatedFiles += job->validatedFileCount();
        summary.checksumErrors += job->checksumErrors();
        summary.failedFiles += job->failedFiles().size();
        summary.alreadyPresentFiles += job->alreadyPresentFiles();
        summary.alreadyPresentBytes += job->alreadyPresentBytes();
        summary.continuedFiles += job->continuedFiles();
        summary.continuedBytes += job->continuedBytes();
        summary.writtenBesideFiles += job->writtenBesideCount();
        if (job->earlierFolder()) summary.earlierFolderLines << prefix + job->earlierFolder()->summaryLine();
        if (const QStringList rewritten = ::rewrittenPartLines(job->rewrittenParts(), job->rewrittenPartCount());
            !rewritten.isEmpty())
            summary.rewrittenPartLines << prefix + rewritten.first() << VisibleText::ofNames(rewritten.mid(1));
        for (const QString& line : job->manifestsBeside().noteLines()) summary.manifestLinkLines << prefix + line;
        // In a batch each backup line names its card, as every other note does.
        if (job->backupCopy())
            summary.backupLines << prefix + job->backupCopy()->summaryLine();
        else if (job->backupURL() && job->status() == CopyJobStatus::cancelled)
            summary.backupLines << prefix + OutcomeTexts::backupNotMade(*job->backupURL());  // cancelled before its turn
        // Compared by the folder's shown name, not by its path: three cards copied into one folder
        // give one line, and so do two paths that are shown alike.
        if (const QString folder = FolderDisplayName::ofPath(job->destinationURL());
            !folder.isEmpty() && !destinations.contains(folder))
            destinations << folder;
        if (job->unguardedReason())
            summary.unguardedLines << prefix + NetworkShareTexts::destinationNotGuarded(*job->unguardedReason());
        // Counts cards, not faults: a card with two checksum errors and a failed file adds one.
        // The subtitle of a batch sets this number against `cardCount`.
        if (job->checksumErrors() != 0 || !job->failedFiles().isEmpty()) ++summary.cardsWithErrors;
        // The batch spans from the earliest creation to the latest end. Jobs created at 10:00 and
        // 10:05 that ended at 10:20 and 10:15 give 10:00 to 10:20. The validity test lets the
        // first job set the value.
        if (!summary.startedAt.isValid() || job->createdAt() < summary.startedAt) summary.startedAt = job->createdAt();
        allEnded = allEnded && job->endedAt().isValid();
        if (job->endedAt().isValid() && (!summary.endedAt.isValid() || job->endedAt() > summary.endedAt))
            summary.endedAt = job->endedAt();
        if (job->nothingToCopy()) {
            const QString reason = reasonText(*job->nothingToCopy());
            // A lone job's reason stands without a name, since it can become the whole subtitle;
            // in a longer list each reason needs its card.
            summary.nothingToCopyLines << (jobs.size() == 1 ? reason : job->sourceVolume().shownName() + QStringLiteral(": ") + reason);
        }
        // The check this copy made, whatever the settings say by now.
        if (summary.algorithm.isEmpty() && job->verificationMode() == VerificationMode::full)
            summary.algorithm = displayName(job->request().fullVerifyAlgorithm);
        if (job->status() == CopyJobStatus::failed) {
            ++summary.failedCards;
            // The first message that isn't empty stays, in the order of the jobs. `subtitle()`
            // shows it when the single card, or every card of the batch, failed.
            if (summary.errorMessage.isEmpty()) summary.errorMessage = job->errorMessage();
            if (severalCards) {
                const QString message = job->errorMessage().isEmpty() ? L10n::contentUnknownError() : job->errorMessage();
                summary.failedCardLines
                    << prefix + L10n::verdictFailedDetail(VisibleText::ofMessage(FolderDisplayName::inText(message)));
            }
        }
        verdicts.append(job->verdict());
        // A card that gave nothing to copy compared nothing, and takes
        // nothing from the others.
        allFull = allFull && (job->verificationMode() == VerificationMode::full || job->nothingToCopy());
    }
    // One job without an end time leaves the whole batch open, even if others gave a latest end;
    // `seconds()` then measures up to now.
    if (!allEnded) summary.endedAt = QDateTime();
    summary.verdict = weakestVerdict(verdicts);
    // `allFull` starts out true and stays true for cards with nothing to copy, so the other two
    // conditions rule out an empty list and a batch that copied nothing. One fully verified card
    // beside one with nothing to copy can still count as compared; a card copied in another mode
    // turns it false.
    summary.digestsCompared = summary.cardCount > 0 && allFull && summary.verdict != CopyVerdict::nothingCopied;
    summary.destinationText = destinations.join(QLatin1Char('\n'));
    // `names` has one entry for each counted card, so `first()` is reached only when there is one.
    // With no cards the batch text is used, with a count of 0.
    summary.sourceText = summary.cardCount == 1
                             ? names.first()
                             : L10n::contentBatchCardsSummary(summary.cardCount, names.join(QStringLiteral(", ")));
    return summary;
}

// Records that were not kept come first, so even a copy whose verdict passed loses its tick. The
// neutral mark is left for a verdict that neither passed nor comes with errors.
CompletionSummary::Mark CompletionSummary::mark() const {
    if (recordsNotKept()) return Mark::warning;
    if (isAllPassed(verdict)) return Mark::tick;
    return hasErrors() ? Mark::warning : Mark::neutral;
}

// `verified`, `sizesChecked` and `notVerified` share the default title; how far the copy was
// checked is told by `subtitle()` and `verificationText()`.
QString CompletionSummary::title() const {
    switch (verdict) {
    case CopyVerdict::checksumErrors: return L10n::contentCopyWithErrors();
    case CopyVerdict::failed: return L10n::progressCopyFailed();
    case CopyVerdict::cancelled: return L10n::progressCancelled();
    case CopyVerdict::nothingCopied: return L10n::verdictNothingCopied();
    default: return L10n::contentCopyCompleted();
    }
}

// Works in two stages. The first switch returns for verdicts that need their own explanation; the
// others fall through to the tests below it, where unkept records outrank "all already present",
// and both outrank the wording of the check made.
QString CompletionSummary::subtitle() const {
    const QString copiedBeforeEnd =
        OutcomeTexts::copiedWhenEnded(copiedFiles, totalFiles, failedFiles, ByteFormatter::format(bytesAtDestination()));
    switch (verdict) {
    case CopyVerdict::checksumErrors:
        if (cardCount <= 1) return L10n::contentVerificationFailed();
        return L10n::contentBatchNeedsCheck(cardsWithErrors, cardCount);
    // With 1 of 3 cards failed, the text gives that count and the copied figures. With 3 of 3, or
    // a single card, it gives the stored error message above the figures, or the figures alone if
    // the message is empty.
    case CopyVerdict::failed:
        // Each failed card says its failure among the notes, by name.
        if (cardCount > 1 && failedCards < cardCount)
            return BatchTexts::cardsFailedOfBatch(failedCards, cardCount) + QLatin1Char('\n') + copiedBeforeEnd;
        return errorMessage.isEmpty() ? copiedBeforeEnd
                                      : L10n::verdictFailedDetail(VisibleText::ofMessage(FolderDisplayName::inText(errorMessage))) +
                                            QLatin1Char('\n') + copiedBeforeEnd;
    case CopyVerdict::cancelled:
    case CopyVerdict::unfinished: return copiedBeforeEnd;
    case CopyVerdict::nothingCopied: return nothingToCopyLines.join(QLatin1Char('\n'));
    default: break;
    }
    // Never "Data safely transferred" for a copy whose proof was not kept.
    if (recordsNotKept()) return RecordKeepingTexts::copiedButNotKept();
    if (nothingWritten()) return L10n::verdictAllAlreadyPresent();
    switch (verdict) {
    case CopyVerdict::verified: return L10n::contentDataSafe();
    case CopyVerdict::sizesChecked: return L10n::verdictSizesCheckedDetail();
    default: return L10n::verdictNotVerifiedDetail();
    }
}

QString CompletionSummary::verificationText() const {
    switch (verdict) {
    case CopyVerdict::verified: return L10n::contentAllPassedCheck();
    case CopyVerdict::sizesChecked: return L10n::verdictSizesChecked();
    case CopyVerdict::notVerified: return L10n::verdictNotVerified();
    case CopyVerdict::checksumErrors:
        // The larger of the two counts is shown, not their sum: 3 checksum errors and 2 failed
        // files give 3. Clamping keeps a count too large for an `int` from wrapping round.
        return L10n::contentPassFailed(clampedToInt(passedFiles()), clampedToInt(std::max(checksumErrors, failedFiles)));
    case CopyVerdict::failed: return L10n::progressCopyFailed();
    case CopyVerdict::cancelled: return L10n::progressCancelled();
    case CopyVerdict::nothingCopied:
    case CopyVerdict::unfinished: break;
    }
    // Reached by the verdicts that break out of the switch. With no `default` there, a compiler
    // that warns about unhandled enumerators will point out a newly added verdict.
    return L10n::verdictNotVerified();
}

QStringList CompletionSummary::notes() const {
    // Failed cards and unkept records lead the list, so they are read before the notes on how the
    // files got there.
    QStringList notes = failedCardLines + unkeptLines;
    if (alreadyPresentFiles > 0) {
        notes << L10n::verdictAlreadyPresent(alreadyPresentFiles);
        // Left out when nothing was written, as the subtitle may already say that everything was
        // present.
        if (!nothingWritten()) notes << L10n::verdictWrittenNow(writtenFiles(), ByteFormatter::format(copiedBytes));
    }
    if (continuedFiles > 0) notes << ContinuedCopyTexts::continuedFromParts(continuedFiles, ByteFormatter::format(continuedBytes));
    notes << rewrittenPartLines << unguardedLines << besideLines << failureLines << unlistedLines << earlierFolderLines << manifestLinkLines
          << backupLines;
    // Cards of a batch that gave nothing, beside the ones that copied (a
    // batch of such cards alone says it in its subtitle).
    if (verdict != CopyVerdict::nothingCopied) notes << nothingToCopyLines;
    // Done once over the finished list, so a new kind of note added above gets the same folder
    // naming without a call of its own.
    for (QString& note : notes) note = FolderDisplayName::inText(note);
    return notes;
}

QString CompletionSummary::fileCountText() const {
    // Without the test for 0, an empty summary would match as 0 == 0 and be called unknown. If one
    // of two cards was listed, the summed figures are still shown.
    if (cardCount > 0 && unlistedCards == cardCount) return OutcomeTexts::fileCountUnknown();
    return L10n::contentNFiles(clampedToInt(copiedFiles), clampedToInt(totalFiles));
}

double CompletionSummary::seconds() const {
    return RunFigures::seconds(startedAt, endedAt.isValid() ? endedAt : QDateTime::currentDateTimeUtc());
}
