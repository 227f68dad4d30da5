#include "model/CopyManifestState.h"

#include "platform/AtomicFile.h"
#include "platform/BeneathRoot.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CopyManifestState::CopyManifestState(const QUuid& jobId, const QString& sourceName, const QString& destinationPath,
                                     qint64 totalFiles, qint64 totalBytes, const QString& url,
                                     const QString& cardIdentity, const std::optional<QString>& cardFolder)
    : m_jobId(jobId),
      m_sourceName(sourceName),
      m_cardIdentity(cardIdentity),
      m_cardFolder(cardFolder),
      m_totalFiles(totalFiles),
      m_url(url) {
    m_manifest.jobId = jobId;
    m_manifest.cardIdentity = cardIdentity;
    m_manifest.cardFolder = cardFolder;
    m_manifest.sourceName = sourceName;
    m_manifest.destinationPath = destinationPath;
    m_manifest.totalFiles = totalFiles;
    m_manifest.totalBytes = totalBytes;
    m_manifest.createdAt = QDateTime::currentDateTimeUtc();
    m_manifest.updatedAt = QDateTime::currentDateTimeUtc();
    m_revision = 1;
    writeLatest(m_revision, true);
}

CopyManifestState::CopyManifestState(RestoreTag, CopyManifest manifest, QString url)
    : m_jobId(manifest.jobId),
      m_sourceName(manifest.sourceName),
      m_cardIdentity(manifest.cardIdentity),
      m_cardFolder(manifest.cardFolder),
      m_totalFiles(manifest.totalFiles),
      m_url(std::move(url)),
      m_manifest(std::move(manifest)) {
    // What is on disk is this very record: nothing newer to write yet.
    m_revision = 1;
    m_writtenRevision = 1;
}

namespace {

// Read a piece at a time, with a look at the limits between pieces: a slow
// share gives a big record over seconds.
constexpr qint64 kPieceBytes = 1 << 20;

bool stopped(const CopyManifestState::ReadLimits& limits) {
    return (limits.cancel && limits.cancel->load()) || (limits.driveThere && !limits.driveThere());
}

// The manifest lies on the destination, which others write too: it is read
// only as a regular file of bounded size, never through a link, and never
// blocking on a pipe planted at its path.
std::optional<QByteArray> readStoredManifest(const QString& url, const CopyManifestState::ReadLimits& limits,
                                             qint64* sizePassedOver) {
    const qint64 most = std::min(limits.mostBytes, CopyManifest::kMostStoredSize);
    const int fd = BeneathRoot::openPath(url, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<QByteArray> data;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= most) {
        QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        qsizetype total = 0;
        bool failed = false;
        while (total < bytes.size() && !(failed = stopped(limits))) {
            const size_t piece = size_t(std::min<qint64>(bytes.size() - total, kPieceBytes));
            const ssize_t got = ::read(fd, bytes.data() + total, piece);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failed = true;
            if (got <= 0) break;
            total += got;
        }
        // A file that grew past the bound while being read is not taken either.
        if (!failed && total <= most) {
            bytes.truncate(total);
            data = std::move(bytes);
        }
    } else if (S_ISREG(info.st_mode) && info.st_size > most && sizePassedOver) {
        *sizePassedOver = info.st_size;
    }
    ::close(fd);
    return data;
}

}  // namespace

std::shared_ptr<CopyManifestState> CopyManifestState::load(const QString& url) { return load(url, ReadLimits{}); }

std::shared_ptr<CopyManifestState> CopyManifestState::load(const QString& url, const ReadLimits& limits,
                                                           qint64* sizePassedOver) {
    std::optional<QByteArray> data = readStoredManifest(url, limits, sizePassedOver);
    if (!data) return nullptr;
    std::optional<CopyManifest> manifest = CopyManifest::decode(*data);
    data.reset();
    if (!manifest) return nullptr;
    return std::make_shared<CopyManifestState>(RestoreTag{}, std::move(*manifest), url);
}

int CopyManifestState::completedCount() const {
    QMutexLocker locker(&m_lock);
    return int(m_manifest.completedFiles.size());
}

bool CopyManifestState::isFileComplete(const QString& relativePath, qint64 size,
                                       const std::optional<QDateTime>& sourceModificationDate) const {
    return completedPlacement(relativePath, size, sourceModificationDate).has_value();
}

std::optional<QString> CopyManifestState::completedPlacement(
    const QString& relativePath, qint64 size, const std::optional<QDateTime>& sourceModificationDate) const {
    QMutexLocker locker(&m_lock);
    const auto it = m_manifest.completedFiles.constFind(relativePath);
    if (it == m_manifest.completedFiles.cend() || it->size != size) return std::nullopt;
    if (sourceModificationDate) {
        const double difference =
            double(sourceModificationDate->toMSecsSinceEpoch() - it->sourceModificationDate.toMSecsSinceEpoch()) /
            1000.0;
        if (std::abs(difference) >= 1.0) return std::nullopt;
    }
    return it->placedAs;
}

void CopyManifestState::markFileComplete(const QString& relativePath, qint64 size,
                                         const QDateTime& sourceModificationDate) {
    quint64 revision = 0;
    {
        QMutexLocker locker(&m_lock);
        m_manifest.completedFiles.insert(relativePath, CompletedFileRecord{size, sourceModificationDate, {}});
        m_manifest.updatedAt = QDateTime::currentDateTimeUtc();
        revision = ++m_revision;
    }
    writeLatest(revision);
}

void CopyManifestState::noteFileComplete(const QString& relativePath, qint64 size,
                                         const QDateTime& sourceModificationDate, const QString& placedAs) {
    QMutexLocker locker(&m_lock);
    m_manifest.completedFiles.insert(relativePath, CompletedFileRecord{size, sourceModificationDate, placedAs});
    m_manifest.updatedAt = QDateTime::currentDateTimeUtc();
    ++m_revision;
}

std::optional<std::pair<QString, qint64>> CopyManifestState::getPartialInfo() const {
    QMutexLocker locker(&m_lock);
    if (!m_manifest.partialFile) return std::nullopt;
    return std::make_pair(*m_manifest.partialFile, m_manifest.partialBytes);
}

QList<std::pair<QString, qint64>> CopyManifestState::partialFiles() const {
    QMutexLocker locker(&m_lock);
    return m_manifest.partialFiles;
}

void CopyManifestState::setPartialFile(const QString& relativePath, qint64 bytes) {
    QMutexLocker locker(&m_lock);
    QList<std::pair<QString, qint64>>& parts = m_manifest.partialFiles;
    const auto known = std::find_if(parts.begin(), parts.end(),
                                    [&](const auto& part) { return part.first == relativePath; });
    if (known != parts.end())
        known->second = bytes;
    else
        parts.append({relativePath, bytes});
    m_manifest.partialFile = relativePath;
    m_manifest.partialBytes = bytes;
    m_manifest.updatedAt = QDateTime::currentDateTimeUtc();
    ++m_revision;
}

void CopyManifestState::clearPartialFile(const QString& relativePath) {
    QMutexLocker locker(&m_lock);
    QList<std::pair<QString, qint64>>& parts = m_manifest.partialFiles;
    parts.removeIf([&](const auto& part) { return part.first == relativePath; });
    // The single field goes on naming a part file while any is left.
    if (parts.isEmpty()) {
        m_manifest.partialFile.reset();
        m_manifest.partialBytes = 0;
    } else if (m_manifest.partialFile == relativePath) {
        m_manifest.partialFile = parts.constLast().first;
        m_manifest.partialBytes = parts.constLast().second;
    }
    m_manifest.updatedAt = QDateTime::currentDateTimeUtc();
    ++m_revision;
}

void CopyManifestState::clearPartialFile() {
    QMutexLocker locker(&m_lock);
    m_manifest.partialFiles.clear();
    m_manifest.partialFile.reset();
    m_manifest.partialBytes = 0;
    m_manifest.updatedAt = QDateTime::currentDateTimeUtc();
    ++m_revision;
}

void CopyManifestState::saveToDisk() {
    quint64 revision = 0;
    {
        QMutexLocker locker(&m_lock);
        revision = m_revision;
    }
    writeLatest(revision, true);
}

void CopyManifestState::removeFromDisk() {
    // Ordered with the writes, so a write in flight cannot bring the file
    // back after it was removed; the next write, whatever its revision, does.
    QMutexLocker writeLocker(&m_writeLock);
    BeneathRoot::unlinkPath(m_url);
    // With the record go the temporary files an earlier run of the card
    // left beside it (the card's copies take turns: none is being written now).
    AtomicFile::removeLeftTemporaries(m_url);
    m_writtenRevision = 0;
}

CopyManifest CopyManifestState::snapshot() const {
    QMutexLocker locker(&m_lock);
    return m_manifest;
}

void CopyManifestState::writeLatest(quint64 revision, bool always) {
    QMutexLocker writeLocker(&m_writeLock);
    // A write that already landed carried this change to disk. The copy
    // below is taken inside the write lock, so it is never older than what
    // the file holds: the file only moves forward.
    if (!always && m_writtenRevision >= revision) return;
    CopyManifest copy;
    quint64 copyRevision = 0;
    {
        QMutexLocker locker(&m_lock);
        copy = m_manifest;
        copyRevision = m_revision;
    }
    // Failures are dropped: copying goes on, and a later attempt simply
    // copies again what the missing record would have skipped. The rename
    // keeps the file whole; it is not flushed to the medium on every copied
    // file, because a record lost to a power cut only costs a re-copy.
    if (AtomicFile::write(m_url, copy.encode(), 0644, false)) m_writtenRevision = copyRevision;
}
