#include "app/FileCopierBridge.h"

#include "engine/FileCopier.h"

FileCopierBridge::FileCopierBridge(QObject* parent) : CopyEngineBridge(parent), m_copier(new FileCopier(this)) {
    connect(m_copier, &FileCopier::changed, this, &CopyEngineBridge::jobsChanged);
    connect(m_copier, &FileCopier::batchJobsChanged, this, &CopyEngineBridge::jobsChanged);
    connect(m_copier, &FileCopier::batchFinished, this, &CopyEngineBridge::batchFinished);
}

FileCopierBridge::~FileCopierBridge() {
    // A copy's thread let go of while it waited on a destination that stopped
    // answering (or a look at the room still waiting) may come back to the
    // engine whenever that call returns: the engine then stays for the rest
    // of the process, which is about to end, instead of being freed under it.
    if (m_copier->shutDown()) return;
    m_copier->setParent(nullptr);
    static auto* kept = new QList<FileCopier*>;
    kept->append(m_copier);
}

QList<CopyEngineBridge::JobPtr> FileCopierBridge::batchJobs() const { return m_copier->batchJobs(); }

void FileCopierBridge::startBatchCopy(const BatchCopyRequest& request) { m_copier->startBatchCopy(request); }

void FileCopierBridge::cancelCopy() { m_copier->cancelCopy(); }
void FileCopierBridge::cancelAll() { m_copier->cancelAll(); }
void FileCopierBridge::cancelAllForClosing() { m_copier->cancelAllForClosing(); }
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
