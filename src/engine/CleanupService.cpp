/*
 * Scans camera cards for media folders, empty folders and trash, and keeps the result with the
 * user's selection for the deletion to work from. A scan first puts one waiting entry per card in
 * place, then a pool thread reads the cards one after another and posts each outcome back as a
 * queued call, so the card list changes on the object's own thread. What the pane shows lives in
 * the card list, while raw name components, scanned files and the card's identity lie beside it,
 * keyed by the same card and folder ids. One cancellation flag, shared with the workers, ends a
 * scan early, and a new scan or a reset is refused while a scan or a deletion runs. The totals at
 * the end are computed from the card list at each call, so no stored sum has to be kept in step.
 */
#include "engine/CleanupService.h"

#include "engine/CleanupFs.h"
#include "engine/CleanupTrace.h"
#include "engine/CleanupTrash.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "model/MediaCategory.h"
#include "platform/ByteFormatter.h"
#include "platform/ReleaseOnWorker.h"
#include "platform/TextUtil.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <tuple>
#include <utility>

#include <sys/stat.h>

namespace {

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Counts how many kinds are present, not how many files: 300 images and 1 video give two kinds,
// hence mixed. With one kind the order of the tests does not matter; photo is also what stats with
// no media at all would give.
CleanupMediaType mediaTypeOf(const CleanupScan::FolderScanStats& stats) {
    const int kinds = int(stats.images > 0) + int(stats.videos > 0) + int(stats.audios > 0);
    if (kinds > 1) return CleanupMediaType::mixed;
    if (stats.videos > 0) return CleanupMediaType::video;
    if (stats.audios > 0) return CleanupMediaType::audio;
    return CleanupMediaType::photo;
}

// The card root has an empty relative path and gets 0, "DCIM" gets 1 and "DCIM/100" gets 2.
// Without the test for empty, the root would count as one level and tie with the folders directly
// below it.
qsizetype depthOf(const QString& relativePath) {
    return relativePath.isEmpty() ? 0 : relativePath.count(QLatin1Char('/')) + 1;
}

// Fewer levels first (the card root before all), then more files, then the
// path by code point.
bool folderOrder(const CleanupFolderItem& a, const CleanupFolderItem& b) {
    const qsizetype depthA = depthOf(a.relativePath);
    const qsizetype depthB = depthOf(b.relativePath);
    if (depthA != depthB) return depthA < depthB;
    // Reversed on purpose: within one level the fuller folder comes first, so 120 files sort
    // before 15.
    if (a.fileCount != b.fileCount) return a.fileCount > b.fileCount;
    // The path settles ties between folders of equal depth and file count, so the result does not
    // hang on the order the walk met them in, which std::sort would not preserve.
    return CleanupScan::compareCodePoints(a.relativePath, b.relativePath) < 0;
}

// Each reason of the items `of` takes once, in the order met, with how many it kept.
QList<std::pair<QString, int>> countedReasons(const QList<CleanupStayedItem>& stayed,
                                              bool (*of)(const CleanupStayedItem&), int* count) {
    // A list searched from the front rather than a map, since a map would lose the order of first
    // meeting. Reasons A, B, A give (A, 2), (B, 1) and a count of 3; the count equals the sum of
    // the numbers in the list.
    QList<std::pair<QString, int>> reasons;
    *count = 0;
    for (const CleanupStayedItem& item : stayed) {
        if (!of(item)) continue;
        ++*count;
        const QString reason = item.reasonText();
        const auto same = std::find_if(reasons.begin(), reasons.end(),
                                       [&](const std::pair<QString, int>& known) { return known.first == reason; });
        if (same == reasons.end()) reasons.append({reason, 1});
        else same->second += 1;
    }
    return reasons;
}

}  // namespace

// Covers the items that are not kept for proof; cleanupKeptSummary takes exactly the others, so
// each stayed item is counted in one of the two texts and not in both. No matching item gives an
// empty optional rather than a text about zero.
std::optional<QString> cleanupFailedSummary(const QList<CleanupStayedItem>& stayed) {
    int count = 0;
    const auto reasons = countedReasons(stayed, [](const CleanupStayedItem& item) { return !item.keptForProof(); }, &count);
    if (count == 0) return std::nullopt;
    return CleanupChangeTexts::stayedSummary(count, reasons);
}

std::optional<QString> cleanupKeptSummary(const QList<CleanupStayedItem>& stayed) {
    int count = 0;
    const auto reasons = countedReasons(stayed, [](const CleanupStayedItem& item) { return item.keptForProof(); }, &count);
    if (count == 0) return std::nullopt;
    return CleanupChangeTexts::keptSummary(count, reasons);
}

// All that one card's scan yields. The worker fills it alone and then moves it into the queued
// call, so it needs no lock: at no time do two threads work on it.
struct CleanupService::CardScanOutcome {
    QList<CleanupFolderItem> folders;
    QList<EmptyFolderItem> emptyFolders;
    QList<TrashFileItem> trashFiles;
    qint64 trashSize = 0;
    bool trashDenied = false;
    CardSource source;
};

// The listing program and the identity probe are members rather than fixed calls, so they can be
// replaced; each scan takes its own copy of both when it starts.
CleanupService::CleanupService(QObject* parent)
    : QObject(parent), m_trashListingProgram(CleanupTrash::kFindProgram), m_identityProbe(&MountIdentity::probe) {}

CleanupService::~CleanupService() {
    // Workers post into this object; stop them and wait, so none outlives it.
    // Every walk and the trash listing's child look at these flags, so the
    // wait is short and quitting during a scan is not held up by a card.
    m_shuttingDown = true;
    m_cancellationFlag = true;
    m_scanFuture.waitForFinished();
    m_deletion.stopAndWait();
    // File lists are built without looking at a flag, so these are waited out in full. Results
    // already posted but not yet delivered are dropped by Qt along with this object.
    for (QFuture<void>& future : m_listFutures) future.waitForFinished();
}

void CleanupService::logToFile(const QString& message) { CleanupTrace::logToFile(message); }

// An empty function falls back to the real probe, so the scan can call it without a test. A scan
// already running keeps the copy it started with.
void CleanupService::setIdentityProbe(IdentityProbe probe) {
    m_identityProbe = probe ? std::move(probe) : IdentityProbe(&MountIdentity::probe);
}

// Also lowers the cancellation flag, so no scan or deletion may be running when this is called: a
// worker that had not yet seen the flag would carry on as if it had not been cancelled.
void CleanupService::clearDeletionOutcome() {
    m_errorMessage.reset();
    m_deleteProgress = 0.0;
    m_deletedCount = 0;
    m_deletedEmptyDirCount = 0;
    m_deletedTrashCount = 0;
    m_clearedTrashItemCount = 0;
    m_wasCancelled = false;
    m_keptEmptyFolders.clear();
    m_stayedItems.clear();
    m_cancellationFlag = false;
}

// Returns false and changes nothing while a worker is busy. Otherwise the lists are empty as soon
// as std::exchange returns, before any signal goes out, so a slot that reads them sees the cleared
// state.
bool CleanupService::reset() {
    if (m_isDeleting || m_isScanning) return false;
    // The records of every file of the cards go on a pool thread: freeing
    // those of a card of 200,000 files would hold the window.
    releaseOnWorker(std::make_tuple(std::exchange(m_cardDataList, {}), std::exchange(m_sources, {}),
                                    std::exchange(m_folderFiles, {})));
    m_loadingFolderIDs.clear();
    clearDeletionOutcome();
    m_trashAccessDenied = false;
    emit cardDataListChanged();
    emit progressChanged();
    emit errorMessageChanged();
    emit changed();
    return true;
}

// Raises the flag and returns at once. The scan stops when the worker next looks at it, and
// m_isScanning stays true until finishScan runs, so a new scan cannot start straight after this
// call.
void CleanupService::cancel() { m_cancellationFlag = true; }

// MARK: - Scan

bool CleanupService::scanVolumes(const QList<VolumeInfo>& volumes, const QList<QUuid>& cardIDs) {
    // Refuses to overlap with running work, since the cards and sources are replaced below and the
    // flag is shared.
    if (m_isDeleting || m_isScanning) return false;
    QStringList names;
    for (const VolumeInfo& volume : volumes) names.append(volume.name);
    logToFile(TextUtil::fillArgs(QStringLiteral("🚀 scanVolumes called: {1}  cards: {2}"),
                                 QString::number(volumes.size()), names.join(QLatin1String(", "))));

    m_isScanning = true;
    m_errorMessage.reset();
    // Must be lowered before the worker starts: left raised by an earlier cancel, it would end the
    // loop in runScan before the first card.
    m_cancellationFlag = false;

    // The last scan's records of every file (a scan again, "View Cleanup
    // Result") go on a pool thread, as they do when the pane starts over.
    if (!m_cardDataList.isEmpty() || !m_sources.isEmpty())
        releaseOnWorker(std::make_pair(std::exchange(m_cardDataList, {}), std::exchange(m_sources, {})));
    QList<QPair<QUuid, VolumeInfo>> cards;
    // The ids are matched to the volumes by position, so they are taken all together or not at
    // all: two ids for three volumes are ignored, and each card keeps the id it was constructed
    // with.
    const bool keepIDs = cardIDs.size() == volumes.size();
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        const VolumeInfo& volume = volumes.at(i);
        CardCleanupData card(volume);
        if (keepIDs) card.id = cardIDs.at(i);
        // The worker gets its own list of ids and volumes, so it does not need to read
        // m_cardDataList, which this thread may change while the scan runs.
        cards.append({card.id, volume});
        m_cardDataList.append(std::move(card));
    }
    emit errorMessageChanged();
    publishCards();

    m_scanFuture = QtConcurrent::run(
        [this, cards, probe = m_identityProbe, program = m_trashListingProgram] { runScan(cards, probe, program); });
    return true;
}

// Runs on the pool thread. It leaves the card list alone and posts each change to it instead;
// queued calls to one object are delivered in the order posted, so a card is marked as scanning
// before its result arrives, and finishScan comes last.
void CleanupService::runScan(const QList<QPair<QUuid, VolumeInfo>>& cards, const IdentityProbe& probe,
                             const QString& trashListingProgram) {
    bool anyTrashFound = false;
    int trashCount = 0;
    for (const auto& [cardID, volume] : cards) {
        if (m_cancellationFlag) break;
        QMetaObject::invokeMethod(this, [this, id = cardID] { applyCardScanning(id); }, Qt::QueuedConnection);
        CardScanOutcome outcome = scanOneVolume(volume, probe, trashListingProgram, &m_cancellationFlag);
        // Tested again after the card was read, because a cancelled scan returns with what it had
        // so far. Dropping that outcome keeps a card from being shown as done with counts that are
        // too low.
        if (m_cancellationFlag) break;
        // Worked out here because the outcome is moved away further down. A denied trash folder
        // counts as trash found even though no file of it could be listed.
        const bool hasTrash = !outcome.trashFiles.isEmpty() || outcome.trashDenied;
        anyTrashFound = anyTrashFound || hasTrash;
        trashCount += int(outcome.trashFiles.size());
        logToFile(TextUtil::fillArgs(QStringLiteral("🔍 card {1}: trashFiles={2}, hasTrash={3}"), volume.name,
                                     QString::number(outcome.trashFiles.size()), boolText(hasTrash)));
        // The lambda is mutable so that the outcome can be moved on once more; a const capture
        // would make applyCardResult receive a copy of all the file records.
        QMetaObject::invokeMethod(
            this, [this, id = cardID, result = std::move(outcome)]() mutable { applyCardResult(id, std::move(result)); },
            Qt::QueuedConnection);
    }
    logToFile(QStringLiteral("🔍 scanVolumes done: anyTrash=%1, totalTrashCount=%2")
                  .arg(boolText(anyTrashFound))
                  .arg(trashCount));
    // Posted after a cancel too, since nothing else in the scan lowers m_isScanning; without it
    // both scanVolumes and reset would go on refusing.
    QMetaObject::invokeMethod(this, [this] { finishScan(); }, Qt::QueuedConnection);
}

CleanupService::CardScanOutcome CleanupService::scanOneVolume(const VolumeInfo& volume, const IdentityProbe& probe,
                                                              const QString& trashListingProgram,
                                                              const std::atomic<bool>* cancel) {
    CardScanOutcome outcome;
    const QString root = volume.url;
    logToFile(TextUtil::fillArgs(QStringLiteral("📌 scanOneVolume begin: name={1}, url={2}"), volume.name, root));
    outcome.source.rootPath = root;
    // Taken before anything else is read, so a card swapped during the scan is
    // never the one whose identity the deletion later checks against.
    outcome.source.identity = probe(root);
    {
        // Device and inode are read from the opened folder itself, not by looking up the path a
        // second time. If opening or fstat fails the scan still goes on, and rootKnown is not set,
        // so the two numbers must not be relied on without it.
        CleanupFs::UniqueFd rootFd = CleanupFs::openRootDir(root);
        struct stat info {};
        if (rootFd.isValid() && ::fstat(rootFd.get(), &info) == 0) {
            outcome.source.rootDevice = quint64(info.st_dev);
            outcome.source.rootInode = quint64(info.st_ino);
            outcome.source.rootKnown = true;
        }
    }

    for (const QString& trashName : CleanupTrash::trashFolderNames()) {
        const QString trashPath = CleanupFs::joinPath(root, {QFile::encodeName(trashName)});
        struct stat info {};
        // lstat does not follow links: a link bearing a trash folder's name is described as the
        // link itself, and S_ISDIR below is then false for it.
        const bool exists = ::lstat(QFile::encodeName(trashPath).constData(), &info) == 0;
        logToFile(TextUtil::fillArgs(QStringLiteral("📌 Check trash: {1}, exists={2}"), trashPath, boolText(exists)));
        if (!exists) continue;
        // Recorded before the content is read, so a trash folder that turns out to be empty or
        // denied is still noted with its device and inode.
        outcome.source.trashFolders.append(
            {trashName, quint64(info.st_dev), quint64(info.st_ino), S_ISDIR(info.st_mode)});
        // Leaves only this loop. The walk below is still called and is handed the same raised
        // flag, and runScan then discards the outcome.
        if (cancel && cancel->load()) break;

        CleanupTrash::ReadResult direct = CleanupTrash::enumerateTrashDirectly(trashPath, cancel);
        QList<TrashFileItem> files = direct.files;
        qint64 size = direct.totalSize;
        bool access = direct.canAccess;
        // The second way is tried not just on a denial but also when the direct read succeeded and
        // listed nothing, as an empty list alone does not settle whether files are there.
        if ((!direct.canAccess || direct.files.isEmpty()) && !(cancel && cancel->load())) {
            logToFile(QStringLiteral("🗑 FM read nothing（access=%1), trying Process method...").arg(boolText(access)));
            CleanupTrash::ReadResult viaProcess =
                CleanupTrash::enumerateTrashViaProcess(trashPath, trashListingProgram, cancel);
            // The longer list wins and brings its own size with it, so the count and the bytes
            // come from the same reading. With 0 files read directly and 5 by the process, the 5
            // are taken; on a tie the direct result stays.
            if (viaProcess.files.size() > files.size()) {
                files = viaProcess.files;
                size = viaProcess.totalSize;
            }
            // Either way of reading is enough to count as access. A folder that the process could
            // open but found empty is therefore not reported as denied.
            access = direct.canAccess || viaProcess.canAccess;
        }
        if (!access) {
            // Set but not cleared again for this card: if one trash folder is denied and another
            // gives 4 files, the outcome carries both the mark and the 4 files.
            outcome.trashDenied = true;
            logToFile(TextUtil::fillArgs(
                QStringLiteral("🗑 ⛔ Permission denied: {1} exists but cannot read content, needs read permission"),
                trashName));
        } else if (files.isEmpty()) {
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 ✅ {1} accessible, but no valid files (may only have ._ "
                                                        "metadata or already emptied)"),
                                         trashName));
        }
        // Files and bytes add up over the card's trash folders, so the figures logged next are
        // running totals and not those of this folder alone.
        outcome.trashFiles += files;
        outcome.trashSize += size;
        logToFile(QStringLiteral("🗑 Trash stats: %1 files, %2, accessDenied=%3")
                      .arg(outcome.trashFiles.size())
                      .arg(ByteFormatter::format(outcome.trashSize), boolText(outcome.trashDenied)));
    }

    const CleanupScan::CardWalkResult walk = CleanupScan::walkCard(root, cancel);
    for (const CleanupScan::ScannedFolder& scanned : walk.mediaFolders) {
        CleanupFolderItem item(scanned.path, scanned.relativePath, mediaTypeOf(scanned.stats),
                               scanned.stats.mediaFiles(), scanned.stats.totalSize, true,
                               scanned.stats.previewCount, scanned.stats.previewSize);
        // The item's id is the link between what the pane shows and the raw name bytes needed to
        // find the folder again. It is read here, before the item is moved into the list on the
        // next line.
        outcome.source.folders.insert(item.id, FolderSource{scanned.components, scanned.files});
        outcome.folders.append(std::move(item));
    }
    // The walk gives media folders unsorted, so they are ordered here; the empty folders below
    // already come sorted by full path and keep that order.
    std::sort(outcome.folders.begin(), outcome.folders.end(), folderOrder);
    for (const CleanupScan::ScannedEmptyFolder& scanned : walk.emptyFolders) {
        EmptyFolderItem item(scanned.path, scanned.relativePath, true);
        outcome.source.emptyFolders.insert(item.id, scanned.components);
        outcome.emptyFolders.append(std::move(item));
    }

    // From here on only the log text is put together; the outcome is not changed any more.
    int mediaFiles = 0;
    QStringList lines;
    for (const CleanupFolderItem& folder : outcome.folders) {
        mediaFiles += folder.fileCount;
        lines.append(TextUtil::fillArgs(QStringLiteral("  {1} [{2}] {3} files {4}"), folder.relativePath,
                                        cleanupMediaTypeLabel(folder.mediaType), QString::number(folder.fileCount),
                                        folder.formattedSize()));
    }
    logToFile(TextUtil::fillArgs(QStringLiteral("📁 {1} scan results: {2} folders, {3} media files\n"), volume.name,
                                 QString::number(outcome.folders.size()), QString::number(mediaFiles)) +
              lines.join(QLatin1Char('\n')));
    return outcome;
}

// Runs on the object's own thread. A card that was removed before its turn is not found, and the
// call then does nothing.
void CleanupService::applyCardScanning(const QUuid& cardID) {
    if (CardCleanupData* card = findCard(cardID)) {
        card->scanStatus = ScanStatus::scanning;
        m_trashAccessDenied = false;
        publishCards();
    }
}

void CleanupService::applyCardResult(const QUuid& cardID, CardScanOutcome outcome) {
    CardCleanupData* card = findCard(cardID);
    // removeCards is allowed during a scan, so the card may be gone by now. Its outcome is dropped
    // whole, which keeps m_sources from gaining an entry that belongs to no card.
    if (!card) return;
    card->folders = std::move(outcome.folders);
    card->emptyFolders = std::move(outcome.emptyFolders);
    card->trashFiles = std::move(outcome.trashFiles);
    card->trashSize = outcome.trashSize;
    card->trashExistsButDenied = outcome.trashDenied;
    card->scanStatus = ScanStatus::done;
    m_trashAccessDenied = outcome.trashDenied;
    // Stored before the cards are published, so a slot that reacts to the signal by asking for a
    // folder's files already finds their records.
    m_sources.insert(cardID, std::move(outcome.source));
    publishCards();
}

void CleanupService::finishScan() {
    // Cleared before the signals, so a slot on scanFinished can start the next scan at once
    // without being refused.
    m_isScanning = false;
    emit changed();
    emit scanFinished();
}

// Refused during a deletion but not during a scan. Returns true even when no id matched; the
// result says that the call was allowed, not that something was removed.
bool CleanupService::removeCards(const QSet<QUuid>& cardIDs) {
    if (m_isDeleting) return false;
    for (const CardCleanupData& card : std::as_const(m_cardDataList)) {
        if (!cardIDs.contains(card.id)) continue;
        // The file lists are keyed by folder id, and those ids are known only through the cards,
        // so they have to be dropped before the cards themselves go.
        for (const CleanupFolderItem& folder : card.folders) {
            m_folderFiles.remove(folder.id);
            m_loadingFolderIDs.remove(folder.id);
        }
    }
    const qsizetype removed = m_cardDataList.removeIf([&](const CardCleanupData& card) { return cardIDs.contains(card.id); });
    for (const QUuid& id : cardIDs) m_sources.remove(id);
    if (removed > 0) publishCards();
    return true;
}

// Gives null for a card with no finished scan. The pointer leads into m_sources, so it must not be
// kept past a call that changes that container, such as a new scan, a reset or a removal.
const CleanupService::CardSource* CleanupService::cardSource(const QUuid& cardID) const {
    const auto found = m_sources.constFind(cardID);
    return found == m_sources.cend() ? nullptr : &*found;
}

// MARK: - Selection

CardCleanupData* CleanupService::findCard(const QUuid& cardID) {
    // Hands out a pointer into the list itself so that callers can change the card in place. It
    // holds until cards are added or removed; do not store it. Null means the id is unknown.
    for (CardCleanupData& card : m_cardDataList) {
        if (card.id == cardID) return &card;
    }
    return nullptr;
}

// Goes out after the card list has been changed, so that slots on both the specific and the
// general signal see the new state.
void CleanupService::publishCards() {
    emit cardDataListChanged();
    emit changed();
}

// Flips one folder and publishes once. An id that is not found leaves everything as it is and
// sends no signal.
void CleanupService::toggleFolderSelection(const QUuid& cardID, const QUuid& folderID) {
    CardCleanupData* card = findCard(cardID);
    if (!card) return;
    for (CleanupFolderItem& folder : card->folders) {
        if (folder.id == folderID) {
            folder.isSelected = !folder.isSelected;
            publishCards();
            return;
        }
    }
}

void CleanupService::toggleEmptySelection(const QUuid& cardID, const QUuid& emptyID) {
    CardCleanupData* card = findCard(cardID);
    if (!card) return;
    for (EmptyFolderItem& folder : card->emptyFolders) {
        if (folder.id == emptyID) {
            folder.isSelected = !folder.isSelected;
            publishCards();
            return;
        }
    }
}

void CleanupService::setFolderSelected(const QUuid& cardID, const QUuid& folderID, bool selected) {
    CardCleanupData* card = findCard(cardID);
    if (!card) return;
    for (CleanupFolderItem& folder : card->folders) {
        if (folder.id == folderID) {
            // Setting the value that is already there sends no signal, so a view that writes its
            // state back in answer to a change does not set off an endless round.
            if (folder.isSelected == selected) return;
            folder.isSelected = selected;
            publishCards();
            return;
        }
    }
}

void CleanupService::setEmptySelected(const QUuid& cardID, const QUuid& emptyID, bool selected) {
    CardCleanupData* card = findCard(cardID);
    if (!card) return;
    for (EmptyFolderItem& folder : card->emptyFolders) {
        if (folder.id == emptyID) {
            if (folder.isSelected == selected) return;
            folder.isSelected = selected;
            publishCards();
            return;
        }
    }
}

void CleanupService::selectAll() {
    for (CardCleanupData& card : m_cardDataList) {
        for (CleanupFolderItem& folder : card.folders) {
            folder.isSelected = true;
            publishCards();
        }
        for (EmptyFolderItem& folder : card.emptyFolders) {
            folder.isSelected = true;
            publishCards();
        }
    }
}

void CleanupService::deselectAll() {
    for (CardCleanupData& card : m_cardDataList) {
        for (CleanupFolderItem& folder : card.folders) {
            folder.isSelected = false;
            publishCards();
        }
        for (EmptyFolderItem& folder : card.emptyFolders) {
            folder.isSelected = false;
            publishCards();
        }
    }
}

void CleanupService::toggleCardExpanded(const QUuid& cardID) {
    if (CardCleanupData* card = findCard(cardID)) {
        card->isExpanded = !card->isExpanded;
        publishCards();
    }
}

// MARK: - File list of one folder

void CleanupService::loadFilesForFolder(const CleanupFolderItem& folder) {
    // A list once loaded is kept, an empty one included, because the test asks for the key and not
    // for files. The folder is read from the scan's records, so this does not touch the card.
    if (m_folderFiles.contains(folder.id)) return;
    m_loadingFolderIDs.insert(folder.id);
    emit changed();

    // The list is the very set of files the folder's count shows and a deletion
    // takes: the media files directly inside it, as the scan recorded them.
    QList<CleanupScan::ScannedFile> files;
    // The caller names no card, so the sources are searched for the folder id. If none has it, the
    // list stays empty and is delivered as such, which still ends the loading state.
    for (const CardSource& source : std::as_const(m_sources)) {
        const auto found = source.folders.constFind(folder.id);
        if (found != source.folders.cend()) {
            files = found->files;
            break;
        }
    }
    const QString folderPath = folder.url;
    // Finished futures are thrown out before one is added, so the list does not grow with each
    // folder opened. Those still running must stay, as the destructor waits for them.
    m_listFutures.removeIf([](const QFuture<void>& future) { return future.isFinished(); });
    m_listFutures.append(QtConcurrent::run([this, id = folder.id, folderPath, files] {
        QList<CleanupFileItem> items;
        items.reserve(files.size());
        for (const CleanupScan::ScannedFile& file : files) {
            // Decoded for display. The exact name bytes stay in the source's records, since
            // decoding may not lead back to the same bytes.
            const QString name = QFile::decodeName(file.name);
            const QString ext = CleanupScan::lowerExtension(name);
            items.append(CleanupFileItem(name, folderPath + QLatin1Char('/') + name, file.size,
                                         MediaCategory::category(ext) == MediaCategory::video, ext));
        }
        // Videos come first, then names in natural order, so "IMG_9" precedes "IMG_10". Names that
        // compare equal, such as two differing only in case, keep the order of the scan because
        // the sort is stable.
        std::stable_sort(items.begin(), items.end(), [](const CleanupFileItem& a, const CleanupFileItem& b) {
            if (a.isVideo != b.isVideo) return a.isVideo;
            return CleanupScan::naturalCompare(a.name, b.name) < 0;
        });
        QMetaObject::invokeMethod(
            this,
            [this, id, items] {
                // Runs on the object's own thread, so the cache needs no lock. The list is in
                // place and the loading mark gone before the signals go out.
                m_folderFiles.insert(id, items);
                m_loadingFolderIDs.remove(id);
                emit folderFilesChanged(id);
                emit changed();
            },
            Qt::QueuedConnection);
    }));
}

// MARK: - Derived values

QList<CleanupFolderItem> CleanupService::allFolders() const {
    QList<CleanupFolderItem> result;
    for (const CardCleanupData& card : m_cardDataList) result += card.folders;
    return result;
}

QList<EmptyFolderItem> CleanupService::allEmptyFolders() const {
    QList<EmptyFolderItem> result;
    for (const CardCleanupData& card : m_cardDataList) result += card.emptyFolders;
    return result;
}

// The sums below are read at every redraw: they walk the cards' own lists
// in place, never a copy of every folder.
QList<CleanupFolderItem> CleanupService::selectedFolders() const {
    // Returns copies as of this moment: changing them does not touch the cards, and a later toggle
    // does not show in them.
    QList<CleanupFolderItem> result;
    for (const CardCleanupData& card : m_cardDataList)
        for (const CleanupFolderItem& folder : card.folders)
            if (folder.isSelected) result.append(folder);
    return result;
}

QList<EmptyFolderItem> CleanupService::selectedEmptyFolders() const {
    QList<EmptyFolderItem> result;
    for (const CardCleanupData& card : m_cardDataList)
        for (const EmptyFolderItem& folder : card.emptyFolders)
            if (folder.isSelected) result.append(folder);
    return result;
}

// Sums the counts recorded by the scan, without looking at the card. Selected empty folders add
// nothing here; selectedEmptyCount covers those.
int CleanupService::selectedFileCount() const {
    int sum = 0;
    for (const CardCleanupData& card : m_cardDataList)
        for (const CleanupFolderItem& folder : card.folders)
            if (folder.isSelected) sum += folder.fileCount;
    return sum;
}

qint64 CleanupService::selectedTotalSize() const {
    qint64 sum = 0;
    for (const CardCleanupData& card : m_cardDataList)
        for (const CleanupFolderItem& folder : card.folders)
            if (folder.isSelected) sum += folder.totalSize;
    return sum;
}

int CleanupService::selectedEmptyCount() const {
    int count = 0;
    for (const CardCleanupData& card : m_cardDataList)
        count += int(std::count_if(card.emptyFolders.cbegin(), card.emptyFolders.cend(),
                                   [](const EmptyFolderItem& folder) { return folder.isSelected; }));
    return count;
}

int CleanupService::totalFileCount() const {
    int sum = 0;
    for (const CardCleanupData& card : m_cardDataList)
        for (const CleanupFolderItem& folder : card.folders) sum += folder.fileCount;
    return sum;
}

int CleanupService::totalPreviewCount() const {
    int sum = 0;
    for (const CardCleanupData& card : m_cardDataList)
        for (const CleanupFolderItem& folder : card.folders) sum += folder.previewFileCount;
    return sum;
}

int CleanupService::totalEmptyFolderCount() const {
    int count = 0;
    for (const CardCleanupData& card : m_cardDataList) count += int(card.emptyFolders.size());
    return count;
}

QString CleanupService::selectedFormattedSize() const { return ByteFormatter::format(selectedTotalSize()); }

bool CleanupService::anyTrash() const {
    return std::any_of(m_cardDataList.begin(), m_cardDataList.end(),
                       [](const CardCleanupData& card) { return card.hasTrash(); });
}

int CleanupService::totalTrashCount() const {
    int sum = 0;
    for (const CardCleanupData& card : m_cardDataList) sum += int(card.trashFiles.size());
    return sum;
}

int CleanupService::trashCardCount() const {
    return int(std::count_if(m_cardDataList.begin(), m_cardDataList.end(),
                             [](const CardCleanupData& card) { return card.hasTrash(); }));
}

int CleanupService::deniedTrashCardCount() const {
    return int(std::count_if(m_cardDataList.begin(), m_cardDataList.end(), [](const CardCleanupData& card) {
        // Both conditions are needed: a card with one denied trash folder and files listed from
        // another is not counted, since there is something to show for it.
        return card.trashExistsButDenied && card.trashFiles.isEmpty();
    }));
}

qint64 CleanupService::totalTrashBytes() const {
    qint64 sum = 0;
    for (const CardCleanupData& card : m_cardDataList) sum += card.trashSize;
    return sum;
}

QString CleanupService::totalTrashFormattedSize() const {
    const qint64 bytes = totalTrashBytes();
    // Known bytes come first: with 2 MB on one card and a denied trash on another, the 2 MB are
    // shown and the unknown part is not mentioned. The text for an unknown size appears when the
    // sum is 0 and some card is denied with nothing listed.
    if (bytes > 0) return ByteFormatter::format(bytes);
    if (deniedTrashCardCount() > 0) return L10n::cleanupUnknownSize();
    return QStringLiteral("0 KB");
}

QList<CleanupService::TrashFileItem> CleanupService::allTrashFiles() const {
    QList<TrashFileItem> result;
    for (const CardCleanupData& card : m_cardDataList) result += card.trashFiles;
    return result;
}

// True as soon as one card has its result, even while others still wait and even if nothing was
// found on it. A card whose scan was cancelled midway gets no result and does not count.
bool CleanupService::anyScanned() const {
    return std::any_of(m_cardDataList.begin(), m_cardDataList.end(),
                       [](const CardCleanupData& card) { return card.scanStatus == ScanStatus::done; });
}
