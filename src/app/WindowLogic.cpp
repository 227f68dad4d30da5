/*
 * Turns copy jobs and the window's choices into what the window shows or allows: whether a copy
 * may start, stage texts, colours and symbols, closing messages, labels and hints. The functions
 * take jobs or plain values, return a result and keep no changing state between calls. The stage
 * functions describe one job at a time, while cancelNotice() and batchOutcome() sum up a whole
 * batch. Translated texts are fetched at each call and not stored.
 */
#include "app/WindowLogic.h"

#include "l10n/FinishingTexts.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "l10n/RecordKeepingTexts.h"
#include "model/FolderDisplayName.h"
#include "model/FolderStructureTemplate.h"
#include "platform/MountTable.h"
#include "platform/TextUtil.h"
#include "platform/VisibleText.h"
#include "views/shared/SymbolGlyphs.h"


#include <QDir>

#include <algorithm>

namespace WindowLogic {

bool canStartCopy(bool isCopying, int selectedCount, bool hasDestination) {
    return !isCopying && selectedCount > 0 && hasDestination;
}

// A job that is finishing counts as under way whatever its status says, so hasActiveJob() stays
// true until the closing steps are over too.
bool isUnderWay(const CopyJob& job) { return isActive(job.status()) || job.isFinishing(); }

bool hasActiveJob(const QList<JobPtr>& jobs) {
    for (const JobPtr& job : jobs)
        if (job && isUnderWay(*job)) return true;
    return false;
}

// The stage none gives an empty text. There is no default label, so a compiler with switch
// warnings on points out a stage that was added and not handled.
QString finishingText(FinishingStage stage) {
    switch (stage) {
    case FinishingStage::none: return {};
    case FinishingStage::checksumManifests: return FinishingTexts::writingChecksumManifests();
    case FinishingStage::copiesToDisk: return FinishingTexts::writingCopiesToDisk();
    case FinishingStage::cardMarker: return FinishingTexts::markingTheCard();
    case FinishingStage::deliveryReport: return FinishingTexts::writingDeliveryReport();
    }
    return {};
}

// Finishing wins over the status: a job that is writing its checksum manifests reads so, even if
// its status alone would give another text.
QString shownStageText(const CopyJob& job) {
    if (job.isFinishing()) return finishingText(job.finishingStage());
    return stageText(CopyProgressLogic::shownStatus(job));
}

// Built with the same functions that give the shown texts, so the wording cannot differ. The lists
// are written by hand: a new status or stage must be added here as well. FinishingStage::none is
// left out because its text is empty.
QStringList allStageTexts() {
    QStringList texts;
    for (CopyJobStatus status : {CopyJobStatus::pending, CopyJobStatus::scanning, CopyJobStatus::copying,
                                 CopyJobStatus::verifying, CopyJobStatus::syncingBackup, CopyJobStatus::completed,
                                 CopyJobStatus::failed, CopyJobStatus::cancelled})
        texts << stageText(status);
    for (FinishingStage stage : {FinishingStage::checksumManifests, FinishingStage::copiesToDisk,
                                 FinishingStage::cardMarker, FinishingStage::deliveryReport})
        texts << finishingText(stage);
    return texts;
}

BatchTotals batchTotals(const QList<JobPtr>& jobs) {
    QList<const CopyJob*> present;
    for (const JobPtr& job : jobs)
        if (job) present.append(job.get());
    // The plain pointers are borrowed; `jobs` keeps the objects alive for the length of this call.
    return CopyProgressLogic::batchTotals(present);
}

QString stageText(CopyJobStatus status) {
    switch (status) {
    case CopyJobStatus::pending: return L10n::contentPreparing();
    case CopyJobStatus::scanning: return L10n::contentScanning();
    case CopyJobStatus::copying: return L10n::contentCopying();
    case CopyJobStatus::verifying: return L10n::contentVerifying();
    case CopyJobStatus::syncingBackup: return L10n::contentSyncingBackup();
    case CopyJobStatus::completed: return L10n::contentCompleted();
    case CopyJobStatus::failed: return L10n::contentFailed();
    case CopyJobStatus::cancelled: return L10n::contentCancelled();
    }
    return {};
}

namespace {
const QColor kBlue(0, 122, 255);
const QColor kGreen(52, 199, 89);
const QColor kOrange(255, 149, 0);
const QColor kRed(255, 59, 48);
const QColor kPurple(175, 82, 222);

// A completed job's colour by what it proved.
QColor completedColor(CopyVerdict verdict) {
    // Only a verdict that counts as all passed is green. Checksum errors are orange, and what
    // remains is blue, so a copy that ended without full proof does not look like a proven one.
    if (isAllPassed(verdict)) return kGreen;
    return verdict == CopyVerdict::checksumErrors ? kOrange : kBlue;
}
}  // namespace

// The verdict matters for a completed job only; for any other status the value passed has no
// effect. Pending, scanning and cancelled fall to the default blue.
QColor stageColor(CopyJobStatus status, CopyVerdict verdict) {
    if (status == CopyJobStatus::completed) return completedColor(verdict);
    switch (status) {
    case CopyJobStatus::verifying: return kPurple;
    case CopyJobStatus::syncingBackup: return kOrange;
    case CopyJobStatus::copying:
    case CopyJobStatus::completed: return kGreen;
    case CopyJobStatus::failed: return kRed;
    default: return kBlue;
    }
}

// Coarser than stageColor(): copying and verifying stay blue here, where the stage colour is green
// and purple. The other statuses get the same colour from both.
QColor rowColor(CopyJobStatus status, CopyVerdict verdict) {
    if (status == CopyJobStatus::completed) return completedColor(verdict);
    if (status == CopyJobStatus::failed) return kRed;
    if (status == CopyJobStatus::syncingBackup) return kOrange;
    return kBlue;
}

QString stageSymbol(CopyJobStatus status, CopyVerdict verdict) {
    switch (status) {
    case CopyJobStatus::completed:
        // The filled checkmark is kept for a verdict that passed in full. After the tests for
        // nothing copied and checksum errors, what is left gets the outlined checkmark, so the two
        // can be told apart without colour.
        if (isAllPassed(verdict)) return QStringLiteral("checkmark.circle.fill");
        if (verdict == CopyVerdict::nothingCopied) return QStringLiteral("info.circle.fill");
        return verdict == CopyVerdict::checksumErrors ? QStringLiteral("exclamationmark.triangle.fill")
                                                      : QStringLiteral("checkmark.circle");
    case CopyJobStatus::failed: return QStringLiteral("xmark.circle.fill");
    case CopyJobStatus::cancelled: return QStringLiteral("stop.circle.fill");
    case CopyJobStatus::pending: return QStringLiteral("clock");
    // Covers scanning, copying, verifying and syncing the backup.
    default: return QStringLiteral("arrow.right.circle.fill");
    }
}

QString stageGlyph(CopyJobStatus status, CopyVerdict verdict) { return SymbolGlyphs::glyph(stageSymbol(status, verdict)); }

namespace {

// The counts a cancel left.
QString cancelledCounts(const QList<JobPtr>& jobs, const QList<JobPtr>& cancelled) {
    if (jobs.size() == 1) {
        // cancelNotice() calls this only with at least one cancelled job, so first() is valid;
        // with a single job in the list it is that job.
        const JobPtr& job = cancelled.first();
        if (!job->backupURL())
            return L10n::verdictCancelledToast(job->copiedFileCount(), job->totalFileCount());
        // Each folder by its own count: the destination may stand whole while
        // the backup copy was stopped a few files in.
        const std::optional<BackupCopy>& backup = job->backupCopy();
        // Once the backup's own record exists, its counts are used; before that the running count
        // is set against the job's total. A destination at 120 of 120 may so stand beside a backup
        // at 3 of 120.
        return L10n::verdictCancelledWithBackupToast(job->copiedFileCount(), job->totalFileCount(),
                                                     backup ? backup->files : job->backupCopiedFiles(),
                                                     backup ? backup->totalFiles : job->totalFileCount());
    }
    // With two of three cards cancelled this passes 2 and 3.
    return L10n::verdictBatchCancelledToast(int(cancelled.size()), int(jobs.size()));
}

}  // namespace

// Gives nullopt when no job was cancelled, so a caller can tell that from a text. The counts come
// first, then one line for each cancelled job that is sealed, led by its card's name when the list
// holds more than one job.
std::optional<QString> cancelNotice(const QList<JobPtr>& jobs) {
    QList<JobPtr> cancelled;
    for (const JobPtr& job : jobs)
        if (job && job->status() == CopyJobStatus::cancelled) cancelled.append(job);
    if (cancelled.isEmpty()) return std::nullopt;
    QString notice = cancelledCounts(jobs, cancelled);
    // A copy ended without its destination's answer holds the card and the
    // drive: the user is told before reaching for either.
    for (const JobPtr& job : std::as_const(cancelled)) {
        if (!job->isSealed()) continue;
        // A share's folder is named as the user knows it, not by GVfs's folder on this machine.
        const QString message = VisibleText::ofMessage(FolderDisplayName::inText(job->errorMessage()));
        notice += QLatin1Char('\n') + (jobs.size() == 1 ? message : job->sourceVolume().shownName() + QStringLiteral(": ") + message);
    }
    return notice;
}

namespace {

// A job's failure as the window's alert gives it: where files failed, each
// of the first with why (the message itself names them without a reason).
QString failureOf(const CopyJob& job) {
    const QString message = VisibleText::ofMessage(job.errorMessage());
    const qint64 failed = job.failedFiles().size();
    // Without both the files and their reasons there is nothing to add to the message.
    if (failed == 0 || job.failureReasons().isEmpty()) return message;
    // The heading depends on whether any file was copied, which is not known here, so both forms
    // are tried against the start of the message. On a match the names after the heading give way
    // to lines with reasons. A message that starts with neither is returned as it is.
    for (const bool anyCopied : {true, false}) {
        const QString heading = OutcomeTexts::partialCopyHeading(failed, anyCopied);
        if (message.startsWith(heading + QStringLiteral(": ")))
            return heading + QStringLiteral(":\n") +
                   VisibleText::ofNames(::failureLines(job.failureReasons(), job.failedFiles(), failed)).join(QLatin1Char('\n'));
    }
    return message;
}

}  // namespace

// Goes through the jobs for failures, then for records that could not be kept, and last picks the
// job for the completion card. After a failure that is the first completed job, if there is one;
// without failures it is the first job, and only if all completed. A batch with a cancelled job
// and no failure gets neither an error message nor a completed job, but its unkept lines are still
// filled in.
BatchOutcome batchOutcome(const QList<JobPtr>& jobs, const QHash<QUuid, QString>& cardDestinations) {
    BatchOutcome outcome;
    int completed = 0;
    for (const JobPtr& job : jobs) {
        if (!job) continue;
        if (job->status() == CopyJobStatus::completed) ++completed;
        if (job->status() != CopyJobStatus::failed) continue;
        outcome.failureLines.append(job->sourceVolume().shownName() + QStringLiteral(": ") + failureOf(*job));
        const QUuid id = job->sourceVolume().id;
        // Only failed cards keep their destination, and a card without one adds no empty entry.
        if (cardDestinations.contains(id)) outcome.keptCardDestinations.insert(id, cardDestinations.value(id));
    }
    // Whatever ends the batch (a failure's alert, a cancel's notice), what
    // any card could not keep of its report, records or marker is said with
    // it: the alert and the notice stand in for every card's completion card.
    for (const JobPtr& job : jobs) {
        if (!job) continue;
        const UnkeptRecords& unkept = job->unkeptRecords();
        for (const QString& line : RecordKeepingTexts::unkeptLines(unkept.report, unkept.records, unkept.marker))
            outcome.unkeptLines.append(job->sourceVolume().shownName() + QStringLiteral(": ") + line);
    }
    if (!outcome.failureLines.isEmpty()) {
        // Failures come first in the alert. Without a failure the unkept lines stay in their own
        // list, where the caller must look for them.
        outcome.errorMessage = QStringList(outcome.failureLines + outcome.unkeptLines).join(QLatin1Char('\n'));
        // The cards that completed beside the failed ones keep their
        // completion card (with its Clean and Eject), whatever the alert says.
        for (const JobPtr& job : jobs)
            if (job && job->status() == CopyJobStatus::completed) {
                outcome.completedJob = job;
                break;
            }
    } else if (!jobs.isEmpty() && completed == jobs.size()) {
        // Three completed jobs of three get here; two completed and one cancelled do not.
        outcome.completedJob = jobs.first();
    }
    return outcome;
}

// The first unmet need is named, one at a time: with neither a destination nor a card chosen, the
// hint asks for the destination. The last text is for when none of these tests applies.
QString missingRequirementHint(bool hasDestination, int selectedCount, bool ruleRequiresCustomName,
                               const QString& folderNameOverride) {
    if (!hasDestination) return L10n::contentSelectDestination();
    if (selectedCount == 0) return L10n::contentSelectCard();
    // A name made of spaces and tabs alone counts as missing.
    if (ruleRequiresCustomName && TextUtil::trimSpacesAndTabs(folderNameOverride).isEmpty()) return L10n::contentEnterProjectName();
    return L10n::contentCompleteAllOptions();
}

QString confirmButtonTitle(const QStringList& cardNames) {
    if (cardNames.size() > 1) return L10n::contentStartCopyNCards(static_cast<int>(cardNames.size()));
    // value(0) gives an empty name for an empty list, where first() would need an element.
    return L10n::contentStartCopyCard(cardNames.value(0));
}

QString templateLabel(const QString& key, const QString& customFolderPattern) {
    // These two keys are settled before any lookup, so a template stored under either key would
    // not be found by its name.
    if (key == QLatin1String("flat")) return L10n::contentFlatNoSubfolders();
    if (key == QLatin1String("custom")) return L10n::contentCustomPattern(customFolderPattern);
    // The template the copy uses, by the name the user knows it by (a user
    // template's key is a code nobody chose).
    if (const std::optional<FolderStructureTemplate> found = FolderStructureTemplate::find(key)) return found->name;
    // The built-in templates by key, with their names.
    static const QList<QPair<QString, QString (*)()>> builtIn = {
        {QStringLiteral("date"), &L10n::templateDateName},
        {QStringLiteral("project-date"), &L10n::templateProjectDateName},
        {QStringLiteral("date-project"), &L10n::templateDateProjectName},
        {QStringLiteral("project-date-camera"), &L10n::templateProjectDateCameraName},
        {QStringLiteral("camera-date"), &L10n::templateCameraDateName},
        {QStringLiteral("camera-project-date"), &L10n::templateCameraProjectDateName},
        {QStringLiteral("year-month-day"), &L10n::templateYearMonthDayName},
        {QStringLiteral("project-year-month"), &L10n::templateProjectYearMonthName},
        {QStringLiteral("camera"), &L10n::templateCameraOnlyName},
        {QStringLiteral("cardname"), &L10n::templateCardNameName},
        {QStringLiteral("projectonly"), &L10n::templateProjectOnlyName},
        {QStringLiteral("dateonly"), &L10n::templateDateOnlyName},
        {QStringLiteral("lto-project-date"), &L10n::templateLTOProjectDateName},
        {QStringLiteral("lto-project-date-camera"), &L10n::templateLTOProjectDateCameraName},
        {QStringLiteral("lto-camera-date"), &L10n::templateLTOCameraDateName},
    };
    // Reached when find() has no template for the key. The table holds functions and not texts: it
    // is built once, yet the name comes in the language in use at the call.
    for (const auto& entry : builtIn)
        if (entry.first == key) return entry.second();
    // An unknown key is shown as it is, so that the label does not stay blank.
    return key;
}

// `folders` keeps the order in which folders first appear, which the hash does not. Cards A and C
// going to X and B to Y give "X (A, C) · Y (B)", with each folder under its display name. When all
// go to one folder, its name stands alone.
QString idleDestinationText(const QList<QPair<QString, QString>>& cardTargets) {
    QStringList folders;
    QHash<QString, QStringList> cardsOf;
    for (const auto& [card, folder] : cardTargets) {
        if (!cardsOf.contains(folder)) folders << folder;
        cardsOf[folder] << card;
    }
    if (folders.size() <= 1) return folders.isEmpty() ? QString() : FolderDisplayName::of(folders.first());
    QStringList parts;
    for (const QString& folder : folders)
        parts << FolderDisplayName::of(folder) + QStringLiteral(" (") + cardsOf.value(folder).join(QStringLiteral(", ")) +
                     QLatin1Char(')');
    return parts.join(QStringLiteral(" · "));
}

// A card without an entry and one with a blank remark both give nullopt, so a returned remark is
// never empty.
std::optional<QString> remarkFor(const QHash<QUuid, QString>& cardNames, const QUuid& id) {
    const auto it = cardNames.constFind(id);
    if (it == cardNames.constEnd()) return std::nullopt;
    const QString remark = TextUtil::trimSpacesAndTabs(*it);
    if (remark.isEmpty()) return std::nullopt;
    return remark;
}

// With one side empty a "-" stands in its place, so the reader sees which of the two is set.
std::optional<QString> prefixSuffixLine(const QString& prefix, const QString& suffix) {
    if (prefix.isEmpty() && suffix.isEmpty()) return std::nullopt;
    return L10n::contentPrefixSuffix() + (prefix.isEmpty() ? QStringLiteral("-") : prefix) + L10n::contentSeparator() +
           (suffix.isEmpty() ? QStringLiteral("-") : suffix);
}

// Allows 60 ms a character within limits: 10 characters give 600 and are raised to 1500, 50 give
// 3000, and 200 give 12000 and are held at 6000.
int toastDurationMs(const QString& text) { return std::clamp(int(text.size()) * 60, 1500, 6000); }

// Each path counts for one volume at most, and two paths on the same volume give its id once. A
// path under no listed volume adds nothing.
QSet<QUuid> volumesHolding(const QStringList& paths, const QList<VolumeInfo>& volumes) {
    QSet<QUuid> holding;
    for (const QString& path : paths) {
        const VolumeInfo* nearest = nullptr;
        for (const VolumeInfo& volume : volumes) {
            // Both sides are cleaned, so a trailing slash or a ".." does not spoil the comparison.
            // A volume with an empty url is passed over.
            if (volume.url.isEmpty() || !MountTable::isAtOrBelow(QDir::cleanPath(path), QDir::cleanPath(volume.url)))
                continue;
            // Mounts nest, so the longest url wins: with volumes at "/" and "/media/card", the
            // path "/media/card/clips" belongs to the second only.
            if (!nearest || volume.url.size() > nearest->url.size()) nearest = &volume;
        }
        if (nearest) holding.insert(nearest->id);
    }
    return holding;
}

}  // namespace WindowLogic
