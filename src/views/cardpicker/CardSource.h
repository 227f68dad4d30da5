#pragma once

#include "model/CameraPosition.h"
#include "model/VolumeInfo.h"
#include "model/VolumeMediaInfo.h"
#include "platform/VolumeEjector.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

// What the card picker reads from and asks of the volume scanner: the card
// list, the scanning flags, cached media statistics, camera tags, eject and
// reveal. The window hands the pane its scanner through this seam, and tests
// hand it a list of their own.
class CardSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<VolumeInfo> volumes() const = 0;
    virtual bool isScanning() const = 0;
    // The statistics cached for a card, without starting anything.
    virtual std::optional<VolumeMediaInfo> cachedMediaInfo(const QUuid& id) const = 0;
    virtual bool isScanningMedia(const VolumeInfo& volume) const = 0;
    // Whether the card's media scan has read nothing for a while: the card
    // (a share that dropped) is not answering.
    virtual bool isMediaScanStalled(const VolumeInfo&) const { return false; }
    // Starts the card's media scan when nothing is cached and none runs.
    virtual void requestMediaInfo(const VolumeInfo& volume) = 0;
    // Reads the card's used space and media figures again, cached or not:
    // its files may have changed since they were read.
    virtual void refreshCard(const VolumeInfo& volume) { requestMediaInfo(volume); }
    virtual void setCameraPosition(const VolumeInfo& volume, const std::optional<CameraPosition>& position) = 0;
    virtual void removeCameraPosition(const VolumeInfo& volume) = 0;
    // Asynchronous; a refusal leaves the card listed. `done` follows on the
    // GUI thread with the outcome.
    virtual void ejectVolume(const VolumeInfo& volume, std::function<void(const EjectResult&)> done) = 0;
    // Opens the card's root folder in the file manager.
    virtual void revealVolume(const VolumeInfo& volume) = 0;

signals:
    // Anything above changed: the pane re-reads.
    void changed();
};
