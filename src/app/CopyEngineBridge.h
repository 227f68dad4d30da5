#pragma once

#include "model/ConflictResolution.h"
#include "model/CopyJob.h"
#include "model/VerificationMode.h"
#include "model/VolumeInfo.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

// Everything the window hands the copy engine for one batch.
struct BatchCopyRequest {
    QList<VolumeInfo> sources;
    QString defaultDestination;
    QHash<QUuid, QString> cardDestinations;
    VerificationMode verificationMode = VerificationMode::full;
    std::optional<QString> folderNameOverride;
    QHash<QUuid, QString> cardNames;
    QHash<QUuid, QString> cardProjectNames;
    QHash<QUuid, QString> cardCameraRemarks;
    bool mediaOnlyCopy = false;
    bool todayOnly = false;
    bool keepParentDir = false;
    std::optional<QString> backupURL;
    ConflictResolution conflictResolution = ConflictResolution::skip;
    QString folderTemplateKey;
    QString customFolderPattern;
    QString folderPrefix;
    QString folderSuffix;
    bool autoSplitMediaTypes = true;
};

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
    // Loads the stored delivery reports (and tidies old logs and part files).
    virtual void loadReports() = 0;
    // The engine object panes of other views observe (history, cleanup); may be null.
    virtual QObject* engineObject() { return nullptr; }

signals:
    // The list of batch jobs or any field of one of them changed.
    void jobsChanged();
    void batchFinished();
};
