#pragma once

#include "app/CopyEngineBridge.h"
#include "app/VolumeSource.h"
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
    VolumeScanner* scanner() const { return m_scanner; }

private:
    VolumeScanner* m_scanner;
};
