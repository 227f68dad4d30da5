#pragma once

#include "services/FeedbackEntry.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QFileSystemWatcher;
class QNetworkAccessManager;
class QTimer;

// Sends one user report as JSON to the configured endpoint. Without an
// endpoint, or when sending fails, the report waits in a private local queue
// (one file per report) so nothing the user wrote is lost.
class FeedbackService : public QObject {
    Q_OBJECT
public:
    struct Config {
        int timeoutMs = 15000;
        QString pendingDirectory;  // empty: the queue folder under the application data
    };

    static inline const QString kEndpointKey = QStringLiteral("feedbackEndpointURL");
    static inline const QString kPendingDirName = QStringLiteral("VoviFeedbackPending");

    explicit FeedbackService(QObject* parent = nullptr);
    explicit FeedbackService(Config config, QObject* parent = nullptr);

    // The stored endpoint exactly as stored, or the maker's default endpoint.
    static QString endpointURL();
    static void setEndpointURL(const QString& url);
    static bool isConfigured();
    static QString defaultEndpoint();

    bool isSubmitting() const { return m_isSubmitting; }
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<QString> lastSuccessMessage() const { return m_lastSuccessMessage; }
    // Why the last post failed (the error's own words), when it did.
    std::optional<QString> lastFailureReason() const { return m_lastFailureReason; }
    // Whether the last submission's entry waits in the local queue.
    bool lastEntryQueued() const { return m_lastEntryQueued; }

    // Sends or queues `entry`; `done` (and submitFinished) get true when it was
    // sent, or queued because no endpoint is configured.
    void submit(const FeedbackEntry& entry, std::function<void(bool)> done = {});

    // Reads the queue from disk, newest first.
    QList<FeedbackEntry> loadPendingEntries() const;
    // The queue as last read: read on first use, then again only when the
    // queue folder changes (this service's own writes included), so a form
    // refreshed at every keystroke never reads the disk. `changed` follows
    // each new reading.
    const QList<FeedbackEntry>& pendingEntries();
    // How many times the queue has been read for pendingEntries().
    int pendingReadCount() const { return m_pendingReads; }
    void removePendingEntry(const QUuid& id);
    // Writes every queued entry into one JSON file in the private temporary
    // folder; std::nullopt when there is nothing to export or the write failed.
    std::optional<QString> exportPendingAsJSON() const;
    QString pendingDirectory() const;

signals:
    void changed();
    void submitFinished(bool ok);

private:
    void post(const FeedbackEntry& entry, const QString& url, std::function<void(std::optional<FeedbackError>)> done);
    void finish(bool ok, const std::function<void(bool)>& done);
    // Queues the entry; false when it could not be saved.
    bool savePending(const FeedbackEntry& entry);
    bool ensurePendingDirectory() const;
    QString pendingFilePath(const QUuid& id) const;
    void readPendingEntries();
    void watchQueueFolder();

    Config m_config;
    QNetworkAccessManager* m_network = nullptr;
    bool m_isSubmitting = false;
    std::optional<QString> m_lastError;
    std::optional<QString> m_lastSuccessMessage;
    std::optional<QString> m_lastFailureReason;
    bool m_lastEntryQueued = false;
    std::optional<QList<FeedbackEntry>> m_pending;
    int m_pendingReads = 0;
    QFileSystemWatcher* m_queueWatcher = nullptr;
    QTimer* m_queueSettle = nullptr;
};
