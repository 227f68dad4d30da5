#pragma once

#include "model/CopyJob.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

// What the completion card says about a batch: every card's figures added up,
// so the outcome of a second card is never hidden behind the first.
struct CompletionSummary {
    int cardCount = 0;
    // The single card's name, or the count and names of all the cards.
    QString sourceText;
    qint64 copiedFiles = 0;
    qint64 totalFiles = 0;
    qint64 copiedBytes = 0;
    qint64 validatedFiles = 0;
    qint64 checksumErrors = 0;
    int cardsWithErrors = 0;
    // When the earliest job of the batch was created.
    QDateTime startedAt;
    // The first non-empty algorithm text of the batch's jobs.
    QString algorithm;

    // The check mark and "Data safely transferred" only when no card of the
    // batch has a checksum error.
    bool hasErrors() const { return checksumErrors != 0; }
    qint64 passedFiles() const { return validatedFiles - checksumErrors; }

    static CompletionSummary of(const QList<std::shared_ptr<CopyJob>>& jobs);
    // The subtitle under the title: one card's texts as they stand; a batch
    // with errors says how many of its cards have them.
    QString subtitle() const;
};
