// The deletion run of CleanupService: it deletes exactly the media files the
// scan listed in the selected folders, the selected empty folders that are
// still empty, and the scanned cards' trash folders, on a worker thread that
// looks at the cancel flag before every file. Each file and empty folder is
// proven as it stands and then removed only as proven (see ProvenRemoval):
// never by a name another program may have given to something else since.

#include "engine/CleanupService.h"

#include "engine/CardCopyProof.h"
#include "engine/CardMarker.h"
#include "engine/CleanupFs.h"
#include "engine/ProvenRemoval.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/ReleaseOnWorker.h"
#include "platform/TextUtil.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kWriteTestName = QByteArrayLiteral(".copier_write_test");

// The write test's file is the cleanup's own: created exclusively, so a file
// that already stands under the name (the user's, or one a crashed run left)
// is neither opened nor removed; the test then takes a name of its own beside
// it. Returns the open file, its name in `name`, or -1 with errno set.
int createWriteProbe(int rootFd, QByteArray* name) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::openat(rootFd, name->constData(), kFlags, 0644);
    for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 8; ++attempt) {
        *name = kWriteTestName + '-' + QByteArray::number(quint64(::getpid()) * 1000u + quint64(attempt), 16) + '-' +
                QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 16);
        fd = ::openat(rootFd, name->constData(), kFlags, 0644);
    }
    return fd;
}

// Removes the write test's file only while the name still holds the file it
// created: whatever another program put under the name since stays.
void removeWriteProbe(int rootFd, const QByteArray& name, int fd) {
    struct stat created {};
    struct stat standing {};
    // Both looked at while the file is open: a FUSE drive keeps its number then.
    const bool ours = ::fstat(fd, &created) == 0 &&
                      ::fstatat(rootFd, name.constData(), &standing, AT_SYMLINK_NOFOLLOW) == 0 &&
                      standing.st_dev == created.st_dev && standing.st_ino == created.st_ino;
    ::close(fd);
    if (ours) ::unlinkat(rootFd, name.constData(), 0);
}

// The scan offers a numbered folder as empty when it holds nothing but
// hidden entries. One that holds only hidden files (".nomedia", ".DS_Store")
// goes with them, as offered. The first entry that keeps it, and why: a
// visible entry came after the scan, or a hidden folder (a thumbnail cache)
// may hold anything and is not removed with an empty folder. None when the
// folder may go.
std::optional<QString> reasonToKeep(const QString& relativePath, const QList<CleanupFs::DirEntry>& entries) {
    for (const CleanupFs::DirEntry& entry : entries)
        if (!entry.isHidden())
            return CleanupChangeTexts::emptyKeptNotEmpty(relativePath, CleanupFs::displayName(entry.name));
    for (const CleanupFs::DirEntry& entry : entries)
        if (!entry.isRegularFile())
            return CleanupChangeTexts::emptyKeptHoldsFolder(relativePath, CleanupFs::displayName(entry.name));
    return std::nullopt;
}

// Why a chosen file of a card that has a verified copy must stay, asked of
// that copy right before the file goes: none while the copy proves it.
// `cardFileFd` is the card file about to go, open: a copy that is that very
// file, or lies on the card, proves nothing, and on a drive that cannot
// show a change keeping its size and time the copy is read whole again.
std::optional<FileGap> gapBeforeDeletion(const CardCopyProofs::CardCoverage& coverage, const QString& recordPath,
                                         const CleanupScan::ScannedFile& file, const VerifiedCopyCheck& check,
                                         int cardFileFd, VerifiedCopyCheck::ReadProgress* progress) {
    const CardCopyProofs::CoveredFile* covered = coverage.covering(recordPath, file.size, file.modifiedMs);
    if (!covered) return coverage.gapOfUncovered(recordPath);
    return CardCopyProofs::gapOf(check.checkBeforeDeletion(covered->copies, cardFileFd, progress));
}

// Why a removal refused with `error` left the item on the card, for people.
QString removalReason(int error) {
    const int number = error != 0 ? error : EIO;
    return CleanupChangeTexts::removalError(number);
}

// How many chosen items could not be removed and why, then how many files
// were kept as no verified copy proves them and why.
QString stayedMessage(const QList<CleanupStayedItem>& stayed) {
    QStringList lines;
    if (const std::optional<QString> failed = cleanupFailedSummary(stayed)) lines << *failed;
    if (const std::optional<QString> kept = cleanupKeptSummary(stayed)) lines << *kept;
    return lines.join(QLatin1Char('\n'));
}

// None of the card's trash folders is left in its root.
bool trashGoneFrom(int rootFd, const QList<CleanupService::CardSource::TrashFolder>& trashFolders) {
    for (const CleanupService::CardSource::TrashFolder& trashFolder : trashFolders) {
        struct stat info {};
        if (::fstatat(rootFd, QFile::encodeName(trashFolder.name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ||
            errno != ENOENT)
            return false;
    }
    return true;
}

bool mentionsReadOnly(const QString& text) {
    return text.contains(QLatin1String("read-only"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("read only"), Qt::CaseInsensitive);
}

}  // namespace

struct CleanupService::DeletionPlan {
    struct Card {
        QUuid id;
        QString name;
        CardSource source;
        bool hasTrash = false;
        qint64 trashSize = 0;
        // The trash items the confirm step counted: the files listed in its
        // trash folders, or each folder that could not be listed.
        int trashItems = 0;
        QList<QUuid> folderIDs;  // every media folder, for the refresh
        // What an earlier deletion found by reading the bytes, by card path:
        // kept with that reason, never read again.
        QHash<QString, FileGap> foundInBytes;
    };
    struct Folder {
        int card = 0;
        QString relativePath;
        QList<QByteArray> components;
        QList<CleanupScan::ScannedFile> files;
        QStringList recordPaths;  // each file's path in a copy's record
    };
    struct Empty {
        int card = 0;
        QUuid id;
        QString relativePath;
        QList<QByteArray> components;
    };
    QList<Card> cards;  // the scanned cards, in list order
    QList<Folder> folders;
    QList<Empty> empties;
    QList<int> trashCards;
    IdentityProbe probe;
    FileStepHook fileStepHook;
    RemovalHook removalHook;
    QList<CopyReport> history;  // the copies each card's files are proven by
    QString mountTablePath;
};

struct CleanupService::RefreshResult {
    struct Folder {
        QUuid cardID;
        QUuid folderID;
        std::optional<CleanupScan::FolderListing> listing;
    };
    QList<Folder> folders;
    QSet<QUuid> selectedEmptyIDs;  // the empty folders chosen at the start of the run
    QSet<QUuid> emptyStillThere;   // of those, the ones that still exist
    QSet<QUuid> trashGone;         // cards whose every trash folder is gone
};

CleanupService::DeletionPlan CleanupService::makePlan(const QList<CopyReport>& history,
                                                      const FoundInBytes& foundInBytes) const {
    DeletionPlan plan;
    plan.probe = m_identityProbe;
    plan.fileStepHook = m_fileStepHook;
    plan.removalHook = m_removalHook;
    plan.history = history;
    plan.mountTablePath = m_mountTablePath;
    for (const CardCleanupData& card : m_cardDataList) {
        if (card.scanStatus != ScanStatus::done) continue;
        const auto source = m_sources.constFind(card.id);
        if (source == m_sources.cend()) continue;
        const int index = int(plan.cards.size());
        DeletionPlan::Card planCard{card.id,          card.volume.name, *source, card.hasTrash(), card.trashSize,
                                    int(card.trashFiles.isEmpty() ? source->trashFolders.size() : card.trashFiles.size()),
                                    {},               foundInBytes.value(card.volume.url)};
        for (const CleanupFolderItem& folder : card.folders) {
            planCard.folderIDs.append(folder.id);
            const auto folderSource = source->folders.constFind(folder.id);
            if (!folder.isSelected || folderSource == source->folders.cend()) continue;
            // Each file's path in a copy's record is worked out on the deletion's thread.
            plan.folders.append({index, folder.relativePath, folderSource->components, folderSource->files, {}});
        }
        for (const EmptyFolderItem& empty : card.emptyFolders) {
            const auto components = source->emptyFolders.constFind(empty.id);
            if (!empty.isSelected || components == source->emptyFolders.cend()) continue;
            plan.empties.append({index, empty.id, empty.relativePath, *components});
        }
        if (card.hasTrash()) plan.trashCards.append(index);
        plan.cards.append(std::move(planCard));
    }
    return plan;
}

bool CleanupService::startDeletion(const QList<CopyReport>& history, const FoundInBytes& foundInBytes) {
    if (m_isDeleting || m_isScanning) return false;

    const QList<CleanupFolderItem> chosenFolders = selectedFolders();
    const QList<EmptyFolderItem> chosenEmpty = selectedEmptyFolders();
    const int trashCards = trashCardCount();
    // One entry for the whole choice: a line written to the trace file per
    // folder held the window for thousands of folders.
    QStringList lines{QStringLiteral("🗑 startDeletion: %1 folders, %2 empty dirs, %3 trash cards")
                          .arg(chosenFolders.size())
                          .arg(chosenEmpty.size())
                          .arg(trashCards)};
    for (const CleanupFolderItem& folder : chosenFolders) {
        lines.append(TextUtil::fillArgs(QStringLiteral("   📁 {1} [{2} files, {3}]"), folder.relativePath,
                                        QString::number(folder.fileCount), folder.formattedSize()));
    }
    logToFile(lines.join(QLatin1Char('\n')));
    if (chosenFolders.isEmpty() && chosenEmpty.isEmpty() && trashCards == 0) {
        logToFile(QStringLiteral("🗑 ❌ No folder selected, aborting"));
        setErrorMessage(L10n::cleanupNoFolderSelected());
        emit deletionFinished();
        return true;
    }

    m_isDeleting = true;
    clearDeletionOutcome();
    emit errorMessageChanged();
    emit progressChanged();
    emit changed();

    DeletionPlan plan = makePlan(history, foundInBytes);
    m_deletion.start([this, plan = std::move(plan)](const std::atomic<bool>&) mutable {
        for (DeletionPlan::Folder& folder : plan.folders)
            folder.recordPaths = CardCopyProofs::recordPathsOf(folder.relativePath, folder.files);
        runDeletion(plan);
        // The plan holds the chosen files' records: they go here, not on the window's thread.
        plan = {};
    });
    return true;
}

void CleanupService::setErrorMessage(const std::optional<QString>& message) {
    m_errorMessage = message;
    emit errorMessageChanged();
    emit changed();
}

void CleanupService::publishProgress(double progress, int files, int emptyDirs, int trash, int trashItems) {
    m_deleteProgress = progress;
    m_deletedCount = files;
    m_deletedEmptyDirCount = emptyDirs;
    m_deletedTrashCount = trash;
    m_clearedTrashItemCount = trashItems;
    emit progressChanged();
    emit changed();
}

namespace {

// A media file of the deletion list.
struct ListedFile {
    int folder = 0;
    CleanupScan::ScannedFile file;
    QString recordPath;
};

// What each card's verified copy covered, from its records, and the check
// of that copy's places, card by card in the plan's order.
struct CardProofs {
    std::vector<CardCopyProofs::CardCoverage> coverages;
    std::vector<std::unique_ptr<VerifiedCopyCheck>> checks;
};

// What the look at one card file, right before it goes, found.
struct FileProof {
    enum class Kind {
        gone,       // nothing under its name: the user wanted it gone
        failed,     // it could not be looked at (`error`)
        changed,    // not the file the user saw any more
        notProven,  // its card's verified copy does not prove it (`reason`, and `gap` where that is why)
        proven,     // this very file, open as `fd`, is proven as `identity` shows it
    };
    Kind kind = Kind::failed;
    int error = 0;
    QString reason;
    std::optional<FileGap> gap;
    CleanupFs::UniqueFd fd;
    struct stat identity {};
    // Its card's file system shows no change that keeps size and time: the
    // bytes are read once it is set aside, where no program finds it by
    // name, since nothing could show a rewrite between a read and the rename.
    bool readOnceAside = false;
};

// The scan's size and time, and a regular file on the card's device.
bool asScanned(const struct stat& info, const CleanupScan::ScannedFile& file, dev_t device) {
    return S_ISREG(info.st_mode) && info.st_dev == device && qint64(info.st_size) == file.size &&
           CleanupScan::modifiedMsOf(info) == file.modifiedMs;
}

bool sameState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

// One deletion run, stage by stage, on the deletion's worker: the cards are
// still the ones scanned and can be written, the chosen files are listed,
// each is proven and then set aside and removed only as proven, then the
// empty folders and the trash go, the cards are recounted and the run
// reports what it did and what stayed.
struct CleanupService::DeletionRun {
    DeletionRun(CleanupService& service, const DeletionPlan& plan) : service(service), plan(plan) {}

    CleanupService& service;
    const DeletionPlan& plan;

    // The cards, open as scanned, and their devices.
    std::vector<CleanupFs::UniqueFd> roots;
    QList<dev_t> devices;

    // What the run did and found, for the report.
    int files = 0;
    int emptyDirs = 0;
    int trash = 0;
    int trashItems = 0;
    double progress = 0.0;
    qsizetype totalOps = 0;
    bool messageSet = false;
    std::optional<QString> firstAnyFailure;  // the first failure of any kind, for an all-failed run
    QList<CleanupKeptEmptyFolder> kept;       // chosen empty folders that stay, and why
    QList<CleanupStayedItem> stayed;          // chosen items that could not be removed, and why
    bool cardReadOnly = false;                // a removal was refused because the card is read-only
    // Media files whose removal failed, for the trace.
    QStringList failedNames;
    std::optional<QString> firstFailureText;
    int firstFailureError = 0;

    void run() {
        if (!openScannedCards() || !passWriteTests()) return report(false, {});
        const QList<ListedFile> list = listChosenFiles();
        totalOps = list.size() + plan.empties.size() + plan.trashCards.size();
        if (totalOps <= 0) {
            logToFile(QStringLiteral("🗑 ❌ totalOps=0, nothing to do"));
            setMessage(L10n::cleanupNoDeletableContent());
            return report(false, {});
        }
        CardProofs proofs = readCardProofs();
        announceReadsAgain(list, proofs);
        removeMediaFiles(list, proofs);
        traceFileFailures();
        removeEmptyFolders(list.size());
        clearTrashFolders(list.size() + plan.empties.size());
        // Flush what was removed to the cards themselves.
        for (const CleanupFs::UniqueFd& root : roots) ::syncfs(root.get());
        report(true, recount());
    }

    // --- Talking to the service, on its own thread.

    template <typename Fn>
    void post(Fn fn) const {
        QMetaObject::invokeMethod(&service, std::move(fn), Qt::QueuedConnection);
    }
    void setMessage(const QString& message) {
        if (messageSet) return;
        messageSet = true;
        post([s = &service, message] { s->setErrorMessage(message); });
    }
    void publish(qsizetype done) {
        progress = double(done) / double(totalOps);
        post([s = &service, progress = progress, files = files, emptyDirs = emptyDirs, trash = trash,
              trashItems = trashItems] { s->publishProgress(progress, files, emptyDirs, trash, trashItems); });
    }
    bool cancelled() const { return service.m_cancellationFlag.load(); }

    // An item left on the card: `reason` says why, and `gap` where it is a
    // file kept as its card's verified copy does not prove it.
    void stays(const QUuid& cardID, const QString& relativePath, bool isFolder, const QString& reason,
               std::optional<FileGap> gap = std::nullopt) {
        if (!firstAnyFailure) firstAnyFailure = reason;
        stayed.append({cardID, relativePath, isFolder, reason, gap});
    }

    // --- The cards.

    // Each card must still be the volume that was scanned: same mount point,
    // device and file system. A swapped card with the same label is not
    // touched, and neither is any other card of the run.
    bool openScannedCards() {
        for (const DeletionPlan::Card& card : plan.cards) {
            const MountIdentity now = plan.probe(card.source.rootPath);
            CleanupFs::UniqueFd root = CleanupFs::openRootDir(card.source.rootPath);
            struct stat info {};
            const bool rootMatches = root.isValid() && ::fstat(root.get(), &info) == 0 && card.source.rootKnown &&
                                     quint64(info.st_dev) == card.source.rootDevice &&
                                     quint64(info.st_ino) == card.source.rootInode;
            if (!card.source.identity.sameVolumeAs(now) || !rootMatches) {
                logToFile(TextUtil::fillArgs(QStringLiteral("🗑 ❌ card changed since scan: {1} ({2})"), card.name,
                                             card.source.rootPath));
                setMessage(L10n::cleanupCardChanged(card.name));
                return false;
            }
            roots.push_back(std::move(root));
            devices.append(info.st_dev);
        }
        return true;
    }

    // Write test on every scanned card before anything is deleted anywhere.
    bool passWriteTests() {
        for (int i = 0; i < plan.cards.size(); ++i) {
            const DeletionPlan::Card& card = plan.cards.at(i);
            QByteArray probeName = kWriteTestName;
            const int fd = createWriteProbe(roots.at(i).get(), &probeName);
            if (fd < 0) {
                const int error = errno;
                if (error == EROFS || error == EACCES || error == EPERM) {
                    logToFile(TextUtil::fillArgs(QStringLiteral("🗑 ❌ touch failed({1}): {2}"),
                                                 CleanupFs::errorText(error), card.name));
                    setMessage(L10n::cleanupReadOnlyError(card.name));
                } else {
                    logToFile(TextUtil::fillArgs(QStringLiteral("🗑 ❌ touch error: {1} — {2}"), card.name,
                                                 CleanupFs::errorText(error)));
                    setMessage(L10n::cleanupWriteTestFailed(card.name));
                }
                return false;
            }
            removeWriteProbe(roots.at(i).get(), probeName, fd);
        }
        logToFile(QStringLiteral("🗑 ✅ Write tests all passed"));
        return true;
    }

    // The deletion list: the files each selected folder showed, each file once.
    QList<ListedFile> listChosenFiles() const {
        QList<ListedFile> list;
        QSet<QByteArray> taken;
        for (int f = 0; f < plan.folders.size(); ++f) {
            if (cancelled()) break;
            const DeletionPlan::Folder& folder = plan.folders.at(f);
            // Keyed by the card's volume, not its place in the list: the same card
            // listed twice still has each file deleted, and counted, once.
            const CardSource& source = plan.cards.at(folder.card).source;
            QByteArray folderKey = QByteArray::number(source.rootDevice) + ':' + QByteArray::number(source.rootInode);
            for (const QByteArray& component : folder.components) folderKey += '/' + component;
            for (qsizetype i = 0; i < folder.files.size(); ++i) {
                const CleanupScan::ScannedFile& file = folder.files.at(i);
                const QByteArray key = folderKey + '/' + file.name;
                if (taken.contains(key)) continue;
                taken.insert(key);
                list.append({f, file, folder.recordPaths.at(i)});
            }
        }
        logToFile(QStringLiteral("🗑 Enumeration done: %1 files to delete").arg(list.size()));
        return list;
    }

    // --- Proving the card files.

    // What an earlier deletion found of the file by reading its bytes: no
    // look at it could see that again, and keeping it needs no read.
    std::optional<FileGap> foundBefore(const ListedFile& entry) const {
        const DeletionPlan::Folder& folder = plan.folders.at(entry.folder);
        const QHash<QString, FileGap>& found = plan.cards.at(folder.card).foundInBytes;
        if (found.isEmpty()) return std::nullopt;
        const auto known = found.constFind(cleanupFilePath(folder.relativePath, QFile::decodeName(entry.file.name)));
        if (known == found.cend()) return std::nullopt;
        return *known;
    }

    // What each card's verified copy covered, from its records, and the
    // destinations of those copies, looked at once for the run and for each
    // card apart, so that no copy on that card counts. Each chosen file of a
    // card that has one is asked of it right before it goes, whatever was
    // ticked.
    CardProofs readCardProofs() const {
        CardProofs proofs;
        for (const DeletionPlan::Card& card : plan.cards) {
            proofs.coverages.push_back(CardCopyProofs::coverageOf(
                card.name, CardMarker::readFromCard(card.source.rootPath), plan.history));
            const QStringList& copyRoots = proofs.coverages.back().roots;
            proofs.checks.push_back(plan.mountTablePath.isEmpty()
                                        ? std::make_unique<VerifiedCopyCheck>(copyRoots)
                                        : std::make_unique<VerifiedCopyCheck>(copyRoots, plan.mountTablePath));
            proofs.checks.back()->setCard(card.source.rootPath);
            proofs.checks.back()->setStop(&service.m_cancellationFlag);
        }
        return proofs;
    }

    // What is to be read before the card files go (card files and copies
    // alike), for the deleting step to show.
    void announceReadsAgain(const QList<ListedFile>& list, const CardProofs& proofs) {
        int readFiles = 0;
        qint64 readBytes = 0;
        for (const ListedFile& entry : list) {
            const int card = plan.folders.at(entry.folder).card;
            const CardCopyProofs::CardCoverage& coverage = proofs.coverages.at(size_t(card));
            if (!coverage.guardsDeletion() || foundBefore(entry)) continue;
            const CardCopyProofs::CoveredFile* covered =
                coverage.covering(entry.recordPath, entry.file.size, entry.file.modifiedMs);
            if (!covered || covered->copies.isEmpty()) continue;
            const VerifiedCopyCheck::ReadBeforeDeletion reads =
                proofs.checks.at(size_t(card))->readsBeforeDeletion(covered->copies.first());
            if (!reads.any()) continue;
            readFiles += 1;
            readBytes += covered->size * ((reads.copy ? 1 : 0) + (reads.cardFile ? 1 : 0));
        }
        service.m_readAgain->files = 0;
        service.m_readAgain->bytes = 0;
        service.m_readAgainFiles = readFiles;
        service.m_readAgainBytes = readBytes;
    }

    // The card file as the scan showed it, held open, and proven by its
    // card's verified copy (when the card has one) against this very file.
    FileProof proveCardFile(int folderFd, const ListedFile& entry, int cardIndex, CardProofs& proofs) const {
        FileProof proof;
        const dev_t device = devices.at(cardIndex);
        struct stat seen {};
        if (::fstatat(folderFd, entry.file.name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            proof.error = errno;
            proof.kind = proof.error == ENOENT ? FileProof::Kind::gone : FileProof::Kind::failed;
            return proof;
        }
        // Not the file the user saw (and whose copy was checked) any more: it stays.
        if (!asScanned(seen, entry.file, device)) {
            proof.kind = FileProof::Kind::changed;
            return proof;
        }
        const CardCopyProofs::CardCoverage& coverage = proofs.coverages.at(size_t(cardIndex));
        const bool guarded = coverage.guardsDeletion();
        proof.fd = CleanupFs::UniqueFd(
            ::openat(folderFd, entry.file.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!proof.fd.isValid()) {
            // A card without a verified copy loses what is ticked: a file that
            // cannot be read is still taken by what the look at it showed.
            if (!guarded) {
                proof.kind = FileProof::Kind::proven;
                proof.identity = seen;
                return proof;
            }
            proof.kind = FileProof::Kind::notProven;
            proof.reason = removalReason(errno);
            return proof;
        }
        struct stat opened {};
        if (::fstat(proof.fd.get(), &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino ||
            !asScanned(opened, entry.file, device)) {
            proof.kind = guarded ? FileProof::Kind::notProven : FileProof::Kind::changed;
            proof.reason = CleanupChangeTexts::changedSinceScan();
            return proof;
        }
        if (guarded && !coverage.covering(entry.recordPath, entry.file.size, entry.file.modifiedMs)) {
            // No verified copy holds the file as it stands: it stays as it
            // is, its name never set aside for a read that could not prove
            // it (a full FAT root folder can lose a name refused there).
            const FileGap gap = coverage.gapOfUncovered(entry.recordPath);
            proof.kind = FileProof::Kind::notProven;
            proof.reason = FileGaps::reason(gap);
            proof.gap = gap;
            return proof;
        }
        if (guarded && !proofs.checks.at(size_t(cardIndex))->cardShowsEveryChange()) {
            // Its bytes are read once its name is set aside; whether a copy
            // of it still stands is looked at before, so that a file none
            // can prove keeps its name untouched.
            const CardCopyProofs::CoveredFile* covered =
                coverage.covering(entry.recordPath, entry.file.size, entry.file.modifiedMs);
            const VerifiedCopyCheck::State standing = proofs.checks.at(size_t(cardIndex))->checkAny(
                covered->copies, nullptr, nullptr,
                VerifiedCopyCheck::FileId{quint64(opened.st_dev), quint64(opened.st_ino)});
            if (const std::optional<FileGap> gap = CardCopyProofs::gapOf(standing)) {
                proof.kind = FileProof::Kind::notProven;
                proof.reason = FileGaps::reason(*gap);
                proof.gap = gap;
                return proof;
            }
            proof.kind = FileProof::Kind::proven;
            proof.identity = opened;
            proof.readOnceAside = true;
            return proof;
        }
        if (guarded) {
            const std::optional<FileGap> gap = gapBeforeDeletion(coverage, entry.recordPath, entry.file,
                                                                 *proofs.checks.at(size_t(cardIndex)),
                                                                 proof.fd.get(), service.m_readAgain.get());
            if (gap) {
                proof.kind = FileProof::Kind::notProven;
                proof.reason = FileGaps::reason(*gap);
                proof.gap = gap;
                return proof;
            }
        }
        // Proven as it was when the look began; touched while it was read,
        // it is not the file that was proven.
        struct stat after {};
        if (::fstat(proof.fd.get(), &after) != 0 || !sameState(after, opened)) {
            proof.kind = guarded ? FileProof::Kind::notProven : FileProof::Kind::changed;
            proof.reason = CleanupChangeTexts::changedSinceScan();
            return proof;
        }
        proof.kind = FileProof::Kind::proven;
        proof.identity = after;
        return proof;
    }

    // --- Removing the media files.

    void removeMediaFiles(const QList<ListedFile>& list, CardProofs& proofs) {
        int openFolder = -1;
        CleanupFs::UniqueFd folderFd;
        int folderError = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (plan.fileStepHook) plan.fileStepHook(int(i));
            if (cancelled()) break;
            const ListedFile& entry = list.at(i);
            if (entry.folder != openFolder) {
                openFolder = entry.folder;
                const DeletionPlan::Folder& folder = plan.folders.at(entry.folder);
                folderFd = CleanupFs::openRelativeDir(roots.at(folder.card).get(), folder.components,
                                                      devices.at(folder.card));
                folderError = folderFd.isValid() ? 0 : errno;
                if (!folderFd.isValid()) {
                    logToFile(TextUtil::fillArgs(QStringLiteral("🗑 ⚠️ Enumerator nil: {1}"), folder.relativePath));
                }
            }
            // A read of a copy cut short by Cancel says nothing of it.
            if (!removeMediaFile(entry, folderFd.get(), folderError, proofs)) break;
            publish(i + 1);
        }
    }

    // One chosen media file: proven, then removed only as proven. False when
    // a Cancel cut its proof short.
    bool removeMediaFile(const ListedFile& entry, int folderFd, int folderError, CardProofs& proofs) {
        const DeletionPlan::Folder& folder = plan.folders.at(entry.folder);
        const QUuid cardID = plan.cards.at(folder.card).id;
        const QString name = QFile::decodeName(entry.file.name);
        const QString relativePath = cleanupFilePath(folder.relativePath, name);
        if (folderError != 0) return failed(cardID, name, relativePath, folderError, removalReason(folderError));
        if (ProvenRemoval::isSetAsideName(entry.file.name)) return restoreLeftover(folderFd, entry, cardID, relativePath);
        if (const std::optional<FileGap> found = foundBefore(entry)) {
            const QString reason = FileGaps::reason(*found);
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 kept, as an earlier deletion found it: {1} — {2}"),
                                         relativePath, reason));
            stays(cardID, relativePath, false, reason, found);
            return true;
        }

        FileProof proof = proveCardFile(folderFd, entry, folder.card, proofs);
        switch (proof.kind) {
        case FileProof::Kind::gone: files += 1; return true;
        case FileProof::Kind::failed: return failed(cardID, name, relativePath, proof.error, removalReason(proof.error));
        case FileProof::Kind::changed:
            return failed(cardID, name, relativePath, 0, CleanupChangeTexts::changedSinceScan());
        case FileProof::Kind::notProven:
            if (cancelled()) return false;
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 kept, not proven by its verified copy: {1} — {2}"),
                                         relativePath, proof.reason));
            stays(cardID, relativePath, false, proof.reason, proof.gap);
            return true;
        case FileProof::Kind::proven: break;
        }

        if (plan.removalHook) plan.removalHook(RemovalMoment::proven, relativePath);
        std::optional<FileGap> gapAside;
        ProvenRemoval::AsideProof proofAside;
        if (proof.readOnceAside) {
            proofAside = [&] {
                gapAside = gapBeforeDeletion(proofs.coverages.at(size_t(folder.card)), entry.recordPath, entry.file,
                                             *proofs.checks.at(size_t(folder.card)), proof.fd.get(),
                                             service.m_readAgain.get());
                return !gapAside;
            };
        }
        const ProvenRemoval::Result removal = ProvenRemoval::removeFile(
            folderFd, entry.file.name, proof.identity, proof.fd.get(), asideHook(relativePath), proofAside);
        proof.fd = CleanupFs::UniqueFd();
        // A read of a copy cut short by Cancel says nothing of it: the file
        // went back, and the run ends.
        if (gapAside && cancelled() && removal.outcome == ProvenRemoval::Outcome::putBack) return false;
        return reportRemoval(removal, cardID, relativePath, folder.relativePath, name, false, gapAside);
    }

    // What a removal by set-aside came to, for the item at `relativePath`,
    // named `name` in the folder at `folderPath`. Always true: the run goes on.
    // `gap`: why the copy did not prove the file once it was set aside.
    bool reportRemoval(const ProvenRemoval::Result& removal, const QUuid& cardID, const QString& relativePath,
                       const QString& folderPath, const QString& name, bool isFolder,
                       const std::optional<FileGap>& gap = std::nullopt) {
        using ProvenRemoval::Outcome;
        if (removal.outcome == Outcome::removed || removal.outcome == Outcome::alreadyGone) {
            if (removal.outcome == Outcome::alreadyGone && removal.error != 0) {
                // Looked at again after a step the drive refused: it holds
                // the item under neither name any more.
                logToFile(TextUtil::fillArgs(QStringLiteral("🗑 gone from the card after a refused step: {1} — {2}"),
                                             relativePath, CleanupFs::errorText(removal.error)));
            }
            if (isFolder) emptyDirs += 1;
            else files += 1;
            return true;
        }
        const QString standsAt = removal.outcome == Outcome::leftAside
                                     ? cleanupFilePath(folderPath, QFile::decodeName(removal.asideName))
                                     : relativePath;
        if (removal.outcome == Outcome::leftAside) {
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 kept under the set-aside name: {1} — {2}"), standsAt,
                                         relativePath));
        }
        if (!removal.wasProvenItem) {
            // Another item took the name while this one was checked: never
            // checked itself, it stays; the one proven is no longer under the name.
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 kept, its name was taken while it was checked: {1}"),
                                         standsAt));
            stays(cardID, standsAt, isFolder,
                  removal.outcome == Outcome::leftAside ? CleanupChangeTexts::keptUnderSetAsideName(name)
                                                        : CleanupChangeTexts::nameTakenWhileChecked());
            if (removal.outcome == Outcome::leftAside) stayed.last().ownName = name;
            return true;
        }
        const bool aside = removal.outcome == Outcome::leftAside;
        if (gap && removal.error == 0) {
            const QString reason = FileGaps::reason(*gap);
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 kept, not proven by its verified copy: {1} — {2}"),
                                         relativePath, reason));
            if (!aside) {
                stays(cardID, relativePath, false, reason, gap);
                return true;
            }
            stays(cardID, standsAt, false, CleanupChangeTexts::stayedUnderSetAsideName(name, reason));
            stayed.last().ownName = name;
            return true;
        }
        // The proven item itself stays: its removal was refused, or it was
        // touched between its proof and its removal.
        QString why = removal.error != 0 ? removalReason(removal.error) : CleanupChangeTexts::changedSinceScan();
        if (aside) why = CleanupChangeTexts::stayedUnderSetAsideName(name, why);
        if (!isFolder) {
            failed(cardID, name, standsAt, removal.error, why);
            if (aside) stayed.last().ownName = name;
            return true;
        }
        if (removal.error != 0) {
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 rmdir failed: {1} — {2}"), relativePath,
                                         CleanupFs::errorText(removal.error)));
            cardReadOnly = cardReadOnly || removal.error == EROFS;
        }
        stays(cardID, standsAt, true, why);
        if (aside) stayed.last().ownName = name;
        return true;
    }

    // A media file whose removal failed with `error` (0: not the file any more).
    bool failed(const QUuid& cardID, const QString& name, const QString& relativePath, int error,
                const QString& reason) {
        failedNames.append(name);
        if (!firstFailureText) {
            firstFailureText = error != 0 ? CleanupFs::errorText(error) : reason;
            firstFailureError = error;
        }
        cardReadOnly = cardReadOnly || error == EROFS;
        stays(cardID, relativePath, false, reason);
        return true;
    }

    // A file an earlier run could not finish with is the user's: never
    // deleted, given back its own name where that is free.
    bool restoreLeftover(int folderFd, const ListedFile& entry, const QUuid& cardID, const QString& relativePath) {
        const DeletionPlan::Folder& folder = plan.folders.at(entry.folder);
        const ProvenRemoval::Result restored = ProvenRemoval::restoreLeftover(folderFd, entry.file.name);
        const QString ownName = QFile::decodeName(ProvenRemoval::originalNameOf(entry.file.name));
        if (restored.outcome == ProvenRemoval::Outcome::putBack) {
            const QString back = cleanupFilePath(folder.relativePath, ownName);
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 set-aside leftover given back its name: {1} — {2}"),
                                         relativePath, back));
            stays(cardID, back, false, CleanupChangeTexts::setAsideLeftoverPutBack(ownName));
        } else {
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 set-aside leftover kept: {1}"), relativePath));
            stays(cardID, relativePath, false, CleanupChangeTexts::setAsideLeftoverKept());
        }
        return true;
    }

    ProvenRemoval::SetAsideHook asideHook(const QString& relativePath) const {
        if (!plan.removalHook) return {};
        return [hook = plan.removalHook, relativePath](const QByteArray&) {
            hook(RemovalMoment::setAside, relativePath);
        };
    }

    void traceFileFailures() {
        if (failedNames.isEmpty()) return;
        QString names = failedNames.mid(0, 10).join(QLatin1String(", "));
        if (failedNames.size() > 10) names += QStringLiteral("…");
        logToFile(TextUtil::fillArgs(QStringLiteral("🗑 rm delete failures ({1}): {2}"),
                                     QString::number(failedNames.size()), names));
        const QString errorText = firstFailureText.value_or(QString());
        logToFile(TextUtil::fillArgs(QStringLiteral("🗑 rm stderr: {1}"), errorText));
        cardReadOnly = cardReadOnly || firstFailureError == EROFS || mentionsReadOnly(errorText);
    }

    // --- Empty folders: removed only while they still hold nothing but hidden entries.

    void removeEmptyFolders(qsizetype done) {
        for (qsizetype j = 0; j < plan.empties.size(); ++j) {
            if (cancelled()) break;
            removeEmptyFolder(plan.empties.at(j));
            publish(done + j + 1);
        }
    }

    void removeEmptyFolder(const DeletionPlan::Empty& empty) {
        const dev_t device = devices.at(empty.card);
        QList<QByteArray> parentComponents = empty.components;
        const QByteArray name = parentComponents.takeLast();
        const QUuid cardID = plan.cards.at(empty.card).id;
        const QString parentPath = empty.relativePath.section(QLatin1Char('/'), 0, -2);
        CleanupFs::UniqueFd parent = CleanupFs::openRelativeDir(roots.at(empty.card).get(), parentComponents, device);
        struct stat info {};
        if (!parent.isValid()) return stays(cardID, empty.relativePath, true, removalReason(errno));
        if (::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return stays(cardID, empty.relativePath, true, removalReason(errno));
            emptyDirs += 1;
            return;
        }
        if (!S_ISDIR(info.st_mode) || info.st_dev != device)
            return stays(cardID, empty.relativePath, true, CleanupChangeTexts::notAFolderOnCard());
        const CleanupFs::UniqueFd dir = CleanupFs::openChildDir(parent.get(), name, device);
        struct stat proven {};
        const auto entries =
            dir.isValid() && ::fstat(dir.get(), &proven) == 0 ? CleanupFs::listDir(dir.get()) : std::nullopt;
        if (!entries) return stays(cardID, empty.relativePath, true, removalReason(errno ? errno : EACCES));
        // A folder kept on purpose (it holds what was not offered) is told
        // apart, in `kept`.
        if (const std::optional<QString> why = reasonToKeep(empty.relativePath, *entries)) {
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 rmdir skipped, not empty: {1}"), empty.relativePath));
            kept.append({cardID, empty.relativePath, *why});
            if (!firstAnyFailure) firstAnyFailure = removalReason(ENOTEMPTY);
            return;
        }
        QList<QByteArray> hiddenFiles;
        for (const CleanupFs::DirEntry& entry : *entries) hiddenFiles.append(entry.name);
        if (plan.removalHook) plan.removalHook(RemovalMoment::proven, empty.relativePath);
        const ProvenRemoval::Result removal =
            ProvenRemoval::removeEmptyFolder(parent.get(), name, dir.get(), proven, hiddenFiles,
                                                                    asideHook(empty.relativePath));
        reportRemoval(removal, cardID, empty.relativePath, parentPath, CleanupFs::displayName(name), true);
    }

    // --- Trash folders of every card that has trash.

    void clearTrashFolders(qsizetype done) {
        for (qsizetype k = 0; k < plan.trashCards.size(); ++k) {
            if (cancelled()) break;
            if (clearTrashOf(plan.trashCards.at(k))) {
                trash += 1;
                trashItems += plan.cards.at(plan.trashCards.at(k)).trashItems;
            }
            publish(done + k + 1);
        }
    }

    // Whether every trash folder of the card is gone.
    bool clearTrashOf(int cardIndex) {
        const DeletionPlan::Card& card = plan.cards.at(cardIndex);
        bool allCleared = true;
        for (const CardSource::TrashFolder& seen : card.source.trashFolders) {
            const QString trashPath = CleanupFs::joinPath(card.source.rootPath, {QFile::encodeName(seen.name)});
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 Start clearing: {1} ({2})"), trashPath,
                                         ByteFormatter::format(card.trashSize)));
            allCleared = clearTrashFolder(cardIndex, seen, trashPath) && allCleared;
        }
        return allCleared;
    }

    // Clears the trash folder the scan saw under `seen.name`, held open and
    // emptied beneath the held folder: a folder that took the name since
    // (one of footage never copied) is not the trash that was shown, and is
    // never reached. Whether it is gone; what stays is named.
    bool clearTrashFolder(int cardIndex, const CardSource::TrashFolder& seen, const QString& trashPath) {
        const QUuid cardID = plan.cards.at(cardIndex).id;
        const int rootFd = roots.at(cardIndex).get();
        const QByteArray native = QFile::encodeName(seen.name);
        const CleanupFs::UniqueFd held = CleanupFs::openChildDir(rootFd, native, devices.at(cardIndex));
        const int openError = held.isValid() ? 0 : errno;
        if (openError == ENOENT) return clearedTrash(cardID, rootFd, seen.name, trashPath);
        struct stat now {};
        if (held.isValid() && ::fstat(held.get(), &now) != 0) return trashClearFailed(cardIndex, seen.name, trashPath, errno);
        const bool asSeen = held.isValid() && seen.isFolder && quint64(now.st_dev) == seen.device &&
                            quint64(now.st_ino) == seen.inode;
        if (!asSeen && (held.isValid() || openError == ELOOP || openError == ENOTDIR)) {
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 kept, not the trash folder the scan looked at: {1}"),
                                         trashPath));
            stays(cardID, seen.name, true, CleanupChangeTexts::trashFolderNotAsScanned());
            return false;
        }
        if (!held.isValid()) return trashClearFailed(cardIndex, seen.name, trashPath, openError);

        if (plan.removalHook) plan.removalHook(RemovalMoment::proven, seen.name);
        // Cancel stops it at its next entry, as it stops the deletion.
        const ProvenRemoval::Result removal = ProvenRemoval::removeFolderTree(
            rootFd, native, held.get(), now, &service.m_cancellationFlag, asideHook(seen.name));
        using ProvenRemoval::Outcome;
        if (removal.outcome == Outcome::failed && removal.error == ECANCELED && cancelled()) {
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 Clear stopped by Cancel: {1}"), trashPath));
            return false;
        }
        if (removal.outcome == Outcome::removed || removal.outcome == Outcome::alreadyGone)
            return clearedTrash(cardID, rootFd, seen.name, trashPath);
        if (!removal.wasProvenItem) {
            // Emptied beneath the held folder; the name is another folder's
            // now, back under it or, where it could not go back, aside.
            const bool aside = removal.outcome == Outcome::leftAside;
            const QString standsAt = aside ? QFile::decodeName(removal.asideName) : seen.name;
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 kept, its name was taken while it was cleared: {1}"),
                                         standsAt));
            stays(cardID, standsAt, true,
                  aside ? CleanupChangeTexts::keptUnderSetAsideName(seen.name)
                        : CleanupChangeTexts::nameTakenWhileChecked());
            return false;
        }
        return trashClearFailed(cardIndex, seen.name, trashPath, removal.error != 0 ? removal.error : ENOTEMPTY);
    }

    // The trash folder is gone: true, unless something stands under its name
    // again. The root's own listing decides: a FUSE drive that dropped the
    // entry at a refused step may still answer a look-up of it from the
    // kernel's cache.
    bool clearedTrash(const QUuid& cardID, int rootFd, const QString& name, const QString& trashPath) {
        struct stat info {};
        const QByteArray native = QFile::encodeName(name);
        const bool remaining = CleanupFs::isListed(rootFd, native) &&
                               ::fstatat(rootFd, native.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        logToFile(TextUtil::fillArgs(QStringLiteral("🗑 Clear done: {1} — remaining={2}"), trashPath,
                                     remaining ? QStringLiteral("YES⚠️") : QStringLiteral("NO✅")));
        if (remaining) stays(cardID, name, true, CleanupChangeTexts::stillThereAfterRemoval());
        return !remaining;
    }

    bool trashClearFailed(int cardIndex, const QString& name, const QString& trashPath, int error) {
        const QString errorText = CleanupFs::errorText(error);
        logToFile(TextUtil::fillArgs(QStringLiteral("🗑 Clear failed: {1} — {2}"), trashPath, errorText));
        Console::line(TextUtil::fillArgs(QStringLiteral("⚠️ Trash clear failed: {1} — {2}"),
                                         plan.cards.at(cardIndex).name, errorText));
        cardReadOnly = cardReadOnly || error == EROFS;
        stays(plan.cards.at(cardIndex).id, name, true, removalReason(error));
        return false;
    }

    // --- The cards as they now are.

    // Recount what is left, so the result shows the cards as they now are:
    // after a Cancel too, when part of what was chosen has gone and the
    // figures shown before the deletion no longer hold.
    RefreshResult recount() const {
        RefreshResult refresh;
        for (int c = 0; c < plan.cards.size(); ++c) {
            const DeletionPlan::Card& card = plan.cards.at(c);
            for (const QUuid& folderID : card.folderIDs) {
                const auto source = card.source.folders.constFind(folderID);
                std::optional<CleanupScan::FolderListing> listing;
                if (source != card.source.folders.cend()) {
                    listing = CleanupScan::listFolderMedia(roots.at(c).get(), source->components, devices.at(c));
                }
                refresh.folders.append({card.id, folderID, listing});
            }
            if (card.hasTrash && trashGoneFrom(roots.at(c).get(), card.source.trashFolders))
                refresh.trashGone.insert(card.id);
        }
        for (const DeletionPlan::Empty& empty : plan.empties) {
            refresh.selectedEmptyIDs.insert(empty.id);
            QList<QByteArray> parentComponents = empty.components;
            const QByteArray name = parentComponents.takeLast();
            CleanupFs::UniqueFd parent =
                CleanupFs::openRelativeDir(roots.at(empty.card).get(), parentComponents, devices.at(empty.card));
            struct stat info {};
            if (parent.isValid() && ::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
                refresh.emptyStillThere.insert(empty.id);
            } else if (!parent.isValid() && errno != ENOENT) {
                refresh.emptyStillThere.insert(empty.id);  // cannot tell: keep it listed
            }
        }
        return refresh;
    }

    // --- The report.

    void report(bool refreshed, RefreshResult refresh) {
        const bool wasCancelled = cancelled();
        // Whatever else was removed, a chosen item left on the card makes the
        // run end in an error that says how many stayed and why.
        if (!stayed.isEmpty()) {
            QString message = stayedMessage(stayed);
            if (cardReadOnly) message += QLatin1Char('\n') + L10n::cleanupCardReadOnlyGeneric();
            setMessage(message);
        }
        // A run that removed nothing and was not cancelled must say why, or the
        // view would take it for a cancelled one.
        if (!wasCancelled && files + emptyDirs + trash == 0 && !messageSet && firstAnyFailure) {
            setMessage(L10n::cleanupDeleteFailed(*firstAnyFailure));
        }
        post([s = &service, wasCancelled, refreshed, refresh = std::move(refresh), kept = kept, stayed = stayed] {
            s->m_keptEmptyFolders = kept;
            s->m_stayedItems = stayed;
            if (refreshed) s->applyRefresh(refresh);
            s->m_wasCancelled = wasCancelled;
            s->finishDeletion();
        });
    }
};

void CleanupService::runDeletion(const DeletionPlan& plan) {
    DeletionRun(*this, plan).run();
}

void CleanupService::applyRefresh(const RefreshResult& refresh) {
    // The records of what went (a folder's file list, its row) are freed on
    // a pool thread: those of 200,000 files held the window.
    QList<FolderSource> goneSources;
    QList<CleanupFolderItem> goneFolders;
    for (const RefreshResult::Folder& result : refresh.folders) {
        CardCleanupData* card = findCard(result.cardID);
        if (!card) continue;
        auto source = m_sources.find(result.cardID);
        for (qsizetype i = 0; i < card->folders.size(); ++i) {
            CleanupFolderItem& folder = card->folders[i];
            if (folder.id != result.folderID) continue;
            if (result.listing && !result.listing->files.isEmpty()) {
                folder.fileCount = int(result.listing->files.size());
                folder.totalSize = result.listing->totalSize;
                if (source != m_sources.end() && source->folders.contains(folder.id)) {
                    QList<CleanupScan::ScannedFile>& files = source->folders[folder.id].files;
                    goneSources.append(FolderSource{{}, std::exchange(files, result.listing->files)});
                }
            } else {
                if (source != m_sources.end()) goneSources.append(source->folders.take(folder.id));
                goneFolders.append(card->folders.takeAt(i));
            }
            break;
        }
    }
    for (CardCleanupData& card : m_cardDataList) {
        // A card's trash is shown as it now is: gone, or still there.
        if (refresh.trashGone.contains(card.id)) {
            card.trashFiles.clear();
            card.trashSize = 0;
            card.trashExistsButDenied = false;
        }
        card.emptyFolders.removeIf([&](const EmptyFolderItem& empty) {
            return refresh.selectedEmptyIDs.contains(empty.id) && !refresh.emptyStillThere.contains(empty.id);
        });
    }
    releaseOnWorker(std::make_pair(std::move(goneSources), std::move(goneFolders)));
    publishCards();
}

void CleanupService::finishDeletion() {
    m_isDeleting = false;
    emit progressChanged();
    emit changed();
    emit deletionFinished();
}
