/*
 * Derives a copy's verdict from its job status, verification mode and fault counts, reduces a
 * batch to one verdict, and spells verdicts for exports. A private ranking orders the verdicts
 * from strong to weak, and the batch takes the highest rank among its cards. Cards that copied
 * nothing are taken out before the ranking is used.
 */
#include "model/CopyVerdict.h"

#include <algorithm>

namespace {

// Higher is weaker: a batch says what its weakest card earned.
int weakness(CopyVerdict verdict) {
    switch (verdict) {
    case CopyVerdict::verified: return 0;
    case CopyVerdict::sizesChecked: return 1;
    case CopyVerdict::notVerified: return 2;
    case CopyVerdict::checksumErrors: return 3;
    case CopyVerdict::unfinished: return 4;
    case CopyVerdict::failed: return 5;
    case CopyVerdict::cancelled: return 6;
    case CopyVerdict::nothingCopied: return -1;  // left out by weakestVerdict
    }
    // Reached only by a value outside the enum, which then ranks as weak as cancelled.
    return 6;
}

}  // namespace

CopyVerdict copyVerdictOf(CopyJobStatus status, VerificationMode mode, qint64 checksumErrors, qint64 failedFiles,
                          bool nothingToCopy) {
    // The status is judged before the mode and the counts: a cancelled job with full verification
    // and no faults is cancelled, not verified.
    switch (status) {
    case CopyJobStatus::failed: return CopyVerdict::failed;
    case CopyJobStatus::cancelled: return CopyVerdict::cancelled;
    case CopyJobStatus::completed: break;
    default: return CopyVerdict::unfinished;
    }
    // Must come before the mode, or a full verification of no files would read as verified.
    if (nothingToCopy) return CopyVerdict::nothingCopied;
    if (checksumErrors > 0 || failedFiles > 0) return CopyVerdict::checksumErrors;
    switch (mode) {
    case VerificationMode::full: return CopyVerdict::verified;
    case VerificationMode::quick: return CopyVerdict::sizesChecked;
    case VerificationMode::none: return CopyVerdict::notVerified;
    }
    return CopyVerdict::notVerified;
}

CopyVerdict weakestVerdict(const QList<CopyVerdict>& verdicts) {
    if (verdicts.isEmpty()) return CopyVerdict::unfinished;
    QList<CopyVerdict> copies;
    for (const CopyVerdict verdict : verdicts)
        if (verdict != CopyVerdict::nothingCopied) copies << verdict;
    // Also keeps the line below from dereferencing the end of an empty list.
    if (copies.isEmpty()) return CopyVerdict::nothingCopied;
    // For verified, sizesChecked and failed the ranks are 0, 1 and 5, so the batch reads as
    // failed.
    return *std::max_element(copies.cbegin(), copies.cend(),
                             [](CopyVerdict a, CopyVerdict b) { return weakness(a) < weakness(b); });
}

QString toRawValue(CopyVerdict verdict) {
    switch (verdict) {
    case CopyVerdict::verified: return QStringLiteral("verified");
    case CopyVerdict::sizesChecked: return QStringLiteral("sizesChecked");
    case CopyVerdict::notVerified: return QStringLiteral("notVerified");
    case CopyVerdict::checksumErrors: return QStringLiteral("checksumErrors");
    case CopyVerdict::failed: return QStringLiteral("failed");
    case CopyVerdict::cancelled: return QStringLiteral("cancelled");
    case CopyVerdict::nothingCopied: return QStringLiteral("nothingCopied");
    case CopyVerdict::unfinished: break;
    }
    return QStringLiteral("unfinished");
}
