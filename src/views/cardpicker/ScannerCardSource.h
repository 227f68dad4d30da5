/*
 * Lets the card picker work against the CardSource interface while a VolumeScanner does the work;
 * every override hands its call to the one scanner given at construction.
 */
#pragma once

#include "views/cardpicker/CardSource.h"

#include <QPointer>

class VolumeScanner;

// The card picker's view of the window's volume scanner.
class ScannerCardSource : public CardSource {
    Q_OBJECT
public:
    explicit ScannerCardSource(VolumeScanner* scanner, QObject* parent = nullptr);

    QList<VolumeInfo> volumes() const override;
    bool isScanning() const override;
    std::optional<VolumeMediaInfo> cachedMediaInfo(const QUuid& id) const override;
    bool isScanningMedia(const VolumeInfo& volume) const override;
    bool isMediaScanStalled(const VolumeInfo& volume) const override;
    void requestMediaInfo(const VolumeInfo& volume) override;
    void refreshCard(const VolumeInfo& volume) override;
    void setCameraPosition(const VolumeInfo& volume, const std::optional<CameraPosition>& position) override;
    void removeCameraPosition(const VolumeInfo& volume) override;
    void ejectVolume(const VolumeInfo& volume, std::function<void(const EjectResult&)> done) override;
    void revealVolume(const VolumeInfo& volume) override;

private:
    // Not owned. QPointer becomes null by itself when the scanner is destroyed, which is why the
    // methods test it on each call.
    QPointer<VolumeScanner> m_scanner;
};
