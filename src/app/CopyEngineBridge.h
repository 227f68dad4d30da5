#pragma once

#include "model/CopyJob.h"
#include "model/CopyRequest.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// What the window drives of the copy engine: start a batch, cancel, and the
// jobs of the latest batch, held by shared ownership so a view that still
// shows a job keeps it alive after the engine moved on.
class CopyEngineBridge : public QObject {
    Q_OBJECT
public:
    using JobPtr = std::shared_ptr<CopyJob>;
    using QObject::QObject;

    virtual QList<JobPtr> batchJobs() const = 0;
    // Starts the batch; batchFinished() follows once every job has ended.
    virtual void startBatchCopy(const BatchCopyRequest& request) = 0;
    virtual void cancelCopy() = 0;
    virtual void cancelAll() = 0;
    // Cancels every job for the window's close, which goes within a second:
    // a job whose destination does not answer is let go of sooner than at a
    // plain Cancel.
    virtual void cancelAllForClosing() { cancelAll(); }
    // Loads the stored delivery reports (and tidies old logs and part files).
    virtual void loadReports() = 0;
    // The engine object panes of other views observe (history, cleanup); may be null.
    virtual QObject* engineObject() { return nullptr; }

    // The room a card's copy still needs at its destination and its backup
    // folder, by the engine's own rule (see FileCopier::roomStillNeeded);
    // `fitsOn…` say whether a total fits that folder's drive. None where this
    // engine cannot tell: the window then counts the card's bytes. Called on
    // a worker, through the window's EngineCallGate: the engine outlives
    // every call.
    struct CardRoom {
        qint64 destination = 0;
        std::optional<qint64> backup;
    };
    using Fits = std::function<bool(qint64)>;
    // `progress` grows while the look is under way (see
    // FileCopier::bytesStillToWrite).
    virtual std::optional<CardRoom> roomStillNeeded(const CopyRequest& /*request*/, const Fits& /*fitsOnDestination*/,
                                                    const Fits& /*fitsOnBackup*/, const std::atomic<bool>& /*cancel*/,
                                                    std::atomic<qint64>* /*progress*/) {
        return std::nullopt;
    }

signals:
    // The list of batch jobs or any field of one of them changed.
    void jobsChanged();
    void batchFinished();
};
