#pragma once

#include "model/CopyJob.h"
#include "model/CopyVerdict.h"
#include "model/RunFigures.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>

// What the completion card says about a batch: every card's figures added up,
// so the outcome of a second card is never hidden behind the first, and one
// verdict, the weakest of the cards', so a batch never claims more than its
// least proven card.
struct CompletionSummary {
    // The card's mark: the tick only for a clean content-verified batch.
    enum class Mark { tick, warning, neutral };

    int cardCount = 0;
    // The single card's name, or the count and names of all the cards.
    QString sourceText;
    // The destination folders the cards were copied into, each once, a share
    // by its share and server; one a line.
    QString destinationText;
    qint64 copiedFiles = 0;
    qint64 totalFiles = 0;
    qint64 copiedBytes = 0;
    qint64 validatedFiles = 0;
    qint64 checksumErrors = 0;
    // Files that failed to copy or to verify.
    qint64 failedFiles = 0;
    int cardsWithErrors = 0;
    // Files already at the destination and proven to be the card's, and card
    // files written beside a different file of the same name.
    qint64 alreadyPresentFiles = 0;
    qint64 writtenBesideFiles = 0;
    // The bytes of the files already there (copiedBytes holds what was written).
    qint64 alreadyPresentBytes = 0;
    // Large files finished from the part files of an earlier run, and the
    // bytes those held: neither written now nor already there.
    qint64 continuedFiles = 0;
    qint64 continuedBytes = 0;
    // Each card whose earlier copy stopped in a folder it was not continued
    // in: that folder, with the whole files it keeps.
    QStringList earlierFolderLines;
    // Each card's backup copy, for the cards that have a backup folder.
    QStringList backupLines;
    // Each card whose shared destination was not guarded by its lock.
    QStringList unguardedLines;
    // Each card's failed files with their reasons, its files written beside
    // (both headed, the first ten, then how many more) and, for a card whose
    // files were never listed, that its count is unknown; a batch's lines
    // start with the card's name.
    QStringList failureLines;
    QStringList besideLines;
    QStringList unlistedLines;
    // Links found at the checksum manifests' names, each card's.
    QStringList manifestLinkLines;
    // Each card's part files left by an earlier copy that were written again
    // from the start, with why (headed, the first ten, then how many more).
    QStringList rewrittenPartLines;
    // What cards could not keep of their report, records or marker, with
    // why and what it means (a batch's lines start with the card's name).
    QStringList unkeptLines;
    // In a batch, each card whose copy failed, by name, with its failure:
    // the card shows it beside the cards that completed.
    QStringList failedCardLines;
    int failedCards = 0;
    // Cards whose copy ended before it listed the card's files.
    int unlistedCards = 0;
    // When the earliest job of the batch was created, and when its last job
    // ended (not valid while any job has not): the span its duration and
    // speed are measured over, the same instants the jobs' reports record.
    QDateTime startedAt;
    QDateTime endedAt;
    // Why cards gave nothing to copy: the reason alone for a single card,
    // the card's name before it in a batch.
    QStringList nothingToCopyLines;
    // The first non-empty algorithm text of the batch's jobs.
    QString algorithm;
    CopyVerdict verdict = CopyVerdict::unfinished;
    // Every card's content compared by digest: only then is an algorithm named.
    bool digestsCompared = false;
    // The engine's message of the first failed card.
    QString errorMessage;

    // A card's report, records or marker could not be written.
    bool recordsNotKept() const { return !unkeptLines.isEmpty(); }
    // The warning form: files failed, or a card failed.
    bool hasErrors() const { return verdict == CopyVerdict::checksumErrors || verdict == CopyVerdict::failed; }
    qint64 passedFiles() const { return validatedFiles - checksumErrors; }
    // Every file was already there: nothing was written, so no speed or
    // amount of data means anything.
    bool nothingWritten() const { return copiedBytes == 0 && alreadyPresentFiles > 0 && alreadyPresentFiles >= copiedFiles; }

    static CompletionSummary of(const QList<std::shared_ptr<CopyJob>>& jobs);
    Mark mark() const;
    QString title() const;
    // The subtitle under the title: one card's texts as they stand; a batch
    // with errors says how many of its cards have them.
    QString subtitle() const;
    // The value of the verification row.
    QString verificationText() const;
    // The value of the file count row: copied of total, or unknown when no
    // card's files were listed.
    QString fileCountText() const;
    // Files already there and what this copy wrote itself, as counts; the
    // files written beside and the failed files by name; unlisted cards and
    // backup copies. Empty when none.
    QStringList notes() const;
    // What of the cards stands at the destination, written, already there or
    // continued from part files.
    qint64 bytesAtDestination() const { return copiedBytes + alreadyPresentBytes + continuedBytes; }
    qint64 writtenFiles() const { return std::max<qint64>(0, copiedFiles - alreadyPresentFiles); }
    // The "Data Total" value: the whole size at the destination, with the
    // part this copy wrote beside it when some was already there.
    QString dataTotalText() const { return RunFigures::dataTotalText(copiedBytes, alreadyPresentBytes, continuedBytes); }
    // Seconds from the start to the end (to now while a job has not ended).
    double seconds() const;
    // Bytes written per second over those seconds; none when there is no rate.
    std::optional<double> bytesPerSecond() const { return RunFigures::bytesPerSecond(copiedBytes, seconds()); }
};
