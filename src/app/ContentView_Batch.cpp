// The batch start: space check, engine call and the outcome.
#include "app/BatchSpaceCheck.h"
#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/WindowLogic.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/OffThread.h"
#include "platform/TextUtil.h"

#include <QTimer>

bool ContentView::startBatchCopy(const QString& defaultDest) {
    // One batch at a time, whichever way the start was asked for.
    if (m_isCopying || m_checkingSpace) return false;

    const QList<VolumeInfo> sources = selectedSources();
    Console::line(QStringLiteral("🟠 [UI] startBatchCopy triggered: %1 cards → %2").arg(sources.size()).arg(defaultDest));

    // Reading a folder's free space can hang on a share that has dropped:
    // it runs on a worker while the window shows that it is checking.
    m_checkingSpace = true;
    const int serial = ++m_spaceCheckSerial;
    const std::optional<QString> backup = m_backupURL;
    const std::optional<QString> chosenDestination = m_destinationURL;
    CapacityProbe probe = m_capacityProbe ? m_capacityProbe : CapacityProbe(&BatchSpaceCheck::availableCapacity);
    emit stateChanged();
    OffThread::run<SpaceAnswer>(
        [probe, defaultDest, backup] {
            SpaceAnswer answer;
            answer.destination = probe(defaultDest);
            if (backup) answer.backup = probe(*backup);
            return answer;
        },
        this,
        [this, serial, sources, defaultDest, chosenDestination, backup](const SpaceAnswer& answer) {
            continueAfterSpaceCheck(serial, sources, defaultDest, chosenDestination, backup, answer);
        });
    return true;
}

void ContentView::continueAfterSpaceCheck(int serial, const QList<VolumeInfo>& sources, const QString& defaultDest,
                                          const std::optional<QString>& chosenDestination,
                                          const std::optional<QString>& backup, const SpaceAnswer& answer) {
    if (serial != m_spaceCheckSerial || !m_checkingSpace) return;
    m_checkingSpace = false;
    QList<QUuid> checkedIds;
    for (const VolumeInfo& source : sources) checkedIds.append(source.id);
    QList<QUuid> currentIds;
    for (const VolumeInfo& source : selectedSources()) currentIds.append(source.id);
    if (m_destinationURL != chosenDestination || m_backupURL != backup || checkedIds != currentIds) {
        // The user moved on while the check waited: it answers for a batch
        // nobody asks for any more.
        Console::line(QStringLiteral("🟠 [UI] Space check answer dropped: the destination or the cards changed"));
        emit stateChanged();
        return;
    }
    QList<qint64> sizes;
    for (const VolumeInfo& source : sources) sizes.append(source.totalSize);
    const qint64 need = BatchSpaceCheck::need(sizes);
    const BatchSpaceCheck::Result space = BatchSpaceCheck::check(need, answer.destination, answer.backup);
    if (space.verdict == BatchSpaceCheck::Verdict::destinationShort) {
        setCopyErrorMessage(L10n::contentDestSpaceInsufficientDetail(ByteFormatter::format(space.need),
                                                                    ByteFormatter::format(space.available)));
        emit stateChanged();
        return;
    }
    if (space.verdict == BatchSpaceCheck::Verdict::backupShort) {
        setCopyErrorMessage(L10n::contentBackupSpaceInsufficientDetail(ByteFormatter::format(space.need),
                                                                      ByteFormatter::format(space.available)));
        emit stateChanged();
        return;
    }
    launchBatch(sources, defaultDest);
}

void ContentView::launchBatch(const QList<VolumeInfo>& sources, const QString& defaultDest) {
    m_isCopying = true;
    m_copyErrorMessage.reset();
    const ConflictResolution conflict =
        conflictResolutionFromRawValue(conflictResolutionRaw()).value_or(ConflictResolution::skip);
    m_runningSources = sources;
    emit stateChanged();

    // Like the start of a task: the names, remarks and per-card destinations
    // are read when it runs, on a later turn of the event loop.
    QTimer::singleShot(0, this, [this, sources, defaultDest, conflict] {
        BatchCopyRequest request;
        request.sources = sources;
        request.defaultDestination = defaultDest;
        request.cardDestinations = m_batchCardDestinations;
        request.verificationMode = currentVerificationMode();
        const QString project = TextUtil::trimSpacesAndTabs(m_folderNameOverride);
        for (const VolumeInfo& source : sources) {
            request.cardNames.insert(source.id, resolvedFolderName(source, std::nullopt));
            if (!project.isEmpty()) request.cardProjectNames.insert(source.id, project);
            if (const std::optional<QString> remark = WindowLogic::remarkFor(m_batchCardNames, source.id))
                request.cardCameraRemarks.insert(source.id, *remark);
        }
        request.mediaOnlyCopy = mediaOnlyCopy();
        request.todayOnly = todayOnly();
        request.keepParentDir = keepParentDir();
        request.backupURL = m_backupURL;
        request.conflictResolution = conflict;
        request.folderTemplateKey = folderTemplateKey();
        request.customFolderPattern = customFolderPattern();
        request.folderPrefix = folderPrefix();
        request.folderSuffix = folderSuffix();
        request.autoSplitMediaTypes = autoSplitMediaTypes();
        m_engine->startBatchCopy(request);
    });
}

void ContentView::handleBatchFinished() {
    flushJobsProgress();
    if (!m_isCopying) return;
    const QList<JobPtr> jobs = m_engine->batchJobs();
    const WindowLogic::BatchOutcome outcome = WindowLogic::batchOutcome(jobs, m_batchCardDestinations);
    if (outcome.errorMessage) {
        Console::line(QStringLiteral("🔴 [UI] Batch copy failed: ") + outcome.failureLines.join(QStringLiteral("; ")));
        setCopyErrorMessage(outcome.errorMessage);
    } else if (outcome.completedJob) {
        m_completedJob = outcome.completedJob;
        m_completedVolumeURL = outcome.completedJob->sourceVolume().url;
        m_showCompletionAlert = true;
        // The card sums up every job of the batch, not only the first.
        m_overlay->showFor(jobs, m_completedVolumeURL);
        layoutOverlays();
    }
    m_isCopying = false;
    m_batchCardDestinations = outcome.keptCardDestinations;
    m_runningSources.clear();
    emit stateChanged();
}
