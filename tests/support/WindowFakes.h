#pragma once

#include "app/CopyEngineBridge.h"
#include "app/VolumeSource.h"
#include "model/CopyJob.h"
#include "model/VolumeScanner.h"

// An engine the window only looks at: nothing is ever copied.
class IdleEngine : public CopyEngineBridge {
public:
    QList<JobPtr> batchJobs() const override { return {}; }
    void startBatchCopy(const BatchCopyRequest&) override {}
    void cancelCopy() override {}
    void cancelAll() override {}
    void loadReports() override {}
};

// An engine whose batch the caller poses: a start makes one pending job a
// card, which the caller then sets to the figures it wants and announces,
// job changes by publish(), the batch's end by finish().
class PosedEngine : public CopyEngineBridge {
public:
    QList<JobPtr> batchJobs() const override { return jobs; }
    void startBatchCopy(const BatchCopyRequest& request) override {
        jobs.clear();
        for (const VolumeInfo& source : request.sources) {
            CopyRequest card;
            card.source = source;
            card.destination = request.shared.destination;
            card.folderNameOverride = request.cardNames.value(source.id);
            card.backupURL = request.shared.backupURL;
            jobs.append(std::make_shared<CopyJob>(card));
        }
        emit jobsChanged();
    }
    void cancelCopy() override {}
    void cancelAll() override {}
    void loadReports() override {}
    void publish() { emit jobsChanged(); }
    void finish() { emit batchFinished(); }

    QList<JobPtr> jobs;
};

// The real volume scanner over a fake mount table.
class FixtureScannerSource : public VolumeSource {
public:
    explicit FixtureScannerSource(const VolumeLayerOptions& options) : m_scanner(new VolumeScanner(options, this)) {
        connect(m_scanner, &VolumeScanner::volumesChanged, this, &VolumeSource::volumesChanged);
    }
    QList<VolumeInfo> volumes() const override { return m_scanner->volumes(); }
    void startMonitoring() override {}
    void stopMonitoring() override {}
    QObject* scannerObject() override { return m_scanner; }
    void refreshVolume(const VolumeInfo& volume) override { m_scanner->refreshVolume(volume); }
    VolumeScanner* scanner() const { return m_scanner; }

private:
    VolumeScanner* m_scanner;
};
