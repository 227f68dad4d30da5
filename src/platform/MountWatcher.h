#pragma once

#include "platform/MountTable.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// Tells when something is mounted or unmounted. The kernel flags an open
// mount table with an exceptional condition (POLLPRI) on every change; the
// watcher then re-reads the table and reports the differences. Callers fold
// bursts of notices themselves.
class MountWatcher : public QObject {
    Q_OBJECT
public:
    explicit MountWatcher(QString mountInfoPath = QString::fromLatin1(MountTable::kDefaultPath),
                          QObject* parent = nullptr);
    ~MountWatcher() override;

    // Starts watching; false when the table cannot be opened.
    bool start();
    void stop();
    bool isActive() const;

    // Re-reads the table and emits what changed since the last read.
    void poll();

signals:
    void mounted(const QString& mountPoint);
    void unmounted(const QString& mountPoint);
    void changed();

private:
    QHash<QString, int> snapshot() const;

    QString m_path;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QString, int> m_last;  // mount point → mount id
};
