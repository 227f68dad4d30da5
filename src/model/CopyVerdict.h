#pragma once

#include "model/CopyJobStatus.h"
#include "model/VerificationMode.h"

#include <QList>
#include <QString>

// What one copy may be said to have achieved, as strong as the engine proved
// and no stronger. Every place that shows a verdict (completion card, progress
// view, history, CSV, PDF, cleanup) takes it from here, so none of them can
// call a quick, unverified, failed or cancelled copy "All Passed".
enum class CopyVerdict {
    verified,        // completed; every file's content compared by digest, no fault
    sizesChecked,    // completed; quick verification: existence and size only
    notVerified,     // completed; verification off
    checksumErrors,  // completed, but files failed to copy or to verify
    failed,          // the job failed (the card could not be read whole, a disk error …)
    cancelled,       // the user cancelled the job
    unfinished,      // still running (pending … syncingBackup)
    nothingCopied,   // completed, but the card gave no file to copy (see NothingToCopy)
};

// `failedFiles` counts files that could not be copied; `checksumErrors` files
// whose verification found a fault.
// `nothingToCopy`: the run found no file to copy.
CopyVerdict copyVerdictOf(CopyJobStatus status, VerificationMode mode, qint64 checksumErrors, qint64 failedFiles,
                          bool nothingToCopy = false);

// Only a clean content-verified copy earns the check mark, "All Passed" and
// "Data safely transferred".
inline bool isAllPassed(CopyVerdict verdict) { return verdict == CopyVerdict::verified; }

// The verdict a batch may claim: the weakest of its cards (an empty batch
// claims nothing and reads as unfinished). A card that gave nothing to copy
// neither weakens nor strengthens the others; a batch of such cards alone
// copied nothing.
CopyVerdict weakestVerdict(const QList<CopyVerdict>& verdicts);

// The verdict's name in exports ("verified", "sizesChecked", "notVerified",
// "checksumErrors", "failed", "cancelled", "unfinished", "nothingCopied").
QString toRawValue(CopyVerdict verdict);
