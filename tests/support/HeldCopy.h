#pragma once

#include "engine/FileCopier.h"

#include <QDir>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>

// A real copy caught part-way, so the window can be looked at while it runs:
// below `root`, the first file each card folder writes waits at its first
// bytes until release(), while the copy's other workers go on with the card's
// other files and copy or fail them. However busy the machine, the copy then
// stands still with every file but the held ones settled.
class HeldCopy {
public:
    explicit HeldCopy(const QString& root) : m_root(QDir::cleanPath(root) + QLatin1Char('/')) {}

    // `tuning` with the hold in its writes.
    static FileCopier::Tuning holding(FileCopier::Tuning tuning, const std::shared_ptr<HeldCopy>& held) {
        tuning.writeFault = [held](const QString& target, qint64, char*, qint64) { held->hold(target); };
        return tuning;
    }

    void release() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }

private:
    // Runs on a copy worker, for every chunk written.
    void hold(const QString& target) {
        if (!target.startsWith(m_root)) return;
        const QString cardFolder = target.mid(m_root.size()).section(QLatin1Char('/'), 0, 0);
        std::unique_lock lock(m_mutex);
        if (m_open || m_heldFolders.contains(cardFolder)) return;
        m_heldFolders.insert(cardFolder);
        m_opened.wait(lock, [this] { return m_open; });
    }

    const QString m_root;
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
    QSet<QString> m_heldFolders;
};
