// The batch start: space check, engine call and the outcome.
#include "app/BatchSpaceCheck.h"
#include "app/CompletionOverlay.h"
#include "app/ContentView.h"

#include "app/WindowLogic.h"
#include "engine/DestinationChecks.h"
#include "engine/DestinationOnCard.h"
#include "engine/DestinationPlace.h"
#include "engine/FileCopier.h"
#include "engine/FilePlacement.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/VolumeScanner.h"
#include "model/FolderDisplayName.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/DestinationDrive.h"
#include "platform/MountTable.h"
#include "platform/OffThread.h"
#include "platform/TimedCheck.h"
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
    check.cancel = std::make_shared<std::atomic<bool>>(false);
    check.roomProgress = std::make_shared<std::atomic<qint64>>(0);
    check.sources = sources;
    check.defaultDest = defaultDest;
    check.chosenDestination = m_state.destinationURL();
    check.backup = m_state.backupURL();
    check.answers.hasBackup = m_state.backupURL().has_value();
    check.countedBytes = bytesToWrite(sources, defaultDest);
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
    // A look at the room still under way stops at its next file.
    if (m_spaceCheck && m_spaceCheck->cancel) *m_spaceCheck->cancel = true;
    m_spaceCheck.reset();
    m_state.m_isCheckingSpace = false;
}

void ContentView::askCapacity(int serial, SpaceFolder folder, const QString& path) {
    const CapacityProbe probe = m_capacityProbe ? m_capacityProbe : CapacityProbe(&BatchSpaceCheck::availableCapacity);
    // A folder reached through a link into a card lies on the card, whatever
    // the mount table says of its path: it is refused as on the card, not
    // weighed against the card's free space.
    QList<VolumeInfo> cards;
    if (m_spaceCheck) cards = m_spaceCheck->sources;
    struct Answer {
        std::optional<qint64> available;
        std::optional<QString> onCard;  // the card's name
        QString shown;                  // the folder, with where a link on its way leads
    };
    OffThread::run<Answer>(
        [probe, path, cards] {
            Answer answer;
            for (const VolumeInfo& card : cards)
                if (DestinationOnCard::isOnCard(path, QString(), card.url))
                    return Answer{std::nullopt, card.shownName(), DestinationPlace::shownAsOpened(path)};
            answer.available = probe(path);
            return answer;
        },
        this, [this, serial, folder, path](const Answer& answer) {
            if (answer.onCard) return refuseFolderOnCard(serial, folder, path, answer.shown, *answer.onCard);
            noteSpaceAnswer(serial, folder, answer.available);
        });
}

void ContentView::refuseFolderOnCard(int serial, SpaceFolder folder, const QString& path, const QString& shown,
                                     const QString& card) {
    if (!m_spaceCheck || m_spaceCheck->serial != serial) return;
    endSpaceCheck();
    refuseBeforeCopy(card, path,
                     folder == SpaceFolder::destination ? OutcomeTexts::destinationOnCard(shown)
                                                        : OutcomeTexts::backupRefused(OutcomeTexts::backupOnCard(shown)),
                     QStringLiteral("⚠ On the card being copied"));
    m_state.publish();
}

void ContentView::refuseBeforeCopy(const QString& cards, const QString& folder, const QString& reason,
                                   const QString& logLine) {
    // Named as the engine names a card's failure, so a refusal reads the
    // same whoever made it; the log keeps it beside the engine's own lines,
    // the folder named as the user knows it (a share by share and server).
    const QString text = cards + QStringLiteral(": ") + reason;
    Console::line(QStringLiteral("🟠 [UI] Refused before the copy: ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    const QString heading = reason.section(QLatin1Char('\n'), 0, 0);
    FileCopier::appendLog(logLine + QStringLiteral(" — ") + cards + QStringLiteral(" → ") +
                          FolderDisplayName::ofPath(folder) + QStringLiteral(": ") + heading);
    setCopyErrorMessage(text);
}

void ContentView::noteSpaceAnswer(int serial, SpaceFolder folder, std::optional<qint64> available) {
    // An answer for a check that ended (the user moved on, or it timed out) is dropped.
    if (!m_spaceCheck || m_spaceCheck->serial != serial) return;
    if (folder == SpaceFolder::destination)
        m_spaceCheck->answers.destination = available;
    else
        m_spaceCheck->answers.backup = available;
    if (m_spaceCheck->answers.complete()) lookAtRoom(serial);
}

namespace {

// The mount table and drive roots the window judges drives by: its volume
// scanner's, as the destination pane's; the system's without one.
struct DriveLayout {
    QString mountInfoPath = QString::fromLatin1(MountTable::kDefaultPath);
    DriveRoots roots = DriveRoots::system();
};
DriveLayout driveLayoutOf(VolumeSource* volumes) {
    DriveLayout layout;
    if (auto* scanner = volumes ? qobject_cast<VolumeScanner*>(volumes->scannerObject()) : nullptr) {
        layout.mountInfoPath = scanner->options().mountInfoPath;
        layout.roots = scanner->options().driveRoots();
    }
    return layout;
}

}  // namespace

QList<QUuid> ContentView::selectedCardIds() const {
    QList<QUuid> ids;
    for (const VolumeInfo& source : selectedSources()) ids.append(source.id);
    return ids;
}

void ContentView::checkPlaceThenConfirm() {
    const QList<VolumeInfo> sources = selectedSources();
    const std::optional<QString> destination = m_state.destinationURL();
    if (sources.isEmpty() || !destination) return openPreCopyConfirm();
    // A start while an earlier one waits asks again: the earlier answer is
    // for a press the user made before.
    PlaceCheck check;
    check.serial = ++m_placeCheckSerial;
    check.cards = selectedCardIds();
    check.destination = destination;
    check.backup = m_state.backupURL();
    m_placeCheck = check;

    const QList<CopyRequest> requests = FilePlacement::cardRequests(batchRequest(sources, *destination));
    const DriveLayout layout = driveLayoutOf(m_volumes.get());
    const PlaceRule rule = m_placeRule ? m_placeRule : PlaceRule([layout](const QList<CopyRequest>& asked) {
        return DestinationPlace::firstRefused(asked, MountTable::read(layout.mountInfoPath), layout.roots);
    });
    QStringList key{QStringLiteral("place")};
    for (const CopyRequest& request : requests) key << request.source.url << request.destination;
    key << check.backup.value_or(QString());
    const int limitMs = m_placeCheckTimeLimitMs;
    // The rules read the mount table and stat each folder: on a share that
    // has dropped that hangs, so a worker waits for them, never the window.
    // One check per set of folders runs at a time, however often Start is
    // pressed while a share hangs.
    OffThread::run<PlaceLook>(
        [requests, rule, key = key.join(QLatin1Char('\n')), limitMs] {
            const std::optional<PlaceLook> look = TimedCheck::run<PlaceLook>(
                key, [requests, rule]() -> std::optional<PlaceLook> { return PlaceLook{true, rule(requests)}; },
                limitMs);
            return look.value_or(PlaceLook{});
        },
        this, [this, serial = check.serial](const PlaceLook& look) { notePlaceLook(serial, look); });
}

void ContentView::notePlaceLook(int serial, const PlaceLook& look) {
    if (!m_placeCheck || m_placeCheck->serial != serial) return;
    const PlaceCheck check = *m_placeCheck;
    m_placeCheck.reset();
    // The batch asked about is no longer the one on screen, or a copy began:
    // the answer is for nothing the user asks for now.
    if (check.cards != selectedCardIds() || check.destination != m_state.destinationURL() ||
        check.backup != m_state.backupURL() || !canStartCopy())
        return;
    if (!look.answered) {
        Console::line(QStringLiteral("🟠 [UI] The folders did not answer in time; the check before the copy asks again"));
        return openPreCopyConfirm();
    }
    if (!look.refusal) return openPreCopyConfirm();
    refuseBeforeCopy(look.refusal->card, look.refusal->folder, look.refusal->text,
                     QStringLiteral("⚠ Refused before the copy"));
    m_state.publish();
}

void ContentView::dropPlaceCheck(const QString& why) {
    if (!m_placeCheck) return;
    m_placeCheck.reset();
    Console::line(QStringLiteral("🟠 [UI] Place check dropped: ") + why);
}

void ContentView::lookAtRoom(int serial) {
    // Each folder is weighed by what the engine's own room rule says its
    // copies still need: the resume record at the destination, the files
    // and part files already at each folder (a backup holding most of the
    // card needs room only for the rest). The rule lists the card and looks
    // at the folders: a worker does it, within the check's time limit.
    const SpaceCheck& check = *m_spaceCheck;
    QList<CopyRequest> requests = FilePlacement::cardRequests(batchRequest(check.sources, check.defaultDest));
    const CapacityProbe probe = m_capacityProbe ? m_capacityProbe : CapacityProbe(&BatchSpaceCheck::availableCapacity);
    const QString defaultDest = check.defaultDest;
    const std::optional<qint64> destinationAvailable = check.answers.destination.value_or(std::nullopt);
    const std::optional<qint64> backupAvailable = check.answers.backup.value_or(std::nullopt);
    const QList<qint64> counted = check.countedBytes;
    const std::shared_ptr<std::atomic<bool>> cancel = check.cancel;
    const std::shared_ptr<std::atomic<qint64>> progress = check.roomProgress;
    // Never the engine itself: the window and its engine may be gone by the
    // time a folder answers.
    const std::shared_ptr<EngineCallGate> engine = m_engineGate;
    const DriveLayout layout = driveLayoutOf(m_volumes.get());
    OffThread::run<RoomLook>(
        [=] {
            // A drive mounted over a folder since the sheet opened, or
            // swapped at its mount point, is refused as such, never weighed
            // for its room.
            if (auto refusal =
                    DestinationPlace::firstRefused(requests, MountTable::read(layout.mountInfoPath), layout.roots))
                return RoomLook{refusal, {}};
            QList<BatchSpaceCheck::Folder> folders;
            auto folderAt = [&](const QString& path, bool backup, std::optional<qint64> known) -> qsizetype {
                for (qsizetype i = 0; i < folders.size(); ++i)
                    if (folders[i].backup == backup && folders[i].path == path) return i;
                BatchSpaceCheck::Folder folder;
                folder.backup = backup;
                folder.path = path;
                const DestinationChecks::SpaceFigures figures = DestinationChecks::probeSpace(path);
                folder.device = figures.device;
                folder.total = figures.total;
                folder.inBytes = !figures.isLocal.value_or(false) || !figures.allocationUnit;
                folder.available = known ? known : probe(path);
                folders.append(folder);
                return folders.size() - 1;
            };
            auto fitsIn = [](std::optional<qint64> available) {
                return [available](qint64 bytes) {
                    return !available || *available <= 0 || *available >= DestinationChecks::spaceNeeded(bytes);
                };
            };
            for (qsizetype i = 0; i < requests.size() && !*cancel; ++i) {
                const CopyRequest& request = requests[i];
                const bool defaultFolder = request.destination == defaultDest;
                const qsizetype destination =
                    folderAt(request.destination, false, defaultFolder ? destinationAvailable : std::nullopt);
                const bool hasBackup = request.backupURL && !request.backupURL->isEmpty();
                const qsizetype backup = hasBackup ? folderAt(*request.backupURL, true, backupAvailable) : -1;
                const auto asked = engine->withEngine([&](CopyEngineBridge& bridge) {
                    return bridge.roomStillNeeded(request, fitsIn(folders[destination].available),
                                                  fitsIn(hasBackup ? folders[backup].available : std::nullopt),
                                                  *cancel, progress.get());
                });
                // The window closed while a folder was asked: nobody waits for the answer.
                if (!asked) return RoomLook{};
                const std::optional<CopyEngineBridge::CardRoom> room = *asked;
                // An engine that cannot tell: the card's bytes, as the sheet counted them.
                const qint64 fallback = counted.value(i);
                folders[destination].cards << request.source.shownName();
                folders[destination].copies << (room ? room->destination : fallback);
                if (hasBackup) {
                    folders[backup].cards << request.source.shownName();
                    folders[backup].copies << (room ? room->backup.value_or(fallback) : fallback);
                }
            }
            // A drive pulled while its room was weighed leaves its mount
            // point as a folder of the disk beneath, whose free space the
            // figures may be: it is named as gone, never as full.
            if (auto refusal =
                    DestinationPlace::firstRefused(requests, MountTable::read(layout.mountInfoPath), layout.roots))
                return RoomLook{refusal, {}};
            return RoomLook{std::nullopt, folders};
        },
        this, [this, serial](const RoomLook& look) { noteRoom(serial, look); });
}

void ContentView::noteRoom(int serial, const RoomLook& look) {
    if (!m_spaceCheck || m_spaceCheck->serial != serial) return;
    const SpaceCheck check = *m_spaceCheck;
    endSpaceCheck();
    if (!stillAsksFor(check)) {
        // A card went away while the check waited: the answer is for a
        // batch nobody asks for any more.
        Console::line(QStringLiteral("🟠 [UI] Space check answer dropped: the destination or the cards changed"));
        m_state.publish();
        return;
    }
    if (look.place) {
        refuseBeforeCopy(look.place->card, look.place->folder, look.place->text,
                         QStringLiteral("⚠ Refused before the copy"));
        m_state.publish();
        return;
    }
    if (const std::optional<BatchSpaceCheck::Shortfall> shortfall = BatchSpaceCheck::firstShortfall(look.folders)) {
        const BatchSpaceCheck::Folder& folder = shortfall->folder;
        const QString need = ByteFormatter::format(shortfall->need);
        const QString available = ByteFormatter::format(shortfall->available);
        const QString writes = folder.inBytes ? OutcomeTexts::countedInBytes(ByteFormatter::format(shortfall->writes))
                                              : ByteFormatter::format(shortfall->writes);
        const QString reason = folder.backup ? OutcomeTexts::backupLacksRoom(folder.path, need, available, writes)
                                             : OutcomeTexts::destinationLacksRoom(folder.path, need, available, writes);
        const QString total =
            folder.total && *folder.total > 0 ? ByteFormatter::format(*folder.total) : QStringLiteral("?");
        refuseBeforeCopy(folder.cards.join(QStringLiteral(", ")), folder.path, reason,
                         QStringLiteral("⚠ Space insufficient: need %1, available %2/%3").arg(need, available, total));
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
    // Both folders told their free space, and the look at what stands there
    // is reading on: it gets as long again from now.
    if (m_spaceCheck->answers.complete() && m_spaceCheck->roomProgress) {
        const qint64 progress = m_spaceCheck->roomProgress->load();
        if (progress != m_spaceCheck->roomProgressSeen) {
            m_spaceCheck->roomProgressSeen = progress;
            QTimer::singleShot(m_spaceCheckTimeLimitMs, this, [this, serial] { spaceCheckTimedOut(serial); });
            return;
        }
    }
    const SpaceCheck check = *m_spaceCheck;
    endSpaceCheck();
    Console::line(QStringLiteral("🟠 [UI] Space check gave no answer within %1 ms").arg(m_spaceCheckTimeLimitMs));
    m_state.publish();
    showSpaceTimeoutAlert(check);
}

void ContentView::showSpaceTimeoutAlert(const SpaceCheck& check) {
    const bool destinationSilent = !check.answers.destination;
    const bool backupSilent = check.answers.hasBackup && !check.answers.backup;
    // The alert offers another folder for the one its text names: the
    // backup only when the backup alone kept silent. Both folders answered
    // (the look at what stands there ran out of time), the text names the
    // destination, and so does the offer.
    const bool aboutBackup = backupSilent && !destinationSilent;
    const int seconds = std::max(1, (m_spaceCheckTimeLimitMs + 999) / 1000);
    if (m_spaceTimeoutAlert) m_spaceTimeoutAlert->close();
    auto* alert = new QMessageBox(QMessageBox::Warning, L10n::contentSpaceCheckTimedOutTitle(),
                                  L10n::contentSpaceCheckTimedOut(destinationSilent, backupSilent, seconds),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("spaceCheckTimeoutAlert"));
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(L10n::contentStartAnywayWarning());
    QPushButton* choose = alert->addButton(aboutBackup ? L10n::contentChooseAnotherBackup()
                                                       : L10n::contentChooseAnotherDestination(),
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
    connect(choose, &QPushButton::clicked, this, [this, aboutBackup] {
        if (aboutBackup)
            revealBackupFolderPicker();
        else
            revealDestinationFolderPicker();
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
    m_state.m_cardsInCopy.clear();
    QStringList written;
    for (const VolumeInfo& source : sources) {
        m_state.m_cardsInCopy.insert(source.id);
        written << m_state.batchCardDestinations().value(source.id, defaultDest);
    }
    if (m_state.backupURL()) written << *m_state.backupURL();
    m_state.m_volumesInCopy = m_state.m_cardsInCopy + WindowLogic::volumesHolding(written, m_volumes->volumes());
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
    if (outcome.completedJob) {
        m_state.m_completedJob = outcome.completedJob;
        m_state.m_completedVolumeURL = outcome.completedJob->sourceVolume().url;
        m_state.m_showCompletionAlert = true;
        // The card sums up every job of the batch, not only the first: a
        // failed card beside completed ones is on it with its failure.
        m_overlay->showFor(jobs, m_state.completedVolumeURL());
        layoutOverlays();
    }
    if (outcome.errorMessage) {
        // Over the completion card, when some cards completed: closing the
        // alert leaves their completion, Clean and Eject on screen.
        Console::line(QStringLiteral("🔴 [UI] Batch copy failed: ") + outcome.failureLines.join(QStringLiteral("; ")));
        setCopyErrorMessage(outcome.errorMessage);
    } else if (outcome.completedJob) {
        // The completion card says it all.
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
    m_state.m_cardsInCopy.clear();
    m_state.m_volumesInCopy.clear();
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
