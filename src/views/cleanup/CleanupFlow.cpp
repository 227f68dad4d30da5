#include "views/cleanup/CleanupFlow.h"

#include "platform/HeapRelease.h"

#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "engine/CleanupScan.h"
#include "model/CardKey.h"
#include "platform/MountTable.h"
#include "platform/OwnedThreads.h"
#include "platform/ReleaseOnWorker.h"
#include "platform/VolumeLister.h"
#include "views/cleanup/CardMarkerCache.h"
#include "views/cleanup/CleanupSelection.h"
#include "views/cleanup/CleanupTexts.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

CleanupOutcome chooseCleanupOutcome(int deletedFiles, int deletedEmptyDirs, int deletedTrash, bool hasError,
                                    bool runWasCancelled, bool leftOnlyWhatItKept) {
    if (deletedFiles > 0 || deletedEmptyDirs > 0 || deletedTrash > 0) return CleanupOutcome::deleted;
    if (leftOnlyWhatItKept && !runWasCancelled) return CleanupOutcome::kept;
    if (hasError || !runWasCancelled) return CleanupOutcome::failed;
    return CleanupOutcome::cancelled;
}

CleanupFlow::CleanupFlow(CleanupService* service, CardMarkerCache* markers, ReportSource reports, QObject* parent)
    : QObject(parent), m_service(service), m_markers(markers), m_reports(std::move(reports)) {
    connect(service, &CleanupService::scanFinished, this, &CleanupFlow::onScanFinished);
    connect(service, &CleanupService::deletionFinished, this, &CleanupFlow::onDeletionFinished);
    // A card's proof rests on its scanned files, its marker and the reports.
    connect(service, &CleanupService::scanFinished, this, &CleanupFlow::forgetProofs);
    connect(service, &CleanupService::deletionFinished, this, &CleanupFlow::forgetProofs);
    if (markers) connect(markers, &CardMarkerCache::changed, this, &CleanupFlow::markersChanged);
}

CleanupFlow::~CleanupFlow() {
    // The threads are waited for as the members go: a proof under way stops first.
    if (m_volumeFilesStop) m_volumeFilesStop->store(true);
}

namespace {

// A folder by its card and path: the same folder in a scan again of the card.
QString folderKey(const CardCleanupData& card, const CleanupFolderItem& folder) {
    return card.volume.url + QLatin1Char('\n') + folder.relativePath;
}

QString emptyKey(const CardCleanupData& card, const EmptyFolderItem& empty) {
    return card.volume.url + QLatin1Char('\n') + empty.relativePath;
}

}  // namespace

// MARK: - Derived

QList<CardCleanupData> CleanupFlow::scannedCards() const {
    QList<CardCleanupData> cards;
    if (!m_service) return cards;
    for (const CardCleanupData& card : m_service->cardDataList())
        if (card.scanStatus == ScanStatus::done) cards << card;
    return cards;
}

QString CleanupFlow::confirmPhrase() const { return CleanupGates::confirmPhrase(scannedCards()); }

bool CleanupFlow::deleteGateOpen() const {
    return CleanupGates::deleteGateOpen(m_riskAcknowledged, m_confirmText, confirmPhrase());
}

bool CleanupFlow::folderStepCanDelete() const {
    // Ticked files that will all stay are nothing to delete.
    return m_service && (chosenFiles().goingFiles > 0 || m_service->selectedEmptyCount() > 0 || m_service->anyTrash());
}

CleanupGates::VerificationStatus CleanupFlow::verificationStatus() const {
    return CleanupGates::copyVerificationStatus(scannedCards(),
                                                [this](const CardCleanupData& card) { return cardProof(card); });
}

CopyProofLevel CleanupFlow::volumeProofLevel(const VolumeInfo& volume) const {
    const std::optional<CardMarker> marker = m_markers ? m_markers->marker(volume.url) : std::nullopt;
    return CardCopyProofs::levelOf(volume.name, marker, reports());
}

bool CleanupFlow::isVolumeVerified(const VolumeInfo& volume) const {
    return volumeProofLevel(volume) == CopyProofLevel::contentVerified;
}

std::optional<CleanupFlow::VolumeFiles> CleanupFlow::volumeFiles(const VolumeInfo& volume, qint64 filesKey,
                                                                  bool* current) {
    VolumeFilesState& known = m_volumeFiles;
    if (known.url != volume.url) known = {volume.url, -1, -1, -1, std::nullopt, known.request, false, std::nullopt};
    const std::optional<CardMarker> marker = m_markers ? m_markers->marker(volume.url) : std::nullopt;
    const bool sameMarker = marker.has_value() == known.marker.has_value() && (!marker || marker->fields == known.marker->fields);
    const bool asked =
        known.epoch == m_proofsEpoch && known.filesKey == filesKey && known.look == m_volumeLook && sameMarker;
    if (current) *current = asked && !known.pending;
    if (asked) return known.files;
    // A walk and proof still under way for an older state of the card stops:
    // only the last one asked for is read.
    stopVolumeFiles();
    // What was last worked out stays readable while the card is looked at again.
    known.epoch = m_proofsEpoch;
    known.filesKey = filesKey;
    known.look = m_volumeLook;
    known.marker = marker;
    known.pending = true;
    const int request = ++known.request;
    auto superseded = std::make_shared<std::atomic<bool>>(false);
    m_volumeFilesStop = superseded;
    ProofInput input{QUuid(), volume.name, {}, std::nullopt, volume.url, {}};
    runWork<VolumeFiles>(
        [input, url = volume.url, reports = reports(), superseded](const std::atomic<bool>& stop) mutable {
            VolumeFiles files;
            if (stop || *superseded) return files;
            // The marker as the card holds it now, as every scan reads it:
            // the one last read may be from before the copy wrote it.
            input.marker = CardMarker::readFromCard(url);
            for (CleanupScan::ScannedFolder& folder : CleanupScan::walkCard(url).mediaFolders) {
                files.images += folder.stats.images;
                files.videos += folder.stats.videos;
                files.audios += folder.stats.audios;
                files.totalSize += folder.stats.totalSize;
                input.folders << CardCopyProofs::ScannedMediaFolder{QUuid::createUuid(), folder.relativePath,
                                                                    std::move(folder.files)};
            }
            if (stop || *superseded) return files;
            files.proof = prove(input, reports, *superseded);
            return files;
        },
        [this, request](VolumeFiles& files) {
            VolumeFilesState& state = m_volumeFiles;
            // Worked out for a card, marker, history or look since replaced:
            // the read that replaced it has asked again.
            if (state.request != request) return;
            state.pending = false;
            // The proof replaced holds a record of every file: freed on a pool thread.
            releaseOnWorker(std::exchange(state.files, std::move(files)));
            emit changed();
        });
    return known.files;
}

void CleanupFlow::lookAtVolumeAgain() {
    ++m_volumeLook;
    emit changed();
}

CleanupFlow::ProofInput CleanupFlow::proofInputOf(const CardCleanupData& card) const {
    ProofInput input{card.id, card.volume.name, {}, std::nullopt, card.volume.url, {}};
    // Without the scan's own list of a folder's files nothing in it is proven.
    if (const CleanupService::CardSource* source = m_service ? m_service->cardSource(card.id) : nullptr) {
        for (const CleanupFolderItem& folder : card.folders)
            input.folders << CardCopyProofs::ScannedMediaFolder{folder.id, folder.relativePath,
                                                                source->folders.value(folder.id).files};
    }
    input.marker = m_markers ? m_markers->marker(card.volume.url) : std::nullopt;
    input.found = m_foundByDeletion.value(card.volume.url);
    return input;
}

void CleanupFlow::rememberWhatTheDeletionFound() {
    if (!m_service) return;
    QHash<QUuid, QString> roots;
    for (const CardCleanupData& card : m_service->cardDataList()) roots.insert(card.id, card.volume.url);
    for (const CleanupStayedItem& item : m_service->stayedItems())
        if (item.gap && FileGaps::foundInBytes(*item.gap) && roots.contains(item.cardID))
            m_foundByDeletion[roots.value(item.cardID)].insert(item.relativePath, *item.gap);
}

CardCopyProof CleanupFlow::prove(const ProofInput& input, const QList<CopyReport>& reports,
                                 const std::atomic<bool>& stop, ProofProgress* progress) {
    return CardCopyProofs::prove(input.cardName, input.folders, input.marker, reports, {}, {}, progress, input.cardRoot,
                                 &stop, input.found);
}

CardCopyProof CleanupFlow::cardProof(const CardCleanupData& card) const {
    // Never worked out here: it looks at destinations that may hang.
    return m_proofs.value(card.id);
}

QList<UnprovenFolder> CleanupFlow::unprovenFolders() const {
    return CleanupSelection::unprovenFolders(scannedCards(), [this](const CardCleanupData& card) { return cardProof(card); });
}

std::optional<UnprovenFolder> CleanupFlow::unprovenFolder(const QUuid& folderID) const {
    // Asked once per listed folder: only the folder asked for is worked out.
    if (!m_service) return std::nullopt;
    for (const CardCleanupData& card : m_service->cardDataList()) {
        if (card.scanStatus != ScanStatus::done) continue;
        for (const CleanupFolderItem& folder : card.folders)
            if (folder.id == folderID) return CleanupSelection::unprovenFolder(card, folder, cardProof(card));
    }
    return std::nullopt;
}

void CleanupFlow::reportsChanged() {
    // A copy ended since the deletion: the cards the result names may hold
    // other files now, and the next look at the pane starts over.
    if (m_step == CleanupStep::done) m_resultOutdated = true;
    // A copy made since may hold the files as they are now.
    m_foundByDeletion.clear();
    // A scan again takes the choices over the proofs they were made with;
    // without one the old proofs go now.
    if (!rescan()) forgetProofs();
}

bool CleanupFlow::dropOutdatedResult() {
    if (m_step != CleanupStep::done || !m_resultOutdated || engineBusy()) return false;
    return startOver();
}

void CleanupFlow::markersChanged() {
    // Only a marker the proofs rest on matters; other cards come and go.
    bool moved = false;
    for (auto it = m_provenMarkers.cbegin(); it != m_provenMarkers.cend() && !moved; ++it) {
        const std::optional<CardMarker> now = m_markers ? m_markers->marker(it.key()) : std::nullopt;
        moved = now.has_value() != it->has_value() || (now && now->fields != (*it)->fields);
    }
    if (!moved) return;
    m_foundByDeletion.clear();
    if (!rescan()) forgetProofs();
}

bool CleanupFlow::rescan() {
    if ((m_step != CleanupStep::selectFolders && m_step != CleanupStep::confirm) || engineBusy()) return false;
    // A card gone meanwhile leaves first: its empty mount folder is no card.
    dropUnmountedCards();
    if (m_step != CleanupStep::selectFolders && m_step != CleanupStep::confirm) return false;
    QList<VolumeInfo> volumes;
    QList<QUuid> cardIDs;
    for (const CardCleanupData& card : scannedCards()) {
        volumes << card.volume;
        cardIDs << card.id;
    }
    KeptChoices kept = captureChoices();
    m_showDeleteConfirmAlert = false;
    clearGate();
    // The quick clean's warnings are worked out again with the new proofs.
    if (!m_errorFromDeletion && !m_errorFromQuickClean) m_processingError.reset();
    m_scanKind = ScanKind::normal;
    kept.generation = ++m_scanGeneration;
    m_kept = std::move(kept);
    setStep(CleanupStep::scanning, CleanupMotion::kShortStepMs);
    readCoverageAhead(volumes);
    // The same cards keep their record ids, and so the phrase typed for them.
    if (volumes.isEmpty() || !m_service->scanVolumes(volumes, cardIDs)) {
        m_kept.reset();
        startOverOn({});
        return false;
    }
    return true;
}

void CleanupFlow::dropUnmountedCards() {
    if (!m_service || !m_mountCheck) return;
    QSet<QUuid> gone;
    QList<VolumeInfo> left;
    for (const CardCleanupData& card : m_service->cardDataList()) {
        if (isMounted(card.volume)) continue;
        gone.insert(card.id);
        left << card.volume;
    }
    m_quickVolumes.removeIf([this](const VolumeInfo& volume) { return !isMounted(volume); });
    if (gone.isEmpty()) return;
    // The deletion refuses a card that is not the one scanned; its result
    // is shown first, and the cards leave when it returns.
    if (m_service->isDeleting() || m_deletionRunning) return;
    if (!m_service->removeCards(gone)) return;
    for (const QUuid& id : gone) m_proofs.remove(id);
    addLeftCards(left);
    pruneNotice();
    switch (m_step) {
    case CleanupStep::selectFolders:
        if (!scannedCards().isEmpty()) break;
        startOverOn({});
        return;
    case CleanupStep::confirm:
        // What was confirmed is no longer what the pane holds: the phrase
        // and the totals change with the cards.
        m_showDeleteConfirmAlert = false;
        clearGate();
        if (scannedCards().isEmpty()) {
            startOverOn({});
            return;
        }
        setStep(CleanupStep::selectFolders, CleanupMotion::kShortStepMs);
        return;
    case CleanupStep::scanning:
        // A scan that has lost every card ends at the card step when it returns.
        break;
    case CleanupStep::selectCard:
    case CleanupStep::deleting:
    case CleanupStep::done:
        break;
    }
    emit changed();
}

namespace {

// The device holding the folder at `path` as opened, links followed; empty
// when it cannot be opened.
QString deviceHolding(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    const QString device = MountTable::deviceOf(fd);
    ::close(fd);
    return device;
}

}  // namespace

bool CleanupFlow::mountMayHoldCopies(const QString& mountPoint, const QStringList& destinations) {
    const QString mount = QDir::cleanPath(mountPoint);
    const QString mountDevice = deviceHolding(mount);
    for (const QString& path : destinations) {
        const QString destination = QDir::cleanPath(path);
        if (MountTable::isAtOrBelow(destination, mount) || MountTable::isAtOrBelow(mount, destination)) return true;
        // A destination chosen through a link lies on the drive the link
        // leads to, whatever its path says: asked of the folder as opened.
        // One that cannot be opened may be on the drive that just left.
        const QString device = deviceHolding(destination);
        if (device.isEmpty() || (!mountDevice.isEmpty() && device == mountDevice)) return true;
    }
    return false;
}

QStringList CleanupFlow::destinationsOf(const QSet<QString>& cardNames) const {
    QStringList destinations;
    for (const CopyReport& report : reports())
        if (cardNames.contains(CardKey::of(report.sourceName)) && !report.destinationPath.isEmpty() &&
            !destinations.contains(report.destinationPath))
            destinations << report.destinationPath;
    return destinations;
}

void CleanupFlow::mountChanged(const QString& mountPoint) {
    // The quick clean's badge looks at the copies of its card too.
    QSet<QString> copied;
    for (const CopyReport& report : reports()) copied.insert(CardKey::of(report.sourceName));
    QSet<QString> names;
    for (const CardCleanupData& card : scannedCards()) names.insert(CardKey::of(card.volume.name));
    const QStringList copiedTo = m_volumeFiles.url.isEmpty() ? QStringList() : destinationsOf(copied);
    const QStringList scannedTo = destinationsOf(names);
    if (copiedTo.isEmpty() && scannedTo.isEmpty()) return;
    // Destinations are opened to be asked which drive holds them: never on
    // the GUI thread, a share that dropped may hold the call.
    runWork<std::pair<bool, bool>>(
        [mountPoint, copiedTo, scannedTo](const std::atomic<bool>&) {
            return std::pair<bool, bool>(mountMayHoldCopies(mountPoint, copiedTo),
                                         mountMayHoldCopies(mountPoint, scannedTo));
        },
        [this](std::pair<bool, bool>& holds) {
            if (holds.first && !m_volumeFiles.url.isEmpty()) lookAtVolumeAgain();
            if (holds.second) reprove();
        });
}

void CleanupFlow::addLeftCards(const QList<VolumeInfo>& volumes) {
    for (const VolumeInfo& volume : volumes)
        if (std::none_of(m_leftCards.cbegin(), m_leftCards.cend(), [&](const VolumeInfo& left) { return left.id == volume.id; }))
            m_leftCards << volume;
}

void CleanupFlow::volumesLeft(const QList<VolumeInfo>& volumes) {
    if (m_step != CleanupStep::selectCard) return;
    QList<VolumeInfo> chosen;
    for (const VolumeInfo& volume : volumes)
        if (m_selectedVolumeIDs.remove(volume.id)) chosen << volume;
    if (chosen.isEmpty()) return;
    addLeftCards(chosen);
    m_selectionAnimationMs = 0;
    emit changed();
}

void CleanupFlow::volumesListed(const QList<VolumeInfo>& volumes) {
    const auto back = [&](const VolumeInfo& left) {
        return std::any_of(volumes.cbegin(), volumes.cend(), [&](const VolumeInfo& listed) {
            return listed.name == left.name || QDir::cleanPath(listed.url) == QDir::cleanPath(left.url);
        });
    };
    if (m_leftCards.removeIf(back) > 0) emit changed();
}

bool CleanupFlow::reprove() {
    if ((m_step != CleanupStep::selectFolders && m_step != CleanupStep::confirm) || engineBusy()) return false;
    const QList<ProofInput> inputs = proofInputsOfScannedCards();
    if (inputs.isEmpty()) return false;
    const int generation = ++m_reproveGeneration;
    const int scan = m_scanGeneration;
    const int epoch = m_proofsEpoch;
    // The proofs on screen stay until the new ones arrive.
    runWork<QHash<QUuid, CardCopyProof>>(
        [inputs, reports = reports()](const std::atomic<bool>& stop) {
            return proveAll(inputs, reports, stop);
        },
        [this, generation, scan, epoch](QHash<QUuid, CardCopyProof>& proofs) {
            // A later proof, a new scan or a new history replaces this one.
            if (generation != m_reproveGeneration || scan != m_scanGeneration || epoch != m_proofsEpoch) return;
            if ((m_step != CleanupStep::selectFolders && m_step != CleanupStep::confirm) || engineBusy()) return;
            // Taken now, against the proofs they were made with: the user may
            // have ticked something while the copies were looked at.
            const KeptChoices kept = captureChoices();
            adoptProofs(std::move(proofs));
            applyChoices(kept);
        });
    return true;
}

void CleanupFlow::followProofProgress(std::shared_ptr<ProofProgress> progress) {
    m_proofProgress = std::move(progress);
    if (!m_proofProgressTimer) {
        m_proofProgressTimer = new QTimer(this);
        m_proofProgressTimer->setInterval(100);
        connect(m_proofProgressTimer, &QTimer::timeout, this, &CleanupFlow::copiesLookedAtChanged);
    }
    if (m_proofProgress)
        m_proofProgressTimer->start();
    else
        m_proofProgressTimer->stop();
    emit copiesLookedAtChanged();
}

std::optional<std::pair<int, int>> CleanupFlow::copiesLookedAt() const {
    if (!m_proofProgress || m_step != CleanupStep::scanning) return std::nullopt;
    const int total = m_proofProgress->total.load();
    if (total == 0) return std::nullopt;
    return std::pair<int, int>(std::min(m_proofProgress->checked.load(), total), total);
}

void CleanupFlow::adoptProofs(QHash<QUuid, CardCopyProof> proofs) {
    // The proofs replaced hold a record of every file: freed on a pool thread.
    QList<CardCopyProof> replaced;
    for (auto it = proofs.begin(); it != proofs.end(); ++it)
        replaced.append(std::exchange(m_proofs[it.key()], std::move(it.value())));
    releaseOnWorker(std::make_pair(std::move(replaced), std::move(proofs)));
}

void CleanupFlow::forgetProofs() {
    releaseOnWorker(std::exchange(m_proofs, {}));
    m_provenMarkers.clear();
    ++m_proofsEpoch;
}

bool CleanupFlow::freedSpaceShowsAfterRemount() const {
    // exFAT mounted through FUSE reads as a FUSE block device, as NTFS does.
    static const QStringList mayBeFat = {QStringLiteral("vfat"), QStringLiteral("msdos"), QStringLiteral("exfat"),
                                         QStringLiteral("fuseblk")};
    for (const CardCleanupData& card : scannedCards()) {
        const std::optional<QString>& type = card.volume.filesystemType;
        if (!type) return true;
        for (const QString& fat : mayBeFat)
            if (*type == VolumeFacts::describeFileSystem(fat)) return true;
    }
    return false;
}

CleanupOutcome CleanupFlow::outcome() const {
    if (!m_service) return CleanupOutcome::failed;
    const QList<CleanupStayedItem>& stayed = m_service->stayedItems();
    const bool keptSome = !stayed.isEmpty() || !m_service->keptEmptyFolders().isEmpty();
    const bool onlyKept = keptSome && std::all_of(stayed.cbegin(), stayed.cend(), [](const CleanupStayedItem& item) {
                              return item.keptForProof();
                          });
    return chooseCleanupOutcome(m_service->deletedCount(), m_service->deletedEmptyDirCount(),
                                m_service->deletedTrashCount(), hasError(), m_lastRunCancelled, onlyKept);
}

bool CleanupFlow::engineBusy() const {
    return !m_service || m_service->isScanning() || m_service->isDeleting() || m_deletionRunning;
}

void CleanupFlow::stopVolumeFiles() {
    if (!m_volumeFilesStop) return;
    m_volumeFilesStop->store(true);
    m_volumeFilesStop.reset();
    // What was under way is thrown away: the next read asks again.
    m_volumeFiles.epoch = -1;
    m_volumeFiles.pending = false;
    ++m_volumeFiles.request;
}

void CleanupFlow::setStep(CleanupStep step, int animationMs) {
    if (step != m_step) m_resultOutdated = false;
    // The quick clean card's walk and proof serve the card step alone: a
    // scan of a card of 200,000 files is not to share the disk and the
    // cores with a proof of the same card nobody will read.
    if (step != CleanupStep::selectCard) stopVolumeFiles();
    // A proof the alert waited for answers a step no longer shown.
    if (step != m_step) m_alertChecking = false;
    m_step = step;
    m_keepGateOnAppear = false;
    m_stepAnimationMs = animationMs;
    // A card choice made along with a step change shows at once.
    m_selectionAnimationMs = 0;
    emit changed();
}

void CleanupFlow::clearError() {
    m_processingError.reset();
    m_errorFromDeletion = false;
    m_errorFromQuickClean = false;
}

void CleanupFlow::clearGate() {
    m_confirmText.clear();
    m_riskAcknowledged = false;
}

// MARK: - Card step

void CleanupFlow::toggleVolumeChecked(const QUuid& id) {
    if (m_step != CleanupStep::selectCard) return;
    if (!m_selectedVolumeIDs.remove(id)) m_selectedVolumeIDs.insert(id);
    m_selectionAnimationMs = CleanupMotion::kVolumeTickMs;
    emit changed();
}

void CleanupFlow::clickVolumeRow(const QUuid& id) {
    if (m_step != CleanupStep::selectCard) return;
    if (m_selectedVolumeIDs.contains(id) && m_selectedVolumeIDs.size() == 1)
        m_selectedVolumeIDs.clear();
    else
        m_selectedVolumeIDs = {id};
    m_selectionAnimationMs = CleanupMotion::kVolumeTickMs;
    emit changed();
}

void CleanupFlow::selectAllVolumes(const QList<VolumeInfo>& localVolumes) {
    if (m_step != CleanupStep::selectCard) return;
    m_selectedVolumeIDs.clear();
    for (const VolumeInfo& volume : localVolumes) m_selectedVolumeIDs.insert(volume.id);
    m_selectionAnimationMs = CleanupMotion::kVolumeAllMs;
    emit changed();
}

void CleanupFlow::deselectAllVolumes() {
    if (m_step != CleanupStep::selectCard) return;
    m_selectedVolumeIDs.clear();
    m_selectionAnimationMs = CleanupMotion::kVolumeAllMs;
    emit changed();
}

bool CleanupFlow::startScan(const QList<VolumeInfo>& selectedVolumes) {
    if (m_step != CleanupStep::selectCard || engineBusy()) return false;
    clearError();
    clearNotice();
    m_scanKind = ScanKind::normal;
    ++m_scanGeneration;
    setStep(CleanupStep::scanning, CleanupMotion::kShortStepMs);
    readCoverageAhead(selectedVolumes);
    if (!m_service->scanVolumes(selectedVolumes)) {
        m_scanKind = ScanKind::none;
        setStep(CleanupStep::selectCard, 0);
        return false;
    }
    return true;
}

bool CleanupFlow::startQuickCleanup(const VolumeInfo& volume) {
    if (m_step != CleanupStep::selectCard || !m_selectedVolumeIDs.isEmpty() || engineBusy()) return false;
    return startQuickScan({volume});
}

bool CleanupFlow::startQuickScan(const QList<VolumeInfo>& volumes) {
    m_selectedVolumeIDs.clear();
    for (const VolumeInfo& volume : volumes) m_selectedVolumeIDs.insert(volume.id);
    clearGate();
    clearError();
    clearNotice();
    m_scanKind = ScanKind::quick;
    ++m_scanGeneration;
    m_quickVolumes = volumes;
    setStep(CleanupStep::scanning, 0);
    readCoverageAhead(volumes);
    if (!m_service->scanVolumes(volumes)) {
        m_scanKind = ScanKind::none;
        m_selectedVolumeIDs.clear();
        setStep(CleanupStep::selectCard, 0);
        return false;
    }
    return true;
}

bool CleanupFlow::cleanCards(const QList<VolumeInfo>& volumes) {
    if (!m_service || m_service->isDeleting() || m_deletionRunning) return false;
    clearNotice();
    if (m_service->isScanning()) {
        // The scan's cards are not the ones asked for: stop it and start over
        // once it has returned.
        m_pendingCleanCards = volumes;
        m_service->cancel();
        return true;
    }
    startOverOn(volumes);
    return true;
}

void CleanupFlow::startOverOn(const QList<VolumeInfo>& volumes) {
    if (!m_service->reset()) return;
    m_foundByDeletion.clear();
    m_scanKind = ScanKind::none;
    m_selectedVolumeIDs.clear();
    m_showDeleteConfirmAlert = false;
    m_kept.reset();
    m_keptAtDeletion.reset();
    clearGate();
    clearError();
    m_lastRunCancelled = false;
    setStep(CleanupStep::selectCard, 0);
    if (!volumes.isEmpty() && !engineBusy()) startQuickScan(volumes);
}

void CleanupFlow::onScanFinished() {
    if (m_pendingCleanCards) {
        const QList<VolumeInfo> volumes = *std::exchange(m_pendingCleanCards, std::nullopt);
        startOverOn(volumes);
        return;
    }
    const ScanKind kind = std::exchange(m_scanKind, ScanKind::none);
    if (m_step != CleanupStep::scanning || kind == ScanKind::none) return;
    // Every way in waits for the markers of the scanned cards as they are
    // now (read off the GUI thread): the proof of each folder rests on them.
    QStringList roots;
    for (const CardCleanupData& card : m_service->cardDataList()) roots << card.volume.url;
    if (kind == ScanKind::quick && roots.isEmpty())
        for (const VolumeInfo& volume : m_quickVolumes) roots << volume.url;
    const int generation = m_scanGeneration;
    if (!m_markers || roots.isEmpty()) {
        finishScan(kind, generation);
        return;
    }
    QPointer<CleanupFlow> self(this);
    m_markers->refresh(roots, [self, kind, generation] {
        if (self) self->finishScan(kind, generation);
    });
}

bool CleanupFlow::isCurrentScan(int generation) const {
    // A later scan (a "Clean Card" that replaced this one) finishes on its own.
    return m_service && generation == m_scanGeneration && m_step == CleanupStep::scanning && !m_service->isScanning();
}

void CleanupFlow::finishScan(ScanKind kind, int generation) {
    if (!isCurrentScan(generation)) return;
    forgetProofs();
    proveThenApply(kind, generation);
}

QList<CleanupFlow::ProofInput> CleanupFlow::proofInputsOfScannedCards() const {
    QList<ProofInput> inputs;
    for (const CardCleanupData& card : scannedCards()) inputs << proofInputOf(card);
    return inputs;
}

QHash<QUuid, CardCopyProof> CleanupFlow::proveAll(const QList<ProofInput>& inputs, const QList<CopyReport>& reports,
                                                  const std::atomic<bool>& stop, ProofProgress* progress,
                                                  const std::shared_future<CoveragesRead>& ahead) {
    const CoveragesRead read = ahead.valid() ? ahead.get() : CoveragesRead();
    QHash<QUuid, CardCopyProof> proofs;
    for (const ProofInput& input : inputs) {
        const auto found = read.constFind(input.cardRoot);
        // Read for this card as it holds its marker now, or not at all.
        const bool readForThis = found != read.cend() && found->cardName == input.cardName &&
                                 found->marker.has_value() == input.marker.has_value() &&
                                 (!input.marker || found->marker->fields == input.marker->fields);
        if (!readForThis) {
            proofs.insert(input.cardId, prove(input, reports, stop, progress));
            continue;
        }
        proofs.insert(input.cardId, CardCopyProofs::prove(found->coverage, input.folders,
                                                          CardCopyProofs::KeptRecords::reportsFolder, progress,
                                                          input.cardRoot, &stop, input.found));
    }
    return proofs;
}

void CleanupFlow::readCoverageAhead(const QList<VolumeInfo>& volumes) {
    auto promise = std::make_shared<std::promise<CoveragesRead>>();
    dropCoverageAhead();
    m_coverageAhead = {m_scanGeneration, reports(), promise->get_future().share()};
    QList<std::pair<QString, QString>> cards;  // root, name
    for (const VolumeInfo& volume : volumes) cards.append({volume.url, volume.name});
    m_proofWork.start([promise, cards, reports = m_coverageAhead.reports](const std::atomic<bool>& stop) {
        CoveragesRead read;
        for (const auto& [root, name] : cards) {
            if (stop) break;
            // The marker as the card holds it now; the proof takes this
            // coverage only if the card still holds the same one then.
            const std::optional<CardMarker> marker = CardMarker::readFromCard(root);
            read.insert(root, {name, marker, CardCopyProofs::coverageOf(name, marker, reports)});
        }
        promise->set_value(std::move(read));
    });
}

void CleanupFlow::dropCoverageAhead() {
    // It holds a record of every file of the cards: freed on a pool thread.
    if (m_coverageAhead.read.valid()) releaseOnWorker(std::exchange(m_coverageAhead, {}));
}

std::shared_future<CleanupFlow::CoveragesRead> CleanupFlow::coverageAheadFor(int generation,
                                                                             const QList<CopyReport>& reports) const {
    if (m_coverageAhead.scanGeneration != generation || m_coverageAhead.reports != reports) return {};
    return m_coverageAhead.read;
}

void CleanupFlow::proveThenApply(ScanKind kind, int generation) {
    // Proving a card reads the record of its verified copy, megabytes for a
    // card of 100,000 files, and looks at every copy at its destination: it
    // is worked out off the GUI thread, once per scan, while the pane still
    // shows the scan at work.
    const QList<ProofInput> inputs = proofInputsOfScannedCards();
    const int epoch = m_proofsEpoch;
    auto progress = std::make_shared<ProofProgress>();
    followProofProgress(progress);
    QList<CopyReport> history = reports();
    std::shared_future<CoveragesRead> ahead = coverageAheadFor(generation, history);
    // Taken once: a proof worked out again for a newer history reads anew.
    dropCoverageAhead();
    runWork<QHash<QUuid, CardCopyProof>>(
        [inputs, reports = std::move(history), progress, ahead = std::move(ahead)](const std::atomic<bool>& stop) {
            return proveAll(inputs, reports, stop, progress.get(), ahead);
        },
        [this, kind, generation, epoch, progress](QHash<QUuid, CardCopyProof>& proofs) {
            if (m_proofProgress == progress) followProofProgress(nullptr);
            if (!isCurrentScan(generation)) return;
            // Proofs of a history that changed meanwhile are worked out again.
            if (epoch != m_proofsEpoch) {
                proveThenApply(kind, generation);
                return;
            }
            m_proofs = std::move(proofs);
            for (const CardCleanupData& card : scannedCards())
                m_provenMarkers.insert(card.volume.url, m_markers ? m_markers->marker(card.volume.url) : std::nullopt);
            applyScan(kind, generation);
        });
}

QString CleanupFlow::proofStateOf(const CardCleanupData& card, const CleanupFolderItem& folder) const {
    const CardCopyProof proof = cardProof(card);
    const std::optional<UnprovenFolder> unproven = CleanupSelection::unprovenFolder(card, folder, proof);
    if (!unproven) return QStringLiteral("proven");
    const CopiesGone& gone = unproven->copiesGone;
    QString state = QStringLiteral("%1|%2|%3|%4|").arg(int(unproven->reason)).arg(gone.destinationGone).arg(gone.missing).arg(gone.changed) +
                    unproven->uncoveredFiles.join(QLatin1Char('\n')) + QLatin1Char('|') + gone.changedFiles.join(QLatin1Char('\n'));
    // A folder unproven for files the copy never saw still has copies of the
    // others: a tick made while they stood is not one made without them.
    if (unproven->reason != FolderProofReason::copiesGone && !proof.copiesGoneFiles.isEmpty())
        state += QLatin1Char('|') + copiesGoneIn(proof, folder).join(QLatin1Char('\n'));
    return state;
}

QList<CleanupScan::ScannedFile> CleanupFlow::scannedFilesOf(const CardCleanupData& card,
                                                            const CleanupFolderItem& folder) const {
    const CleanupService::CardSource* source = m_service ? m_service->cardSource(card.id) : nullptr;
    if (!source) return {};
    // The scan gives each folder's files in name order (the listing order is
    // no part of what a folder holds): the list is shared, never copied.
    const auto found = source->folders.constFind(folder.id);
    return found == source->folders.cend() ? QList<CleanupScan::ScannedFile>() : found->files;
}

bool CleanupFlow::filesChangedSince(const KeptChoices::Choice& choice, const CardCleanupData& card,
                                    const CleanupFolderItem& folder) const {
    return choice.files && *choice.files != scannedFilesOf(card, folder);
}

QStringList CleanupFlow::copiesGoneIn(const CardCopyProof& proof, const CleanupFolderItem& folder) {
    const QString prefix = folder.relativePath + QLatin1Char('/');
    QStringList gone;
    for (const QString& path : proof.copiesGoneFiles)
        if (path.startsWith(prefix) && !path.mid(prefix.size()).contains(QLatin1Char('/'))) gone << path;
    return gone;
}

CleanupFlow::KeptChoices CleanupFlow::captureChoices() const {
    KeptChoices kept;
    kept.provenUntickedByHand = provenFoldersUntickedByHand();
    for (const CardCleanupData& card : scannedCards())
        for (const CleanupFolderItem& folder : card.folders)
            if (!folder.isSelected && m_keptUnticked.contains(folderKey(card, folder)))
                kept.provenUntickedByHand.insert(folderKey(card, folder));
    kept.onConfirm = m_step == CleanupStep::confirm;
    for (const CardCleanupData& card : scannedCards()) {
        kept.cardRoots.insert(card.volume.url);
        for (const CleanupFolderItem& folder : card.folders)
            kept.folders.insert(folderKey(card, folder), {card.volume.shownName(), folder.relativePath, folder.isSelected,
                                                          proofStateOf(card, folder), scannedFilesOf(card, folder)});
        for (const EmptyFolderItem& empty : card.emptyFolders)
            kept.empties.insert(emptyKey(card, empty), {card.volume.shownName(), empty.relativePath, empty.isSelected, {}, std::nullopt});
    }
    if (kept.onConfirm) {
        kept.confirmText = m_confirmText;
        kept.riskAcknowledged = m_riskAcknowledged;
    }
    return kept;
}

QList<CleanupFlow::NoticedFolder> CleanupFlow::changedSinceConfirm(const KeptChoices& kept) const {
    QList<NoticedFolder> changed;
    for (const CardCleanupData& card : scannedCards()) {
        for (const CleanupFolderItem& folder : card.folders) {
            const auto was = kept.folders.constFind(folderKey(card, folder));
            if (was == kept.folders.cend() || !was->ticked) continue;
            if (was->proofState != proofStateOf(card, folder))
                changed << NoticedFolder{folderKey(card, folder), card.volume.shownName(), folder.relativePath,
                                         NoticedFolder::Why::proofChanged, was->proofState};
            // Even with the proof unchanged (a folder no copy proves), what
            // was confirmed is not the files a deletion would take now.
            else if (filesChangedSince(*was, card, folder))
                changed << filesChangedLine(*was, card, folder);
        }
    }
    return changed + ticksGone(kept);
}

CleanupFlow::NoticedFolder CleanupFlow::filesChangedLine(const KeptChoices::Choice& choice, const CardCleanupData& card,
                                                          const CleanupFolderItem& folder) const {
    NoticedFolder line{folderKey(card, folder), card.volume.shownName(), folder.relativePath, NoticedFolder::Why::filesChanged,
                       choice.proofState};
    line.filesThen = choice.files ? int(choice.files->size()) : 0;
    line.filesNow = int(scannedFilesOf(card, folder).size());
    return line;
}

QList<CleanupFlow::NoticedFolder> CleanupFlow::ticksGone(const KeptChoices& kept) const {
    // A card that left is named by its own notice; its folders are not listed again.
    QSet<QString> folders;
    QSet<QString> empties;
    QSet<QString> roots;
    for (const CardCleanupData& card : scannedCards()) {
        roots.insert(card.volume.url);
        for (const CleanupFolderItem& folder : card.folders) folders.insert(folderKey(card, folder));
        for (const EmptyFolderItem& empty : card.emptyFolders) empties.insert(emptyKey(card, empty));
    }
    const auto onACardStillHere = [&](const QString& key) { return roots.contains(key.section(QLatin1Char('\n'), 0, 0)); };
    QList<NoticedFolder> gone;
    for (auto it = kept.folders.cbegin(); it != kept.folders.cend(); ++it)
        if (it->ticked && !folders.contains(it.key()) && onACardStillHere(it.key()))
            gone << NoticedFolder{it.key(), it->cardName, it->relativePath, NoticedFolder::Why::notOnCard, {}};
    for (auto it = kept.empties.cbegin(); it != kept.empties.cend(); ++it)
        if (it->ticked && !empties.contains(it.key()) && onACardStillHere(it.key()))
            gone << NoticedFolder{it.key(), it->cardName, it->relativePath, NoticedFolder::Why::notEmpty, {}};
    return gone;
}

QList<CleanupFlow::NoticedFolder> CleanupFlow::restoreChoices(const KeptChoices& kept) {
    // The new proof decides first; a folder whose proof is what it was when
    // the user chose then goes back to that choice, ticked or not.
    CleanupSelection::preselect(*m_service, scannedCards(), [this](const CardCleanupData& card) { return cardProof(card); });
    QList<NoticedFolder> notKept;
    for (const CardCleanupData& card : scannedCards()) {
        for (const CleanupFolderItem& folder : card.folders) {
            const QString key = folderKey(card, folder);
            // A folder the user chose to keep stays kept, whatever its proof.
            if (kept.provenUntickedByHand.contains(key)) {
                m_service->setFolderSelected(card.id, folder.id, false);
                continue;
            }
            const QString proofNow = proofStateOf(card, folder);
            if (takeBackLostTick(key, proofNow)) {
                m_service->setFolderSelected(card.id, folder.id, true);
                continue;
            }
            const auto was = kept.folders.constFind(key);
            if (was == kept.folders.cend()) continue;
            const bool sameProof = was->proofState == proofNow;
            // A tick the proof does not back was made for the files the user
            // saw then; other files in the folder are not what was chosen.
            const bool sameFiles = !filesChangedSince(*was, card, folder);
            if (sameProof && (sameFiles || !was->ticked))
                m_service->setFolderSelected(card.id, folder.id, was->ticked);
            else if (was->ticked && !folder.isSelected)
                notKept << (sameProof ? filesChangedLine(*was, card, folder)
                                      : NoticedFolder{key, card.volume.shownName(), folder.relativePath,
                                                      NoticedFolder::Why::proofChanged, was->proofState});
        }
        for (const EmptyFolderItem& empty : card.emptyFolders) {
            const auto was = kept.empties.constFind(emptyKey(card, empty));
            if (was != kept.empties.cend())
                m_service->setEmptySelected(card.id, empty.id, was->ticked);
            else if (kept.untickNewEmpties)
                m_service->setEmptySelected(card.id, empty.id, false);
        }
    }
    notKept += untickWhereNothingGoes(kept);
    return notKept + ticksGone(kept);
}

QList<CleanupFlow::NoticedFolder> CleanupFlow::untickWhereNothingGoes(const KeptChoices& kept) {
    QList<NoticedFolder> unticked;
    for (const CardCleanupData& card : scannedCards()) {
        const CardCopyProof proof = cardProof(card);
        for (const CleanupFolderItem& folder : card.folders) {
            if (!folder.isSelected || CleanupSelection::goingFilesOf(proof, folder) > 0) continue;
            m_service->setFolderSelected(card.id, folder.id, false);
            const QString key = folderKey(card, folder);
            const auto was = kept.folders.constFind(key);
            if (was != kept.folders.cend() && was->ticked)
                unticked << NoticedFolder{key, card.volume.shownName(), folder.relativePath,
                                          NoticedFolder::Why::nothingGoes, was->proofState};
        }
    }
    return unticked;
}

void CleanupFlow::applyChoices(const KeptChoices& kept) {
    refreshQuickCleanWarnings();
    QSet<QString> rootsNow;
    for (const CardCleanupData& card : scannedCards()) rootsNow.insert(card.volume.url);
    const QList<NoticedFolder> changedFolders = kept.onConfirm ? changedSinceConfirm(kept) : QList<NoticedFolder>();
    const bool confirmHolds = kept.onConfirm && changedFolders.isEmpty() && rootsNow == kept.cardRoots;
    m_keptUnticked = kept.provenUntickedByHand;
    if (confirmHolds) {
        // Exactly what was confirmed, nothing the new scan found besides.
        for (const CardCleanupData& card : scannedCards()) {
            for (const CleanupFolderItem& folder : card.folders) {
                const auto was = kept.folders.constFind(folderKey(card, folder));
                m_service->setFolderSelected(card.id, folder.id, was != kept.folders.cend() && was->ticked);
            }
            for (const EmptyFolderItem& empty : card.emptyFolders) {
                const auto was = kept.empties.constFind(emptyKey(card, empty));
                m_service->setEmptySelected(card.id, empty.id, was != kept.empties.cend() && was->ticked);
            }
        }
        pruneNotice();
        if (m_step == CleanupStep::confirm) {
            emit changed();
            return;
        }
        m_confirmText = kept.confirmText;
        m_riskAcknowledged = kept.riskAcknowledged;
        setStep(CleanupStep::confirm, 0);
        m_keepGateOnAppear = true;
        return;
    }
    const QList<NoticedFolder> notKept = restoreChoices(kept);
    if (kept.onConfirm) {
        m_showDeleteConfirmAlert = false;
        clearGate();
        addToNotice(m_changedSinceConfirm, changedFolders);
    } else {
        addToNotice(m_ticksNotKept, notKept);
    }
    pruneNotice();
    setStep(CleanupStep::selectFolders, m_step == CleanupStep::selectFolders ? 0 : CleanupMotion::kStepMs);
}

bool CleanupFlow::takeBackLostTick(const QString& key, const QString& proofNow) {
    const auto lostHere = [&](const NoticedFolder& line) {
        return line.key == key && line.why == NoticedFolder::Why::proofChanged && line.tickedUnder == proofNow;
    };
    return m_changedSinceConfirm.removeIf(lostHere) + m_ticksNotKept.removeIf(lostHere) > 0;
}

void CleanupFlow::addToNotice(QList<NoticedFolder>& lines, const QList<NoticedFolder>& more) {
    for (const NoticedFolder& folder : more) {
        const auto same = [&](const NoticedFolder& listed) { return listed.key == folder.key && listed.why == folder.why; };
        if (std::none_of(m_changedSinceConfirm.cbegin(), m_changedSinceConfirm.cend(), same) &&
            std::none_of(m_ticksNotKept.cbegin(), m_ticksNotKept.cend(), same))
            lines << folder;
    }
}

void CleanupFlow::pruneNotice() {
    QHash<QString, bool> provenByFolder;
    QSet<QString> nothingGoes;
    QSet<QString> empties;
    QSet<QString> roots;
    for (const CardCleanupData& card : scannedCards()) {
        roots.insert(card.volume.url);
        const CardCopyProof proof = cardProof(card);
        for (const CleanupFolderItem& folder : card.folders) {
            provenByFolder.insert(folderKey(card, folder), CleanupSelection::reasonOf(proof, folder) == FolderProofReason::proven);
            if (CleanupSelection::goingFilesOf(proof, folder) == 0) nothingGoes.insert(folderKey(card, folder));
        }
        for (const EmptyFolderItem& empty : card.emptyFolders) empties.insert(emptyKey(card, empty));
    }
    // A line goes with its card, or once what it says no longer holds.
    const auto stale = [&](const NoticedFolder& line) {
        if (!roots.contains(line.key.section(QLatin1Char('\n'), 0, 0))) return true;
        switch (line.why) {
        case NoticedFolder::Why::proofChanged: return provenByFolder.value(line.key, true);
        case NoticedFolder::Why::filesChanged: return !provenByFolder.contains(line.key);
        case NoticedFolder::Why::notOnCard: return provenByFolder.contains(line.key);
        case NoticedFolder::Why::notEmpty: return empties.contains(line.key);
        case NoticedFolder::Why::nothingGoes: return !nothingGoes.contains(line.key);
        }
        return false;
    };
    m_changedSinceConfirm.removeIf(stale);
    m_ticksNotKept.removeIf(stale);
}

void CleanupFlow::clearNotice() {
    m_leftCards.clear();
    m_changedSinceConfirm.clear();
    m_ticksNotKept.clear();
}

QString CleanupFlow::noticeLine(const NoticedFolder& line) const {
    QString why;
    switch (line.why) {
    case NoticedFolder::Why::proofChanged:
    case NoticedFolder::Why::nothingGoes:
        for (const CardCleanupData& card : scannedCards())
            for (const CleanupFolderItem& folder : card.folders)
                if (folderKey(card, folder) == line.key)
                    if (const std::optional<UnprovenFolder> unproven = unprovenFolder(folder.id))
                        why = reasonWithCopiesGone(card, *unproven);
        break;
    case NoticedFolder::Why::filesChanged:
        why = CleanupChangeTexts::folderFilesChanged(line.filesThen, line.filesNow);
        break;
    case NoticedFolder::Why::notOnCard: why = CleanupChangeTexts::folderNoLongerOnCard(); break;
    case NoticedFolder::Why::notEmpty: why = CleanupChangeTexts::emptyFolderNoLongerEmpty(); break;
    }
    return CleanupChangeTexts::changedFolder(line.cardName, cleanupFolderLabel(line.relativePath), why);
}

QString CleanupFlow::reasonWithCopiesGone(const CardCleanupData& card, const UnprovenFolder& folder) const {
    QString why = CleanupTexts::folderReasonText(folder, 3);
    if (folder.reason == FolderProofReason::copiesGone) return why;
    // Its own reason is files the copy never saw; the copies of the others
    // going is what changed the proof under the user's tick.
    const CardCopyProof proof = cardProof(card);
    for (const CleanupFolderItem& item : card.folders) {
        if (item.id != folder.folderID) continue;
        const qsizetype gone = copiesGoneIn(proof, item).size();
        if (gone == 0) break;
        why += QStringLiteral("; ") + (proof.copiesGone.destinationGone > 0 ? L10n::cleanupReasonDestinationNotConnected()
                                                                          : L10n::cleanupReasonCopiesGone(int(gone)));
    }
    return why;
}

QStringList CleanupFlow::changeNotice() const {
    QStringList lines;
    if (!m_leftCards.isEmpty()) {
        QStringList names;
        for (const VolumeInfo& volume : m_leftCards) names << volume.shownName();
        lines << CleanupChangeTexts::cardsLeft(names);
    }
    if (!m_changedSinceConfirm.isEmpty()) {
        lines << CleanupChangeTexts::backFromConfirm(int(m_changedSinceConfirm.size()));
        for (const NoticedFolder& line : m_changedSinceConfirm) lines << noticeLine(line);
    }
    if (!m_ticksNotKept.isEmpty()) {
        lines << CleanupChangeTexts::ticksNotKept(int(m_ticksNotKept.size()));
        for (const NoticedFolder& line : m_ticksNotKept) lines << noticeLine(line);
    }
    return lines;
}

FolderProofReason CleanupFlow::reasonOf(const CardCleanupData& card, const CleanupFolderItem& folder) const {
    return CleanupSelection::reasonOf(cardProof(card), folder);
}

QSet<QString> CleanupFlow::provenFoldersUntickedByHand() const {
    QSet<QString> unticked;
    for (const CardCleanupData& card : scannedCards()) {
        const CardCopyProof proof = cardProof(card);
        for (const CleanupFolderItem& folder : card.folders)
            if (!folder.isSelected && CleanupSelection::reasonOf(proof, folder) == FolderProofReason::proven)
                unticked.insert(folderKey(card, folder));
    }
    return unticked;
}

void CleanupFlow::applyScan(ScanKind kind, int generation) {
    // A card unmounted during the scan left only its mount folder: no card.
    dropUnmountedCards();
    std::optional<KeptChoices> kept = std::exchange(m_kept, std::nullopt);
    if (kept && kept->generation != generation) kept.reset();
    if (!kept) {
        m_keptUnticked.clear();
        CleanupSelection::preselect(*m_service, scannedCards(), [this](const CardCleanupData& card) { return cardProof(card); });
    }
    if (kind == ScanKind::quick) {
        finishQuickCleanup();
        return;
    }
    if (m_service->anyScanned()) {
        if (kept)
            applyChoices(*kept);
        else
            setStep(CleanupStep::selectFolders, CleanupMotion::kStepMs);
    } else if (m_service->cardDataList().isEmpty() && !m_leftCards.isEmpty()) {
        // Every card left while it was scanned: the notice says so.
        startOverOn({});
    } else {
        m_step = CleanupStep::selectCard;
        m_stepAnimationMs = CleanupMotion::kStepMs;
        m_processingError = L10n::cleanupNoMediaFound();
        emit changed();
    }
}

std::optional<QString> CleanupFlow::quickCleanWarnings() const {
    // The folders were ticked by the one rule; the banner says why any stayed
    // unticked, card by card.
    QStringList warnings;
    QSet<QString> scannedRoots;
    for (const CardCleanupData& card : scannedCards()) {
        scannedRoots.insert(card.volume.url);
        if (const std::optional<QString> warning = CleanupTexts::quickCleanWarning(card.volume.shownName(), cardProof(card)))
            warnings << *warning;
    }
    for (const VolumeInfo& volume : m_quickVolumes)
        if (!scannedRoots.contains(volume.url) && isMounted(volume) && !isVolumeVerified(volume))
            warnings << L10n::cleanupNoVerifyRecordError(volume.shownName());
    return warnings.isEmpty() ? std::nullopt : std::optional<QString>(warnings.join(QLatin1Char('\n')));
}

void CleanupFlow::refreshQuickCleanWarnings() {
    // It says what the proofs say now: a scan again or a new proof (more
    // copies gone, a drive back) changes it with them.
    if (m_errorFromQuickClean) m_processingError = quickCleanWarnings();
}

void CleanupFlow::finishQuickCleanup() {
    m_processingError = quickCleanWarnings();
    m_errorFromDeletion = false;
    m_errorFromQuickClean = true;
    clearGate();
    if (scannedCards().isEmpty() && !m_leftCards.isEmpty()) {
        startOverOn({});
        return;
    }
    // Nothing proven, nothing ticked: the folders and their reasons are
    // shown where they can be judged, never a confirm step of zero files.
    if (m_service->selectedFileCount() == 0 && m_service->anyScanned()) {
        setStep(CleanupStep::selectFolders, 0);
        return;
    }
    setStep(CleanupStep::confirm, 0);
}

// MARK: - Folder step

bool CleanupFlow::continueToConfirm() {
    if (m_step != CleanupStep::selectFolders || !folderStepCanDelete()) return false;
    clearGate();
    clearNotice();
    setStep(CleanupStep::confirm, CleanupMotion::kStepMs);
    return true;
}

bool CleanupFlow::reselectCards() {
    if (m_step != CleanupStep::selectFolders || engineBusy()) return false;
    if (!m_service->reset()) return false;
    m_selectedVolumeIDs.clear();
    letGoOfCards();
    // The error banner stays until the next scan: what it says of a deletion
    // or of a card's copy is still true.
    clearNotice();
    setStep(CleanupStep::selectCard, CleanupMotion::kShortStepMs);
    return true;
}

// MARK: - Confirm step

void CleanupFlow::confirmAppeared() {
    // Back after a scan again that found what was confirmed unchanged.
    if (std::exchange(m_keepGateOnAppear, false)) {
        emit changed();
        return;
    }
    clearGate();
    emit changed();
}

void CleanupFlow::setRiskAcknowledged(bool on) {
    if (m_step != CleanupStep::confirm || m_riskAcknowledged == on) return;
    m_riskAcknowledged = on;
    emit gateChanged();
}

void CleanupFlow::setConfirmText(const QString& text) {
    if (m_step != CleanupStep::confirm || m_confirmText == text) return;
    m_confirmText = text;
    emit gateChanged();
}

bool CleanupFlow::backToFolders() {
    if (m_step != CleanupStep::confirm) return false;
    m_showDeleteConfirmAlert = false;
    setStep(CleanupStep::selectFolders, CleanupMotion::kShortStepMs);
    return true;
}

bool CleanupFlow::requestDelete() {
    if (m_step != CleanupStep::confirm || !deleteGateOpen() || engineBusy()) return false;
    if (m_showDeleteConfirmAlert || m_alertChecking) return true;
    const QList<ProofInput> inputs = proofInputsOfScannedCards();
    m_alertChecking = true;
    const int generation = ++m_alertGeneration;
    const int scan = m_scanGeneration;
    const int epoch = m_proofsEpoch;
    // Copies and card files may have changed since the last proof with no
    // mount to tell: the alert counts what goes from a proof worked out now.
    runWork<QHash<QUuid, CardCopyProof>>(
        [inputs, reports = reports()](const std::atomic<bool>& stop) {
            return proveAll(inputs, reports, stop);
        },
        [this, generation, scan, epoch](QHash<QUuid, CardCopyProof>& proofs) {
            if (generation != m_alertGeneration || !m_alertChecking) return;
            m_alertChecking = false;
            if (m_step == CleanupStep::confirm && !engineBusy() && scan == m_scanGeneration && epoch == m_proofsEpoch) {
                adoptProofs(std::move(proofs));
                m_showDeleteConfirmAlert = deleteGateOpen();
            }
            emit changed();
        });
    emit changed();
    return true;
}

CleanupSelection::ChosenFiles CleanupFlow::chosenFiles() const {
    return CleanupSelection::chosenFiles(scannedCards(), [this](const CardCleanupData& card) { return cardProof(card); });
}

CleanupSelection::ChosenFiles CleanupFlow::chosenFiles(const CardCleanupData& card) const {
    return CleanupSelection::chosenFiles({card}, [this](const CardCleanupData& of) { return cardProof(of); });
}

void CleanupFlow::dismissAlert() {
    if (!m_showDeleteConfirmAlert) return;
    m_showDeleteConfirmAlert = false;
    emit changed();
}

bool CleanupFlow::confirmDeletion() {
    const bool allowed = m_step == CleanupStep::confirm && m_showDeleteConfirmAlert && deleteGateOpen() && !engineBusy();
    m_showDeleteConfirmAlert = false;
    if (!allowed) {
        emit changed();
        return false;
    }
    clearError();
    clearNotice();
    // "View Cleanup Result" shows what is left as the user chose it.
    m_keptAtDeletion = captureChoices();
    m_keptAtDeletion->onConfirm = false;
    m_cancelRequested = false;
    m_lastRunCancelled = false;
    m_deletionRunning = true;
    setStep(CleanupStep::deleting, CleanupMotion::kStepMs);
    // The engine asks each card's verified copy, in the history the proofs
    // were made with, for every chosen file right before it goes.
    // What earlier deletions found in the bytes it keeps unread, as the
    // proofs and the figures counted them.
    // With nothing to delete the engine answers at once, before this returns.
    if (!m_service->startDeletion(reports(), m_foundByDeletion)) {
        m_deletionRunning = false;
        setStep(CleanupStep::confirm, 0);
        return false;
    }
    return true;
}

// MARK: - Deleting step

bool CleanupFlow::cancelDeletion() {
    if (m_step != CleanupStep::deleting || m_cancelRequested || !m_deletionRunning) return false;
    if (m_service->deleteProgress() > 0.95) return false;
    m_cancelRequested = true;
    m_service->cancel();
    emit changed();
    return true;
}

void CleanupFlow::onDeletionFinished() {
    if (!m_deletionRunning) return;
    m_deletionRunning = false;
    m_lastRunCancelled = m_service->wasCancelled();
    m_cancelRequested = false;
    rememberWhatTheDeletionFound();
    const std::optional<QString>& message = m_service->errorMessage();
    if (message && !message->isEmpty()) {
        m_processingError = *message;
        m_errorFromDeletion = true;
    }
    setStep(CleanupStep::done, CleanupMotion::kStepMs);
    // Cards unmounted while it ran leave now, their result shown.
    dropUnmountedCards();
}

// MARK: - Done step

bool CleanupFlow::viewResult() {
    if (m_step != CleanupStep::done || engineBusy()) return false;
    QList<VolumeInfo> volumes;
    for (const CardCleanupData& card : scannedCards())
        if (isMounted(card.volume)) volumes << card.volume;
    m_scanKind = ScanKind::normal;
    const int generation = ++m_scanGeneration;
    if (m_keptAtDeletion) {
        // What went is not a choice lost: only the folders still on the
        // cards keep the choice the user made of them.
        KeptChoices kept = *m_keptAtDeletion;
        QSet<QString> left;
        for (const CardCleanupData& card : scannedCards()) {
            for (const CleanupFolderItem& folder : card.folders) left.insert(folderKey(card, folder));
            for (const EmptyFolderItem& empty : card.emptyFolders) left.insert(emptyKey(card, empty));
        }
        using Choices = QHash<QString, KeptChoices::Choice>;
        kept.folders.removeIf([&](Choices::iterator it) { return !left.contains(it.key()); });
        // The deletion took files of them on purpose: that is no change
        // under the user's choice.
        for (KeptChoices::Choice& choice : kept.folders) choice.files.reset();
        kept.empties.removeIf([&](Choices::iterator it) { return !left.contains(it.key()); });
        kept.untickNewEmpties = true;
        kept.generation = generation;
        m_kept = std::move(kept);
    }
    // The done step said what the deletion left and why; the folder step
    // shows what is on the cards now, and a next deletion has its own outcome.
    clearError();
    setStep(CleanupStep::scanning, CleanupMotion::kShortStepMs);
    readCoverageAhead(volumes);
    if (!m_service->scanVolumes(volumes)) {
        m_scanKind = ScanKind::none;
        m_kept.reset();
        setStep(CleanupStep::done, 0);
        return false;
    }
    return true;
}

void CleanupFlow::letGoOfCards() {
    forgetProofs();
    dropCoverageAhead();
    m_foundByDeletion.clear();
    // The choices kept hold every file's record: freed on a pool thread,
    // which then gives the heap back too.
    releaseOnWorker(std::make_pair(std::exchange(m_kept, {}), std::exchange(m_keptAtDeletion, {})));
    // A card of 200,000 files left hundreds of megabytes freed across the
    // threads that scanned, proved and deleted it: given back, not kept, once
    // the card step is drawn.
    HeapRelease::giveBackWhenQuiet();
}

bool CleanupFlow::startOver() {
    if (m_step != CleanupStep::done || engineBusy()) return false;
    if (!m_service->reset()) return false;
    m_selectedVolumeIDs.clear();
    letGoOfCards();
    clearGate();
    clearError();
    clearNotice();
    m_lastRunCancelled = false;
    setStep(CleanupStep::selectCard, CleanupMotion::kStepMs);
    return true;
}

// MARK: - Open lists

void CleanupFlow::toggleFolderExpanded(const CleanupFolderItem& folder) {
    if (m_expandedFolderIDs.remove(folder.id)) {
        emit changed();
        return;
    }
    m_expandedFolderIDs.insert(folder.id);
    emit changed();
    if (m_service && !m_service->folderFiles().contains(folder.id)) m_service->loadFilesForFolder(folder);
}

void CleanupFlow::toggleTrashExpanded(const QUuid& cardID) {
    if (!m_expandedTrashCardIDs.remove(cardID)) m_expandedTrashCardIDs.insert(cardID);
    emit changed();
}
