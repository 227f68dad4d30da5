#include "app/FileCopierBridge.h"

#include "engine/FileCopier.h"

FileCopierBridge::FileCopierBridge(QObject* parent) : CopyEngineBridge(parent), m_copier(new FileCopier(this)) {
    connect(m_copier, &FileCopier::changed, this, &CopyEngineBridge::jobsChanged);
    connect(m_copier, &FileCopier::batchJobsChanged, this, &CopyEngineBridge::jobsChanged);
    connect(m_copier, &FileCopier::batchFinished, this, &CopyEngineBridge::batchFinished);
}

FileCopierBridge::~FileCopierBridge() = default;

QList<CopyEngineBridge::JobPtr> FileCopierBridge::batchJobs() const { return m_copier->batchJobs(); }

void FileCopierBridge::startBatchCopy(const BatchCopyRequest& request) { m_copier->startBatchCopy(request); }

void FileCopierBridge::cancelCopy() { m_copier->cancelCopy(); }
void FileCopierBridge::cancelAll() { m_copier->cancelAll(); }
void FileCopierBridge::loadReports() { m_copier->loadReports(); }
QObject* FileCopierBridge::engineObject() { return m_copier; }

std::optional<CopyEngineBridge::CardRoom> FileCopierBridge::roomStillNeeded(const CopyRequest& request,
                                                                           const Fits& fitsOnDestination,
                                                                           const Fits& fitsOnBackup,
                                                                           const std::atomic<bool>& cancel,
                                                                           std::atomic<qint64>* progress) {
    const std::optional<FileCopier::RoomStillNeeded> room =
        m_copier->roomStillNeeded(request, fitsOnDestination, fitsOnBackup, cancel, progress);
    if (!room) return std::nullopt;
    return CardRoom{room->destination, room->backup};
}
