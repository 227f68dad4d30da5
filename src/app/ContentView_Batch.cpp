// The batch start: space check, engine call and the outcome.
#include "app/BatchSpaceCheck.h"
#include "app/CompletionOverlay.h"
#include "app/ContentView.h"

#include "app/WindowLogic.h"
#include "engine/DestinationOnCard.h"
#include "engine/FilePlacement.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/DestinationDrive.h"
#include "platform/OffThread.h"
#include "platform/TextUtil.h"
#include "views/destpicker/PlacementPlanCache.h"
#include "views/shared/FolderChooser.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

bool ContentView::startBatchCopy(const QString& defaultDest) {
    // One batch at a time, whichever way the start was asked for.
    if (m_state.isCopying() || isCheckingSpace()) return false;
    if (m_spaceTimeoutAlert) m_spaceTimeoutAlert->close();

    const QList<VolumeInfo> sources = selectedSources();
    Console::line(QStringLiteral("🟠 [UI] startBatchCopy triggered: %1 cards → %2").arg(sources.size()).arg(defaultDest));
    if (sources.isEmpty()) {
        // Never offered, but reachable: the cards left after the start was
        // asked for. Nothing starts, and the window says why.
        showToast(L10n::contentNoCardToCopy());
        return false;
    }

    // Reading a folder's free space can hang on a share that has dropped:
    // each folder is asked on a worker of its own while the window shows
    // that it is checking, and the wait ends after a time limit.
    SpaceCheck check;
    check.serial = ++m_spaceCheckSerial;
    check.sources = sources;
    check.defaultDest = defaultDest;
    check.chosenDestination = m_state.destinationURL();
    check.backup = m_state.backupURL();
    check.answers.hasBackup = m_state.backupURL().has_value();
    const QList<qint64> cardBytes = bytesToWrite(sources, defaultDest);
    check.need = BatchSpaceCheck::need(cardBytes);
    for (const qint64 bytes : cardBytes) check.cardBytes += std::max<qint64>(0, bytes);
    beginSpaceCheck(check);
    const int serial = check.serial;
    QTimer::singleShot(m_spaceCheckTimeLimitMs, this, [this, serial] { spaceCheckTimedOut(serial); });
    m_state.publish();
    askCapacity(serial, SpaceFolder::destination, defaultDest);
    if (check.backup) askCapacity(serial, SpaceFolder::backup, *check.backup);
    return true;
}

void ContentView::beginSpaceCheck(const SpaceCheck& check) {
    m_spaceCheck = check;
    m_state.m_isCheckingSpace = true;
}

void ContentView::endSpaceCheck() {
    m_spaceCheck.reset();
    m_state.m_isCheckingSpace = false;
}

void ContentView::askCapacity(int serial, SpaceFolder folder, const QString& path) {
    const CapacityProbe probe = m_capacityProbe ? m_capacityProbe : CapacityProbe(&BatchSpaceCheck::availableCapacity);
    // A backup folder on the destination's drive shares its free space.
    const QString destination = m_spaceCheck ? m_spaceCheck->defaultDest : QString();
    const bool backup = folder == SpaceFolder::backup;
    // A folder reached through a link into a card lies on the card, whatever
    // the mount table says of its path: it is refused as on the card, not
    // weighed against the card's free space.
    QStringList cards;
    if (m_spaceCheck)
        for (const VolumeInfo& source : std::as_const(m_spaceCheck->sources)) cards << source.url;
    struct Answer {
        std::optional<qint64> available;
        bool sharesDestinationDrive = false;
        bool onCard = false;
    };
    OffThread::run<Answer>(
        [probe, path, destination, backup, cards] {
            Answer answer;
            answer.onCard = std::any_of(cards.cbegin(), cards.cend(), [&](const QString& card) {
                return DestinationOnCard::isOnCard(path, QString(), card);
            });
            if (answer.onCard) return answer;
            answer.available = probe(path);
            answer.sharesDestinationDrive = backup && BatchSpaceCheck::shareOneDrive(destination, path);
            return answer;
        },
        this, [this, serial, folder, path](const Answer& answer) {
            if (answer.onCard) return refuseFolderOnCard(serial, folder, path);
            if (answer.sharesDestinationDrive && m_spaceCheck && m_spaceCheck->serial == serial)
                m_spaceCheck->answers.backupNeed = m_spaceCheck->need + m_spaceCheck->cardBytes;
            noteSpaceAnswer(serial, folder, answer.available);
        });
}

void ContentView::refuseFolderOnCard(int serial, SpaceFolder folder, const QString& path) {
    if (!m_spaceCheck || m_spaceCheck->serial != serial) return;
    endSpaceCheck();
    Console::line(QStringLiteral("🟠 [UI] Refused before the copy: the folder lies on a card being copied: ") + path);
    setCopyErrorMessage(folder == SpaceFolder::destination ? OutcomeTexts::destinationOnCard(path)
                                                           : OutcomeTexts::backupOnCard(path));
    m_state.publish();
}

void ContentView::noteSpaceAnswer(int serial, SpaceFolder folder, std::optional<qint64> available) {
    // An answer for a check that ended (the user moved on, or it timed out) is dropped.
    if (!m_spaceCheck || m_spaceCheck->serial != serial) return;
    if (folder == SpaceFolder::destination)
        m_spaceCheck->answers.destination = available;
    else
        m_spaceCheck->answers.backup = available;

    const std::optional<BatchSpaceCheck::Result> space =
        BatchSpaceCheck::decide(m_spaceCheck->need, m_spaceCheck->answers);
    if (!space) return;
    const SpaceCheck check = *m_spaceCheck;
    endSpaceCheck();
    if (!stillAsksFor(check)) {
        // A card went away while the check waited: the answer is for a
        // batch nobody asks for any more.
        Console::line(QStringLiteral("🟠 [UI] Space check answer dropped: the destination or the cards changed"));
        m_state.publish();
        return;
    }
    if (space->verdict == BatchSpaceCheck::Verdict::destinationShort) {
        setCopyErrorMessage(L10n::contentDestSpaceInsufficientDetail(ByteFormatter::format(space->need),
                                                                    ByteFormatter::format(space->available)));
        m_state.publish();
        return;
    }
    if (space->verdict == BatchSpaceCheck::Verdict::backupShort) {
        setCopyErrorMessage(L10n::contentBackupSpaceInsufficientDetail(ByteFormatter::format(space->need),
                                                                      ByteFormatter::format(space->available)));
        m_state.publish();
        return;
    }
    launchBatch(check.sources, check.defaultDest);
}

QList<qint64> ContentView::bytesToWrite(const QList<VolumeInfo>& sources, const QString& defaultDest) const {
    // The sheet had each card listed: its count is what the copy writes,
    // filters included. A card not listed yet is taken at its bytes in use.
    QHash<QUuid, qint64> counted;
    for (const CopyRequest& request : FilePlacement::cardRequests(batchRequest(sources, defaultDest))) {
        const std::optional<PlacementPlan> plan = PlacementPlanCache::shared().planFor(request);
        if (plan && plan->readable) counted.insert(request.source.id, plan->bytesStillToWrite);
    }
    QList<qint64> bytes;
    for (const VolumeInfo& source : sources) {
        const auto found = counted.constFind(source.id);
        bytes.append(BatchSpaceCheck::bytesToWrite(
            source, found == counted.cend() ? std::nullopt : std::optional<qint64>(*found)));
    }
    return bytes;
}

bool ContentView::stillAsksFor(const SpaceCheck& check) const {
    QList<QUuid> checkedIds;
    for (const VolumeInfo& source : check.sources) checkedIds.append(source.id);
    QList<QUuid> currentIds;
    for (const VolumeInfo& source : selectedSources()) currentIds.append(source.id);
    return m_state.destinationURL() == check.chosenDestination && m_state.backupURL() == check.backup &&
           checkedIds == currentIds;
}

void ContentView::abandonSpaceCheck(const QString& why) {
    if (!m_spaceCheck) return;
    // The answer, whenever it comes, is for a batch nobody asks for any
    // more; a new start need not wait for it.
    endSpaceCheck();
    Console::line(QStringLiteral("🟠 [UI] Space check abandoned: ") + why);
    m_state.publish();
}

void ContentView::spaceCheckTimedOut(int serial) {
    if (!m_spaceCheck || m_spaceCheck->serial != serial) return;
    const SpaceCheck check = *m_spaceCheck;
    endSpaceCheck();
    Console::line(QStringLiteral("🟠 [UI] Space check gave no answer within %1 ms").arg(m_spaceCheckTimeLimitMs));
    m_state.publish();
    showSpaceTimeoutAlert(check);
}

void ContentView::showSpaceTimeoutAlert(const SpaceCheck& check) {
    const bool destinationSilent = !check.answers.destination;
    const bool backupSilent = check.answers.hasBackup && !check.answers.backup;
    const int seconds = std::max(1, (m_spaceCheckTimeLimitMs + 999) / 1000);
    if (m_spaceTimeoutAlert) m_spaceTimeoutAlert->close();
    auto* alert = new QMessageBox(QMessageBox::Warning, L10n::contentSpaceCheckTimedOutTitle(),
                                  L10n::contentSpaceCheckTimedOut(destinationSilent, backupSilent, seconds),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("spaceCheckTimeoutAlert"));
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(L10n::contentStartAnywayWarning());
    QPushButton* choose = alert->addButton(destinationSilent ? L10n::contentChooseAnotherDestination()
                                                             : L10n::contentChooseAnotherBackup(),
                                           QMessageBox::ActionRole);
    choose->setObjectName(QStringLiteral("chooseAnotherFolderButton"));
    QPushButton* start = alert->addButton(L10n::contentStartAnyway(), QMessageBox::DestructiveRole);
    start->setObjectName(QStringLiteral("startAnywayButton"));
    QPushButton* cancel = alert->addButton(L10n::cancel(), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelStartButton"));
    alert->setDefaultButton(choose);
    alert->setEscapeButton(cancel);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_spaceTimeoutAlert = alert;
    connect(choose, &QPushButton::clicked, this, [this, destinationSilent] {
        if (destinationSilent)
            revealDestinationFolderPicker();
        else
            revealBackupFolderPicker();
    });
    connect(start, &QPushButton::clicked, this, [this, check] {
        // Only the batch the user was warned about, and only when nothing
        // else started meanwhile.
        if (m_state.isCopying() || isCheckingSpace() || !stillAsksFor(check)) return;
        Console::line(QStringLiteral("🟠 [UI] Batch started without a space check: the user chose to start anyway"));
        launchBatch(check.sources, check.defaultDest);
    });
    alert->open();
}

void ContentView::revealDestinationFolderPicker() {
    FolderRequest request;
    request.objectName = QStringLiteral("destinationFolderDialog");
    request.prompt = L10n::destPickerSelectRootFolder();
    request.message = L10n::volPickerSelectCopyDestDir();
    // Never the folder that did not answer: listing it would hang the panel.
    request.startFolder = QDir::homePath();
    QPointer<ContentView> self(this);
    FolderChooser::shared().choose(this, request, [self](const std::optional<QString>& folder) {
        if (!self || !folder || folder->isEmpty()) return;
        const QString path = *folder;
        QTimer::singleShot(0, self, [self, path] {
            DestinationDrive::forgetChoice(path);
            self->m_state.setDestinationURL(path);
        });
    });
}

void ContentView::launchBatch(const QList<VolumeInfo>& sources, const QString& defaultDest) {

    m_state.m_isCopying = true;
    m_state.m_copyErrorMessage.reset();
    m_state.clearCancelOutcome();
    // The conflict rule is read now, the other options when the task runs.
    const ConflictResolution conflict = storedCopyOptions().conflictResolution;
    m_state.publish();

    // Like the start of a task: the names, remarks and per-card destinations
    // are read when it runs, on a later turn of the event loop.
    QTimer::singleShot(0, this, [this, sources, defaultDest, conflict] {
        BatchCopyRequest request = batchRequest(sources, defaultDest);
        request.shared.conflictResolution = conflict;
        m_engine->startBatchCopy(request);
    });
}

void ContentView::handleBatchFinished() {
    flushJobsProgress();
    if (!m_state.isCopying()) return;
    const QList<JobPtr> jobs = m_engine->batchJobs();
    const WindowLogic::BatchOutcome outcome = WindowLogic::batchOutcome(jobs, m_state.batchCardDestinations());
    if (outcome.errorMessage) {
        Console::line(QStringLiteral("🔴 [UI] Batch copy failed: ") + outcome.failureLines.join(QStringLiteral("; ")));
        setCopyErrorMessage(outcome.errorMessage);
    } else if (outcome.completedJob) {
        m_state.m_completedJob = outcome.completedJob;
        m_state.m_completedVolumeURL = outcome.completedJob->sourceVolume().url;
        m_state.m_showCompletionAlert = true;
        // The card sums up every job of the batch, not only the first.
        m_overlay->showFor(jobs, m_state.completedVolumeURL());
        layoutOverlays();
    } else if (const std::optional<QString> notice = WindowLogic::cancelNotice(jobs)) {
        // The progress goes away with the batch: what the cancel left stays
        // in the bottom bar until the user moves on, as a completed copy's
        // card does.
        m_state.m_cancelOutcome = notice;
        // A card that completed beside the cancelled one has no card of its
        // own: what it could not keep is said with the notice.
        m_state.m_cancelUnkeptLines = outcome.unkeptLines;
    }
    m_state.m_isCopying = false;
    m_state.m_batchCardDestinations = outcome.keptCardDestinations;
    // A choice to continue an earlier copy was for this start; an
    // interrupted run is offered again, with the folder now named as default.
    for (const JobPtr& job : jobs)
        if (job) m_state.m_batchResumeFolders.remove(job->sourceVolume().id);
    // The copies changed what stands at the destinations (an interrupted
    // run's record, a completed one's removed): the preview looks again.
    PlacementPlanCache::shared().forgetPlans();
    m_state.publish();
    refreshCardFigures(jobs);
}
