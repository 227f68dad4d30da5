// The deletion run of CleanupService: it deletes exactly the media files the
// scan listed in the selected folders, the selected empty folders that are
// still empty, and the scanned cards' trash folders, on a worker thread that
// looks at the cancel flag before every file.

#include "engine/CleanupService.h"

#include "engine/CardCopyProof.h"
#include "engine/CardMarker.h"
#include "engine/CleanupFs.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/TextUtil.h"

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

// Why a chosen file stays: in words, and the reason its card's verified copy
// does not prove it, where that is why.
struct StayReason {
    QString text;
    std::optional<FileGap> gap;
};
StayReason stayReasonOf(FileGap gap) { return {FileGaps::reason(gap), gap}; }
StayReason stayReasonOf(const QString& text) { return {text, std::nullopt}; }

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
bool trashGoneFrom(int rootFd, const QStringList& trashFolders) {
    for (const QString& trashName : trashFolders) {
        struct stat info {};
        if (::fstatat(rootFd, QFile::encodeName(trashName).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ||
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
        QList<QUuid> folderIDs;  // every media folder, for the refresh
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

CleanupService::DeletionPlan CleanupService::makePlan(const QList<CopyReport>& history) const {
    DeletionPlan plan;
    plan.probe = m_identityProbe;
    plan.fileStepHook = m_fileStepHook;
    plan.history = history;
    plan.mountTablePath = m_mountTablePath;
    for (const CardCleanupData& card : m_cardDataList) {
        if (card.scanStatus != ScanStatus::done) continue;
        const auto source = m_sources.constFind(card.id);
        if (source == m_sources.cend()) continue;
        const int index = int(plan.cards.size());
        DeletionPlan::Card planCard{card.id, card.volume.name, *source, card.hasTrash(), card.trashSize, {}};
        for (const CleanupFolderItem& folder : card.folders) {
            planCard.folderIDs.append(folder.id);
            const auto folderSource = source->folders.constFind(folder.id);
            if (!folder.isSelected || folderSource == source->folders.cend()) continue;
            plan.folders.append({index, folder.relativePath, folderSource->components, folderSource->files,
                                 CardCopyProofs::recordPathsOf(folder.relativePath, folderSource->files)});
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

bool CleanupService::startDeletion(const QList<CopyReport>& history) {
    if (m_isDeleting || m_isScanning) return false;

    const QList<CleanupFolderItem> chosenFolders = selectedFolders();
    const QList<EmptyFolderItem> chosenEmpty = selectedEmptyFolders();
    const int trashCards = trashCardCount();
    logToFile(QStringLiteral("🗑 startDeletion: %1 folders, %2 empty dirs, %3 trash cards")
                  .arg(chosenFolders.size())
                  .arg(chosenEmpty.size())
                  .arg(trashCards));
    for (const CleanupFolderItem& folder : chosenFolders) {
        logToFile(TextUtil::fillArgs(QStringLiteral("   📁 {1} [{2} files, {3}]"), folder.relativePath,
                                     QString::number(folder.fileCount), folder.formattedSize()));
    }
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

    DeletionPlan plan = makePlan(history);
    m_deletion.start([this, plan = std::move(plan)](const std::atomic<bool>&) { runDeletion(plan); });
    return true;
}

void CleanupService::setErrorMessage(const std::optional<QString>& message) {
    m_errorMessage = message;
    emit errorMessageChanged();
    emit changed();
}

void CleanupService::publishProgress(double progress, int files, int emptyDirs, int trash) {
    m_deleteProgress = progress;
    m_deletedCount = files;
    m_deletedEmptyDirCount = emptyDirs;
    m_deletedTrashCount = trash;
    emit progressChanged();
    emit changed();
}

void CleanupService::runDeletion(const DeletionPlan& plan) {
    using CleanupFs::UniqueFd;
    int files = 0;
    int emptyDirs = 0;
    int trash = 0;
    double progress = 0.0;
    bool messageSet = false;
    std::optional<QString> firstAnyFailure;  // the first failure of any kind, for an all-failed run
    QList<CleanupKeptEmptyFolder> kept;       // chosen empty folders that stay, and why
    QList<CleanupStayedItem> stayed;          // chosen items that could not be removed, and why
    bool cardReadOnly = false;                // a removal was refused because the card is read-only

    const auto post = [this](auto fn) { QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection); };
    const auto setMessage = [&](const QString& message) {
        if (messageSet) return;
        messageSet = true;
        post([this, message] { setErrorMessage(message); });
    };
    const auto publish = [&] {
        post([this, progress, files, emptyDirs, trash] { publishProgress(progress, files, emptyDirs, trash); });
    };
    const auto finish = [&](bool refreshed, RefreshResult refresh) {
        const bool cancelled = m_cancellationFlag.load();
        // Whatever else was removed, a chosen item left on the card makes the
        // run end in an error that says how many stayed and why.
        if (!stayed.isEmpty()) {
            QString message = stayedMessage(stayed);
            if (cardReadOnly) message += QLatin1Char('\n') + L10n::cleanupCardReadOnlyGeneric();
            setMessage(message);
        }
        // A run that removed nothing and was not cancelled must say why, or the
        // view would take it for a cancelled one.
        if (!cancelled && files + emptyDirs + trash == 0 && !messageSet && firstAnyFailure) {
            setMessage(L10n::cleanupDeleteFailed(*firstAnyFailure));
        }
        post([this, cancelled, refreshed, refresh = std::move(refresh), kept, stayed] {
            m_keptEmptyFolders = kept;
            m_stayedItems = stayed;
            if (refreshed) applyRefresh(refresh);
            m_wasCancelled = cancelled;
            finishDeletion();
        });
    };

    // Each card must still be the volume that was scanned: same mount point,
    // device and file system. A swapped card with the same label is not touched,
    // and neither is any other card of the run.
    std::vector<UniqueFd> roots;
    QList<dev_t> devices;
    for (const DeletionPlan::Card& card : plan.cards) {
        const MountIdentity now = plan.probe(card.source.rootPath);
        UniqueFd root = CleanupFs::openRootDir(card.source.rootPath);
        struct stat info {};
        const bool rootMatches = root.isValid() && ::fstat(root.get(), &info) == 0 && card.source.rootKnown &&
                                 quint64(info.st_dev) == card.source.rootDevice &&
                                 quint64(info.st_ino) == card.source.rootInode;
        if (!card.source.identity.sameVolumeAs(now) || !rootMatches) {
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 ❌ card changed since scan: {1} ({2})"), card.name,
                                         card.source.rootPath));
            setMessage(L10n::cleanupCardChanged(card.name));
            finish(false, {});
            return;
        }
        roots.push_back(std::move(root));
        devices.append(info.st_dev);
    }

    // Write test on every scanned card before anything is deleted anywhere.
    for (int i = 0; i < plan.cards.size(); ++i) {
        const DeletionPlan::Card& card = plan.cards.at(i);
        const int fd = ::openat(roots.at(i).get(), kWriteTestName.constData(),
                                O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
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
            finish(false, {});
            return;
        }
        ::close(fd);
        ::unlinkat(roots.at(i).get(), kWriteTestName.constData(), 0);
    }
    logToFile(QStringLiteral("🗑 ✅ Write tests all passed"));

    // The deletion list: the files each selected folder showed, each file once.
    struct Entry {
        int folder;
        CleanupScan::ScannedFile file;
        QString recordPath;
    };
    QList<Entry> list;
    QSet<QByteArray> taken;
    for (int f = 0; f < plan.folders.size(); ++f) {
        if (m_cancellationFlag) break;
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

    const qsizetype totalOps = list.size() + plan.empties.size() + plan.trashCards.size();
    if (totalOps <= 0) {
        logToFile(QStringLiteral("🗑 ❌ totalOps=0, nothing to do"));
        setMessage(L10n::cleanupNoDeletableContent());
        finish(false, {});
        return;
    }

    // What each card's verified copy covered, from its records, and the
    // destinations of those copies, looked at once for the run and for each
    // card apart, so that no copy on that card counts. Each chosen file of a
    // card that has one is asked of it right before it goes, whatever was
    // ticked.
    std::vector<CardCopyProofs::CardCoverage> coverages;
    std::vector<std::unique_ptr<VerifiedCopyCheck>> copyChecks;
    for (const DeletionPlan::Card& card : plan.cards) {
        coverages.push_back(CardCopyProofs::coverageOf(card.name, CardMarker::readFromCard(card.source.rootPath),
                                                       plan.history));
        copyChecks.push_back(plan.mountTablePath.isEmpty()
                                 ? std::make_unique<VerifiedCopyCheck>(coverages.back().roots)
                                 : std::make_unique<VerifiedCopyCheck>(coverages.back().roots, plan.mountTablePath));
        copyChecks.back()->setCard(card.source.rootPath);
        copyChecks.back()->setStop(&m_cancellationFlag);
    }
    // What is to be read before the card files go (card files and copies
    // alike), for the deleting step to show.
    {
        int readFiles = 0;
        qint64 readBytes = 0;
        for (const Entry& entry : list) {
            const int card = plan.folders.at(entry.folder).card;
            const CardCopyProofs::CardCoverage& coverage = coverages.at(size_t(card));
            if (!coverage.guardsDeletion()) continue;
            const CardCopyProofs::CoveredFile* covered =
                coverage.covering(entry.recordPath, entry.file.size, entry.file.modifiedMs);
            if (!covered || covered->copies.isEmpty()) continue;
            const VerifiedCopyCheck::ReadBeforeDeletion reads =
                copyChecks.at(size_t(card))->readsBeforeDeletion(covered->copies.first());
            if (!reads.any()) continue;
            readFiles += 1;
            readBytes += covered->size * ((reads.copy ? 1 : 0) + (reads.cardFile ? 1 : 0));
        }
        m_readAgain->files = 0;
        m_readAgain->bytes = 0;
        m_readAgainFiles = readFiles;
        m_readAgainBytes = readBytes;
    }

    // Why a chosen file of a card that has a verified copy stays, asked of
    // that copy with the card file open, so that the copy is held against
    // this very file; none while the copy proves it.
    const auto whyNotProven = [&](int folder, const Entry& entry, const struct stat& seen,
                                  int cardIndex) -> std::optional<StayReason> {
        const UniqueFd cardFile(::openat(folder, entry.file.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (!cardFile.isValid()) return stayReasonOf(removalReason(errno));
        if (::fstat(cardFile.get(), &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino)
            return stayReasonOf(CleanupChangeTexts::changedSinceScan());
        const std::optional<FileGap> gap =
            gapBeforeDeletion(coverages.at(size_t(cardIndex)), entry.recordPath, entry.file,
                              *copyChecks.at(size_t(cardIndex)), cardFile.get(), m_readAgain.get());
        return gap ? std::optional<StayReason>(stayReasonOf(*gap)) : std::nullopt;
    };

    // Media files.
    QStringList failedNames;
    std::optional<QString> firstFailureText;
    int firstFailureError = 0;
    int openFolder = -1;
    UniqueFd folderFd;
    int folderError = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (plan.fileStepHook) plan.fileStepHook(int(i));
        if (m_cancellationFlag) break;
        const Entry& entry = list.at(i);
        const DeletionPlan::Folder& folder = plan.folders.at(entry.folder);
        const int cardIndex = folder.card;
        if (entry.folder != openFolder) {
            openFolder = entry.folder;
            folderFd = CleanupFs::openRelativeDir(roots.at(cardIndex).get(), folder.components, devices.at(cardIndex));
            folderError = folderFd.isValid() ? 0 : errno;
            if (!folderFd.isValid()) {
                logToFile(TextUtil::fillArgs(QStringLiteral("🗑 ⚠️ Enumerator nil: {1}"), folder.relativePath));
            }
        }
        const QString name = QFile::decodeName(entry.file.name);
        const QString relativePath = cleanupFilePath(folder.relativePath, name);
        int error = folderError;
        std::optional<QString> failure;
        if (error == 0) {
            struct stat info {};
            if (::fstatat(folderFd.get(), entry.file.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                error = errno;
            } else if (!S_ISREG(info.st_mode) || info.st_dev != devices.at(cardIndex) ||
                       qint64(info.st_size) != entry.file.size ||
                       CleanupScan::modifiedMsOf(info) != entry.file.modifiedMs) {
                // Not the file the user saw (and whose copy was checked) any more: it stays.
                failure = CleanupChangeTexts::changedSinceScan();
            } else if (const std::optional<StayReason> why =
                           !coverages.at(size_t(cardIndex)).guardsDeletion()
                               ? std::nullopt
                               : whyNotProven(folderFd.get(), entry, info, cardIndex)) {
                // A read of a copy cut short by Cancel says nothing of it.
                if (m_cancellationFlag) break;
                logToFile(TextUtil::fillArgs(QStringLiteral("🗑 kept, not proven by its verified copy: {1} — {2}"),
                                             relativePath, why->text));
                stayed.append({plan.cards.at(cardIndex).id, relativePath, false, why->text, why->gap});
                if (!firstAnyFailure) firstAnyFailure = why->text;
                progress = double(i + 1) / double(totalOps);
                publish();
                continue;
            } else if (::unlinkat(folderFd.get(), entry.file.name.constData(), 0) != 0) {
                error = errno;
            }
        }
        if (error == ENOENT && folderError == 0) error = 0;  // already gone: the user wanted it gone
        if (error != 0 && !failure) failure = removalReason(error);
        if (!failure) {
            files += 1;
        } else {
            failedNames.append(name);
            if (!firstFailureText) {
                firstFailureText = error != 0 ? CleanupFs::errorText(error) : *failure;
                firstFailureError = error;
            }
            if (!firstAnyFailure) firstAnyFailure = failure;
            cardReadOnly = cardReadOnly || error == EROFS;
            stayed.append({plan.cards.at(cardIndex).id, relativePath, false, *failure});
        }
        progress = double(i + 1) / double(totalOps);
        publish();
    }
    folderFd = UniqueFd();

    if (!failedNames.isEmpty()) {
        QString names = failedNames.mid(0, 10).join(QLatin1String(", "));
        if (failedNames.size() > 10) names += QStringLiteral("…");
        logToFile(TextUtil::fillArgs(QStringLiteral("🗑 rm delete failures ({1}): {2}"),
                                     QString::number(failedNames.size()), names));
        const QString errorText = firstFailureText.value_or(QString());
        logToFile(TextUtil::fillArgs(QStringLiteral("🗑 rm stderr: {1}"), errorText));
        cardReadOnly = cardReadOnly || firstFailureError == EROFS || mentionsReadOnly(errorText);
    }

    // Empty folders: removed only while they still hold nothing but hidden entries.
    for (qsizetype j = 0; j < plan.empties.size(); ++j) {
        if (m_cancellationFlag) break;
        const DeletionPlan::Empty& empty = plan.empties.at(j);
        const dev_t device = devices.at(empty.card);
        QList<QByteArray> parentComponents = empty.components;
        const QByteArray name = parentComponents.takeLast();
        const QUuid cardID = plan.cards.at(empty.card).id;
        // Why it stays when it could not be removed; a folder kept on purpose
        // (it holds what was not offered) is told apart, in `kept`.
        std::optional<QString> failure;
        bool keptOnPurpose = false;
        UniqueFd parent = CleanupFs::openRelativeDir(roots.at(empty.card).get(), parentComponents, device);
        struct stat info {};
        if (!parent.isValid()) {
            failure = removalReason(errno);
        } else if (::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) failure = removalReason(errno);
        } else if (!S_ISDIR(info.st_mode) || info.st_dev != device) {
            failure = CleanupChangeTexts::notAFolderOnCard();
        } else {
            UniqueFd dir = CleanupFs::openChildDir(parent.get(), name, device);
            const auto entries = dir.isValid() ? CleanupFs::listDir(dir.get()) : std::nullopt;
            if (!entries) {
                failure = removalReason(errno ? errno : EACCES);
            } else if (const std::optional<QString> why = reasonToKeep(empty.relativePath, *entries)) {
                logToFile(TextUtil::fillArgs(QStringLiteral("🗑 rmdir skipped, not empty: {1}"), empty.relativePath));
                keptOnPurpose = true;
                kept.append({cardID, empty.relativePath, *why});
                if (!firstAnyFailure) firstAnyFailure = removalReason(ENOTEMPTY);
            } else {
                dir = UniqueFd();
                int error = 0;
                if (!CleanupFs::removeTree(parent.get(), name, device, &error)) {
                    logToFile(TextUtil::fillArgs(QStringLiteral("🗑 rmdir failed: {1} — {2}"), empty.relativePath,
                                                 CleanupFs::errorText(error)));
                    failure = removalReason(error);
                    cardReadOnly = cardReadOnly || error == EROFS;
                }
            }
        }
        if (failure) {
            if (!firstAnyFailure) firstAnyFailure = failure;
            stayed.append({cardID, empty.relativePath, true, *failure});
        } else if (!keptOnPurpose) {
            emptyDirs += 1;
        }
        progress = double(list.size() + j + 1) / double(totalOps);
        publish();
    }

    // Trash folders of every card that has trash.
    for (qsizetype k = 0; k < plan.trashCards.size(); ++k) {
        if (m_cancellationFlag) break;
        const int cardIndex = plan.trashCards.at(k);
        const DeletionPlan::Card& card = plan.cards.at(cardIndex);
        bool allCleared = true;
        for (const QString& trashName : card.source.trashFolders) {
            const QByteArray native = QFile::encodeName(trashName);
            const QString trashPath = CleanupFs::joinPath(card.source.rootPath, {native});
            logToFile(TextUtil::fillArgs(QStringLiteral("🗑 Start clearing: {1} ({2})"), trashPath,
                                         ByteFormatter::format(card.trashSize)));
            int error = 0;
            const bool removed =
                CleanupFs::removeTree(roots.at(cardIndex).get(), native, devices.at(cardIndex), &error, &m_shuttingDown);
            std::optional<QString> failure;
            if (removed) {
                struct stat info {};
                const bool remaining =
                    ::fstatat(roots.at(cardIndex).get(), native.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
                logToFile(TextUtil::fillArgs(QStringLiteral("🗑 Clear done: {1} — remaining={2}"), trashPath,
                                             remaining ? QStringLiteral("YES⚠️") : QStringLiteral("NO✅")));
                if (remaining) failure = CleanupChangeTexts::stillThereAfterRemoval();
            } else {
                const QString errorText = CleanupFs::errorText(error);
                logToFile(TextUtil::fillArgs(QStringLiteral("🗑 Clear failed: {1} — {2}"), trashPath, errorText));
                Console::line(
                    TextUtil::fillArgs(QStringLiteral("⚠️ Trash clear failed: {1} — {2}"), card.name, errorText));
                failure = removalReason(error);
                cardReadOnly = cardReadOnly || error == EROFS;
            }
            if (failure) {
                allCleared = false;
                if (!firstAnyFailure) firstAnyFailure = failure;
                stayed.append({card.id, trashName, true, *failure});
            }
        }
        if (allCleared) trash += 1;
        progress = double(list.size() + plan.empties.size() + k + 1) / double(totalOps);
        publish();
    }

    // Flush what was removed to the cards themselves.
    for (const UniqueFd& root : roots) ::syncfs(root.get());

    // Recount what is left, so the result shows the cards as they now are:
    // after a Cancel too, when part of what was chosen has gone and the
    // figures shown before the deletion no longer hold.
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
        if (card.hasTrash && trashGoneFrom(roots.at(c).get(), card.source.trashFolders)) refresh.trashGone.insert(card.id);
    }
    for (const DeletionPlan::Empty& empty : plan.empties) {
        refresh.selectedEmptyIDs.insert(empty.id);
        QList<QByteArray> parentComponents = empty.components;
        const QByteArray name = parentComponents.takeLast();
        UniqueFd parent = CleanupFs::openRelativeDir(roots.at(empty.card).get(), parentComponents, devices.at(empty.card));
        struct stat info {};
        if (parent.isValid() && ::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            refresh.emptyStillThere.insert(empty.id);
        } else if (!parent.isValid() && errno != ENOENT) {
            refresh.emptyStillThere.insert(empty.id);  // cannot tell: keep it listed
        }
    }
    finish(true, std::move(refresh));
}

void CleanupService::applyRefresh(const RefreshResult& refresh) {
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
                    source->folders[folder.id].files = result.listing->files;
                }
            } else {
                if (source != m_sources.end()) source->folders.remove(folder.id);
                card->folders.removeAt(i);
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
    publishCards();
}

void CleanupService::finishDeletion() {
    m_isDeleting = false;
    emit progressChanged();
    emit changed();
    emit deletionFinished();
}
