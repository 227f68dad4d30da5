#include "app/CompletionSummary.h"

#include "l10n/L10n.h"

CompletionSummary CompletionSummary::of(const QList<std::shared_ptr<CopyJob>>& jobs) {
    CompletionSummary summary;
    QStringList names;
    for (const std::shared_ptr<CopyJob>& job : jobs) {
        if (!job) continue;
        ++summary.cardCount;
        names.append(job->sourceVolume().name);
        summary.copiedFiles += job->copiedFileCount();
        summary.totalFiles += job->totalFileCount();
        summary.copiedBytes += job->copiedBytes();
        summary.validatedFiles += job->validatedFileCount();
        summary.checksumErrors += job->checksumErrors();
        if (job->checksumErrors() != 0) ++summary.cardsWithErrors;
        if (!summary.startedAt.isValid() || job->createdAt() < summary.startedAt) summary.startedAt = job->createdAt();
        if (summary.algorithm.isEmpty()) summary.algorithm = job->checksumAlgorithmDisplay();
    }
    summary.sourceText = summary.cardCount == 1
                             ? names.first()
                             : L10n::contentBatchCardsSummary(summary.cardCount, names.join(QStringLiteral(", ")));
    return summary;
}

QString CompletionSummary::subtitle() const {
    if (!hasErrors()) return L10n::contentDataSafe();
    if (cardCount <= 1) return L10n::contentVerificationFailed();
    return L10n::contentBatchNeedsCheck(cardsWithErrors, cardCount);
}
