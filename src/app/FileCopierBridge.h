/*
 * Passes each engine call on to a FileCopier, whose signals come back out as the bridge's own.
 */
#pragma once

#include "app/CopyEngineBridge.h"

class FileCopier;

// The window's copy engine: one FileCopier, owned for the window's life.
class FileCopierBridge : public CopyEngineBridge {
    Q_OBJECT
public:
    explicit FileCopierBridge(QObject* parent = nullptr);
    ~FileCopierBridge() override;

    QList<JobPtr> batchJobs() const override;
    void startBatchCopy(const BatchCopyRequest& request) override;
    void cancelCopy() override;
    void cancelAll() override;
    void cancelAllForClosing() override;
    void loadReports() override;
    QObject* engineObject() override;
    std::optional<CardRoom> roomStillNeeded(const CopyRequest& request, const Fits& fitsOnDestination,
                                            const Fits& fitsOnBackup, const std::atomic<bool>& cancel,
                                            std::atomic<qint64>* progress) override;
    FileCopier& copier() { return *m_copier; }

private:
    // Created as a child of the bridge, so Qt frees it along with the bridge, unless shutDown()
    // returns false: the destructor then clears the parent and keeps the engine alive.
    FileCopier* m_copier;
};
