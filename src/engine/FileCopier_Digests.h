#pragma once

#include "engine/FileCopier.h"
#include "model/DualHasher.h"

#include <QHash>
#include <QMutex>

// The source digests of one job's destination copy, by relative path: taken
// from the very bytes the copy read off the card. A file missing here (kept by
// the conflict policy, skipped on resume) is hashed from the card during
// verification.
class FileCopier::SourceDigests {
public:
    void set(const QString& relativePath, const DualHash& digest) {
        QMutexLocker locker(&m_mutex);
        m_digests.insert(relativePath, digest);
    }
    void remove(const QString& relativePath) {
        QMutexLocker locker(&m_mutex);
        m_digests.remove(relativePath);
    }
    void clear() {
        QMutexLocker locker(&m_mutex);
        m_digests = {};
    }
    std::optional<DualHash> get(const QString& relativePath) const {
        QMutexLocker locker(&m_mutex);
        const auto it = m_digests.constFind(relativePath);
        if (it == m_digests.cend()) return std::nullopt;
        return *it;
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, DualHash> m_digests;
};
