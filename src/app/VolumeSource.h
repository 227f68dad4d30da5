#pragma once

#include "model/VolumeInfo.h"

#include <QList>
#include <QObject>

// The mounted volumes the window and its panes work with.
class VolumeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<VolumeInfo> volumes() const = 0;
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
    // The scanner object panes of other views observe; may be null.
    virtual QObject* scannerObject() { return nullptr; }
    // Reads a listed volume's used space and media figures again (its files
    // changed); a fixed list has nothing to read.
    virtual void refreshVolume(const VolumeInfo&) {}

signals:
    void volumesChanged();
    // A card's files were read again (refreshVolume, or a card ticked in the
    // card list): what was worked out from them is worked out anew.
    void volumeRefreshed(const QString& url);
};

// A fixed list of volumes: where no volume watcher runs (and in tests).
class FixedVolumeSource : public VolumeSource {
    Q_OBJECT
public:
    using VolumeSource::VolumeSource;
    QList<VolumeInfo> volumes() const override { return m_volumes; }
    void setVolumes(const QList<VolumeInfo>& volumes) {
        m_volumes = volumes;
        emit volumesChanged();
    }
    void refreshVolume(const VolumeInfo& volume) override { emit volumeRefreshed(volume.url); }
    void startMonitoring() override { ++monitoringStarts; }
    void stopMonitoring() override { ++monitoringStops; }
    int monitoringStarts = 0;
    int monitoringStops = 0;

private:
    QList<VolumeInfo> m_volumes;
};
