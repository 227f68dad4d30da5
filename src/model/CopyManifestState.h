#pragma once

#include "model/CopyManifest.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The resume manifest shared by the parallel copy workers of one job, bound
// to its JSON file. One mutex guards the record; the file is encoded and
// written only after the mutex is released, so no worker waits on the disk
// while holding it.
//
// Overlapping writes stay ordered: every change bumps a revision under the
// mutex, writes run one at a time, and a write whose revision has already
// been overtaken on disk is skipped. The file therefore only ever moves
// forward, and when markFileComplete returns its record is on disk (written
// by this call or by a later one that carried it).
class CopyManifestState {
    struct RestoreTag {};

public:
    // A fresh manifest, written to `url` at once; usable in memory even when
    // that write fails.
    CopyManifestState(const QUuid& jobId, const QString& sourceName, const QString& destinationPath,
                      qint64 totalFiles, qint64 totalBytes, const QString& url, const QString& cardIdentity = {},
                      const std::optional<QString>& cardFolder = std::nullopt);
    CopyManifestState(RestoreTag, CopyManifest manifest, QString url);

    CopyManifestState(const CopyManifestState&) = delete;
    CopyManifestState& operator=(const CopyManifestState&) = delete;

    // What ends the reading of a stored record before its end. The record
    // lies on a destination, which decides how big it is and how fast it
    // comes.
    struct ReadLimits {
        // A bigger file is not read at all (see CopyManifest::mostEncodedSize).
        qint64 mostBytes = CopyManifest::kMostStoredSize;
        const std::atomic<bool>* cancel = nullptr;  // raised by a cancel
        std::function<bool()> driveThere = {};      // false once the drive went
    };
    // The manifest stored at `url`, or nullptr when it is missing, unreadable,
    // larger than `limits` allow, not a complete manifest, or when its reading
    // was stopped.
    // `sizePassedOver`, when given, gets the size of a regular file that was
    // not read for being larger than `limits` allow (else it is left alone).
    static std::shared_ptr<CopyManifestState> load(const QString& url, const ReadLimits& limits,
                                                   qint64* sizePassedOver = nullptr);
    static std::shared_ptr<CopyManifestState> load(const QString& url);

    // Fixed fields: read without the lock.
    QString sourceName() const { return m_sourceName; }
    QString cardIdentity() const { return m_cardIdentity; }
    std::optional<QString> cardFolder() const { return m_cardFolder; }
    QUuid jobId() const { return m_jobId; }
    qint64 totalFiles() const { return m_totalFiles; }
    QString manifestURL() const { return m_url; }

    int completedCount() const;
    bool isFileComplete(const QString& relativePath, qint64 size,
                        const std::optional<QDateTime>& sourceModificationDate) const;
    // Where a file recorded as complete (isFileComplete) stands: empty for its
    // planned target, else its CompletedFileRecord::placedAs. None when the
    // record does not list it as complete.
    std::optional<QString> completedPlacement(const QString& relativePath, qint64 size,
                                              const std::optional<QDateTime>& sourceModificationDate) const;
    void markFileComplete(const QString& relativePath, qint64 size,
                          const QDateTime& sourceModificationDate = QDateTime::currentDateTimeUtc());
    // Records the file in memory only; the next saveToDisk (or any other
    // write) carries it to the file. For callers that save in batches.
    // `placedAs`: see CompletedFileRecord.
    void noteFileComplete(const QString& relativePath, qint64 size, const QDateTime& sourceModificationDate,
                          const QString& placedAs = {});
    // The part file set last that is not cleared yet (see CopyManifest::partialFile).
    std::optional<std::pair<QString, qint64>> getPartialInfo() const;
    // Every part file recorded, each with the bytes last seen written.
    QList<std::pair<QString, qint64>> partialFiles() const;
    // Records `relativePath` as being copied in chunks (one of several, with
    // parallel workers), `bytes` of it written.
    void setPartialFile(const QString& relativePath, qint64 bytes);
    // That file is done: the others stay recorded.
    void clearPartialFile(const QString& relativePath);
    // No part file at all.
    void clearPartialFile();
    void saveToDisk();
    void removeFromDisk();

    // A copy of the current record (for tests and diagnostics).
    CopyManifest snapshot() const;

private:
    void writeLatest(quint64 revision, bool always = false);

    const QUuid m_jobId;
    const QString m_sourceName;
    const QString m_cardIdentity;
    const std::optional<QString> m_cardFolder;
    const qint64 m_totalFiles;
    const QString m_url;

    mutable QMutex m_lock;  // guards m_manifest and m_revision
    CopyManifest m_manifest;
    quint64 m_revision = 0;

    QMutex m_writeLock;  // serialises file writes; guards m_writtenRevision
    quint64 m_writtenRevision = 0;
};
