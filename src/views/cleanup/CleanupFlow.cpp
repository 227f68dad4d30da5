#include "views/cleanup/CleanupFlow.h"

#include "l10n/L10n.h"
#include "engine/CleanupScan.h"
#include "platform/OffThread.h"
#include "views/cleanup/CardMarkerCache.h"
#include "views/cleanup/CleanupSelection.h"
#include "views/cleanup/CleanupTexts.h"

CleanupOutcome chooseCleanupOutcome(int deletedFiles, int deletedEmptyDirs, int deletedTrash, bool hasError,
                                    bool runWasCancelled) {
    if (deletedFiles > 0 || deletedEmptyDirs > 0 || deletedTrash > 0) return CleanupOutcome::deleted;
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
    return m_service && (m_service->selectedFileCount() > 0 || m_service->selectedEmptyCount() > 0 ||
                         m_service->anyTrash());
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
    // What was last worked out stays readable while the card is looked at again.
    known.epoch = m_proofsEpoch;
    known.filesKey = filesKey;
    known.look = m_volumeLook;
    known.marker = marker;
    known.pending = true;
    const int request = ++known.request;
    ProofInput input{QUuid(), volume.name, {}, std::nullopt};
    OffThread::run<VolumeFiles>(
        [input, url = volume.url, reports = reports()]() mutable {
            // The marker as the card holds it now, as every scan reads it:
            // the one last read may be from before the copy wrote it.
            input.marker = CardMarker::readFromCard(url);
            VolumeFiles files;
            for (CleanupScan::ScannedFolder& folder : CleanupScan::walkCard(url).mediaFolders) {
                files.images += folder.stats.images;
                files.videos += folder.stats.videos;
                files.totalSize += folder.stats.totalSize;
                input.folders << CardCopyProofs::ScannedMediaFolder{QUuid::createUuid(), folder.relativePath,
                                                                    std::move(folder.files)};
            }
            files.proof = prove(input, reports);
            return files;
        },
        this,
        [this, request](VolumeFiles files) {
            VolumeFilesState& state = m_volumeFiles;
            // Worked out for a card, marker, history or look since replaced:
            // the read that replaced it has asked again.
            if (state.request != request) return;
            state.pending = false;
            state.files = std::move(files);
            emit changed();
        });
    return known.files;
}

void CleanupFlow::lookAtVolumeAgain() {
    ++m_volumeLook;
    emit changed();
}

CleanupFlow::ProofInput CleanupFlow::proofInputOf(const CardCleanupData& card) const {
    ProofInput input{card.id, card.volume.name, {}, std::nullopt};
    // Without the scan's own list of a folder's files nothing in it is proven.
    if (const CleanupService::CardSource* source = m_service ? m_service->cardSource(card.id) : nullptr) {
        for (const CleanupFolderItem& folder : card.folders)
            input.folders << CardCopyProofs::ScannedMediaFolder{folder.id, folder.relativePath,
                                                                source->folders.value(folder.id).files};
    }
    input.marker = m_markers ? m_markers->marker(card.volume.url) : std::nullopt;
    return input;
}

CardCopyProof CleanupFlow::prove(const ProofInput& input, const QList<CopyReport>& reports) {
    return CardCopyProofs::prove(input.cardName, input.folders, input.marker, reports);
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
    forgetProofs();
    rescan();
}

void CleanupFlow::markersChanged() {
    // Only a marker the proofs rest on matters; other cards come and go.
    bool moved = false;
    for (auto it = m_provenMarkers.cbegin(); it != m_provenMarkers.cend() && !moved; ++it) {
        const std::optional<CardMarker> now = m_markers ? m_markers->marker(it.key()) : std::nullopt;
        moved = now.has_value() != it->has_value() || (now && now->fields != (*it)->fields);
    }
    if (!moved) return;
    forgetProofs();
    rescan();
}

bool CleanupFlow::rescan() {
    if ((m_step != CleanupStep::selectFolders && m_step != CleanupStep::confirm) || engineBusy()) return false;
    QList<VolumeInfo> volumes;
    for (const CardCleanupData& card : scannedCards()) volumes << card.volume;
    m_untickedByHand = provenFoldersUntickedByHand();
    m_showDeleteConfirmAlert = false;
    clearGate();
    m_processingError.reset();
    m_scanKind = ScanKind::normal;
    m_untickedByHandGeneration = ++m_scanGeneration;
    setStep(CleanupStep::scanning, CleanupMotion::kShortStepMs);
    if (volumes.isEmpty() || !m_service->scanVolumes(volumes)) {
        startOverOn({});
        return false;
    }
    return true;
}

void CleanupFlow::forgetProofs() {
    m_proofs.clear();
    m_provenMarkers.clear();
    ++m_proofsEpoch;
}

CleanupOutcome CleanupFlow::outcome() const {
    if (!m_service) return CleanupOutcome::failed;
    return chooseCleanupOutcome(m_service->deletedCount(), m_service->deletedEmptyDirCount(),
                                m_service->deletedTrashCount(), hasError(), m_lastRunCancelled);
}

bool CleanupFlow::engineBusy() const {
    return !m_service || m_service->isScanning() || m_service->isDeleting() || m_deletionRunning;
}

void CleanupFlow::setStep(CleanupStep step, int animationMs) {
    m_step = step;
    m_stepAnimationMs = animationMs;
    // A card choice made along with a step change shows at once.
    m_selectionAnimationMs = 0;
    emit changed();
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
    m_processingError.reset();
    m_scanKind = ScanKind::normal;
    ++m_scanGeneration;
    setStep(CleanupStep::scanning, CleanupMotion::kShortStepMs);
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
    m_processingError.reset();
    m_scanKind = ScanKind::quick;
    ++m_scanGeneration;
    m_quickVolumes = volumes;
    setStep(CleanupStep::scanning, 0);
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
    m_scanKind = ScanKind::none;
    m_selectedVolumeIDs.clear();
    m_showDeleteConfirmAlert = false;
    clearGate();
    m_processingError.reset();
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

void CleanupFlow::proveThenApply(ScanKind kind, int generation) {
    // Proving a card reads the record of its verified copy, megabytes for a
    // card of 100,000 files, and looks at every copy at its destination: it
    // is worked out off the GUI thread, once per scan, while the pane still
    // shows the scan at work.
    QList<ProofInput> inputs;
    for (const CardCleanupData& card : scannedCards()) inputs << proofInputOf(card);
    const int epoch = m_proofsEpoch;
    OffThread::run<QHash<QUuid, CardCopyProof>>(
        [inputs, reports = reports()] {
            QHash<QUuid, CardCopyProof> proofs;
            for (const ProofInput& input : inputs) proofs.insert(input.cardId, prove(input, reports));
            return proofs;
        },
        this,
        [this, kind, generation, epoch](QHash<QUuid, CardCopyProof> proofs) {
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

namespace {

QString folderKey(const CardCleanupData& card, const CleanupFolderItem& folder) {
    return card.volume.url + QLatin1Char('\n') + folder.relativePath;
}

}  // namespace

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

void CleanupFlow::keepUntickedByHand(int generation) {
    // A folder the user chose to keep stays kept when the same cards are
    // scanned again (back on the tab, a history change); what was ticked by
    // hand is not ticked again: the new scan's proof decides that.
    const QSet<QString> unticked = std::exchange(m_untickedByHand, {});
    if (generation != m_untickedByHandGeneration || unticked.isEmpty()) return;
    for (const CardCleanupData& card : scannedCards())
        for (const CleanupFolderItem& folder : card.folders)
            if (unticked.contains(folderKey(card, folder))) m_service->setFolderSelected(card.id, folder.id, false);
}

void CleanupFlow::applyScan(ScanKind kind, int generation) {
    CleanupSelection::preselect(*m_service, scannedCards(), [this](const CardCleanupData& card) { return cardProof(card); });
    keepUntickedByHand(generation);
    if (kind == ScanKind::quick) {
        finishQuickCleanup();
        return;
    }
    if (m_service->anyScanned()) {
        setStep(CleanupStep::selectFolders, CleanupMotion::kStepMs);
    } else {
        m_step = CleanupStep::selectCard;
        m_stepAnimationMs = CleanupMotion::kStepMs;
        m_processingError = L10n::cleanupNoMediaFound();
        emit changed();
    }
}

void CleanupFlow::finishQuickCleanup() {
    // The folders were ticked by the one rule; the banner says why any stayed
    // unticked, card by card.
    QStringList warnings;
    QSet<QString> scannedRoots;
    for (const CardCleanupData& card : scannedCards()) {
        scannedRoots.insert(card.volume.url);
        if (const std::optional<QString> warning = CleanupTexts::quickCleanWarning(card.volume.name, cardProof(card)))
            warnings << *warning;
    }
    for (const VolumeInfo& volume : m_quickVolumes)
        if (!scannedRoots.contains(volume.url) && !isVolumeVerified(volume))
            warnings << L10n::cleanupNoVerifyRecordError(volume.name);
    m_processingError = warnings.isEmpty() ? std::nullopt : std::optional<QString>(warnings.join(QLatin1Char('\n')));
    clearGate();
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
    setStep(CleanupStep::confirm, CleanupMotion::kStepMs);
    return true;
}

bool CleanupFlow::reselectCards() {
    if (m_step != CleanupStep::selectFolders || engineBusy()) return false;
    if (!m_service->reset()) return false;
    m_selectedVolumeIDs.clear();
    // What the banner said was of these cards: it leaves with them.
    m_processingError.reset();
    setStep(CleanupStep::selectCard, CleanupMotion::kShortStepMs);
    return true;
}

// MARK: - Confirm step

void CleanupFlow::confirmAppeared() {
    clearGate();
    emit changed();
}

void CleanupFlow::setRiskAcknowledged(bool on) {
    if (m_step != CleanupStep::confirm || m_riskAcknowledged == on) return;
    m_riskAcknowledged = on;
    emit changed();
}

void CleanupFlow::setConfirmText(const QString& text) {
    if (m_step != CleanupStep::confirm || m_confirmText == text) return;
    m_confirmText = text;
    emit changed();
}

bool CleanupFlow::backToFolders() {
    if (m_step != CleanupStep::confirm) return false;
    m_showDeleteConfirmAlert = false;
    setStep(CleanupStep::selectFolders, CleanupMotion::kShortStepMs);
    return true;
}

bool CleanupFlow::requestDelete() {
    if (m_step != CleanupStep::confirm || !deleteGateOpen()) return false;
    m_showDeleteConfirmAlert = true;
    emit changed();
    return true;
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
    m_processingError.reset();
    m_cancelRequested = false;
    m_lastRunCancelled = false;
    m_deletionRunning = true;
    setStep(CleanupStep::deleting, CleanupMotion::kStepMs);
    // With nothing to delete the engine answers at once, before this returns.
    if (!m_service->startDeletion()) {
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
    const std::optional<QString>& message = m_service->errorMessage();
    if (message && !message->isEmpty()) m_processingError = *message;
    setStep(CleanupStep::done, CleanupMotion::kStepMs);
}

// MARK: - Done step

bool CleanupFlow::viewResult() {
    if (m_step != CleanupStep::done || engineBusy()) return false;
    QList<VolumeInfo> volumes;
    for (const CardCleanupData& card : scannedCards()) volumes << card.volume;
    m_scanKind = ScanKind::normal;
    ++m_scanGeneration;
    // The deletion's message belongs to the done step it is shown on.
    const std::optional<QString> deletionError = std::exchange(m_processingError, std::nullopt);
    setStep(CleanupStep::scanning, CleanupMotion::kShortStepMs);
    if (!m_service->scanVolumes(volumes)) {
        m_scanKind = ScanKind::none;
        m_processingError = deletionError;
        setStep(CleanupStep::done, 0);
        return false;
    }
    return true;
}

bool CleanupFlow::startOver() {
    if (m_step != CleanupStep::done || engineBusy()) return false;
    if (!m_service->reset()) return false;
    m_selectedVolumeIDs.clear();
    clearGate();
    m_processingError.reset();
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
