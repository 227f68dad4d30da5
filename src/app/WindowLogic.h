#pragma once

#include "model/CopyJob.h"
#include "model/CopyVerdict.h"
#include "model/CopyJobStatus.h"
#include "model/VolumeInfo.h"
#include "platform/PathText.h"
#include "views/progress/CopyProgressLogic.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

// The window's small decisions, kept apart from the widgets so they can be
// checked without pixels.
namespace WindowLogic {

using JobPtr = std::shared_ptr<CopyJob>;

// Whether a start request (menu, start button, its shortcut, confirmation)
// may open or confirm the pre-copy confirmation. Nothing starts while a copy
// runs.
bool canStartCopy(bool isCopying, int selectedCount, bool hasDestination);

using ::isActive;
// A job is under way while it runs a stage, and after its last verified
// file while it still writes its manifests, marker and report.
bool isUnderWay(const CopyJob& job);
bool hasActiveJob(const QList<JobPtr>& jobs);
// What a finishing job writes now; empty when it is not finishing.
QString finishingText(FinishingStage stage);
// The stage a job's badge names: what it finishes while it finishes.
QString shownStageText(const CopyJob& job);
// Every text the stage badge can show, for the room it keeps.
QStringList allStageTexts();

// The batch's figures, as the progress view counts them (jobs not yet made are
// skipped).
using CopyProgressLogic::BatchTotals;
BatchTotals batchTotals(const QList<JobPtr>& jobs);

QString stageText(CopyJobStatus status);
// Colours and glyph of a job's stage; a completed job is green with a tick
// only when its verdict is a clean content check (orange with errors, blue
// for a copy whose content was not compared).
QColor stageColor(CopyJobStatus status, CopyVerdict verdict);
QColor rowColor(CopyJobStatus status, CopyVerdict verdict);
// The symbol of the stage: the tick only for a clean content check, the
// warning sign for checksum errors, the open ring for a copy whose content was
// not compared; and its glyph from the window's one table.
QString stageSymbol(CopyJobStatus status, CopyVerdict verdict);
QString stageGlyph(CopyJobStatus status, CopyVerdict verdict);

// The short message a batch that ended by a cancel leaves in the window: one
// card's copied and planned files, or how many cards of the batch did not
// finish; none when no job was cancelled.
std::optional<QString> cancelNotice(const QList<JobPtr>& jobs);

// The end of a batch: the alert text (one line per failed card), or the job
// the completion overlay shows, and the per-card destinations that survive.
struct BatchOutcome {
    std::optional<QString> errorMessage;
    QStringList failureLines;
    // What the batch's cards could not keep, each line after the card's
    // name; part of the alert text when a card failed, said beside the
    // cancel notice when the batch was cancelled.
    QStringList unkeptLines;
    // The job the completion card acts on first: set when every job
    // completed, and when some completed beside cards that failed (the card
    // then shows every card of the batch, the failed ones with their failure).
    JobPtr completedJob;
    QHash<QUuid, QString> keptCardDestinations;
};
BatchOutcome batchOutcome(const QList<JobPtr>& jobs, const QHash<QUuid, QString>& cardDestinations);

// The idle bar's hint when something is missing.
QString missingRequirementHint(bool hasDestination, int selectedCount, bool ruleRequiresCustomName,
                               const QString& folderNameOverride);

// Pre-copy confirmation texts.
QString confirmButtonTitle(const QStringList& cardNames);
QString templateLabel(const QString& folderTemplateKey, const QString& customFolderPattern);
std::optional<QString> remarkFor(const QHash<QUuid, QString>& cardNames, const QUuid& id);
// "Prefix: A  ·  Suffix: -"; std::nullopt when both are empty.
std::optional<QString> prefixSuffixLine(const QString& prefix, const QString& suffix);

// The idle bar's destination for the ticked cards (name, the folder its copy
// goes to, in the card list's order): the one folder's name when they all go
// to one, else each folder's name with its cards, "dest1 (A001) · dest2 (B002)".
QString idleDestinationText(const QList<QPair<QString, QString>>& cardTargets);

// The listed volumes that hold `paths` (each path on the volume whose root is
// the nearest one above it), by the paths alone: a destination that stopped
// answering is never touched to find its drive.
QSet<QUuid> volumesHolding(const QStringList& paths, const QList<VolumeInfo>& volumes);

// The last path component of a folder ("/" stays "/").
using PathText::lastPathComponent;

// How long the toast stays: 1.5 s for a short text, longer for a longer one
// (a path, a reason) so it can be read, at most 6 s.
int toastDurationMs(const QString& text);

}  // namespace WindowLogic
