/*
 * Answers the card picker's questions and carries out its commands by handing them to a
 * VolumeScanner. The scanner may be absent or go away, so each method tests the pointer first:
 * queries then answer with an empty list, false or no value, and commands do nothing. The
 * scanner's change signal is passed on as this object's own.
 */
#include "views/cardpicker/ScannerCardSource.h"

#include "model/VolumeScanner.h"
#include "platform/Console.h"

ScannerCardSource::ScannerCardSource(VolumeScanner* scanner, QObject* parent) : CardSource(parent), m_scanner(scanner) {
    if (m_scanner) connect(m_scanner, &VolumeScanner::changed, this, &CardSource::changed);
}

QList<VolumeInfo> ScannerCardSource::volumes() const { return m_scanner ? m_scanner->volumes() : QList<VolumeInfo>{}; }

bool ScannerCardSource::isScanning() const { return m_scanner && m_scanner->isScanning(); }

// Only looks up what the scanner's map already holds and starts no scan. The entry is copied out,
// so later changes to the map do not reach the caller's value.
std::optional<VolumeMediaInfo> ScannerCardSource::cachedMediaInfo(const QUuid& id) const {
    if (!m_scanner) return std::nullopt;
    const auto& map = m_scanner->mediaInfoMap();
    const auto it = map.constFind(id);
    return it != map.cend() ? std::optional<VolumeMediaInfo>(*it) : std::nullopt;
}

bool ScannerCardSource::isScanningMedia(const VolumeInfo& volume) const {
    return m_scanner && m_scanner->isScanningMedia(volume);
}

bool ScannerCardSource::isMediaScanStalled(const VolumeInfo& volume) const {
    return m_scanner && m_scanner->isMediaScanStalled(volume);
}

void ScannerCardSource::requestMediaInfo(const VolumeInfo& volume) {
    if (m_scanner) m_scanner->mediaInfo(volume);
}

void ScannerCardSource::refreshCard(const VolumeInfo& volume) {
    if (m_scanner) m_scanner->refreshVolume(volume);
}

void ScannerCardSource::setCameraPosition(const VolumeInfo& volume, const std::optional<CameraPosition>& position) {
    if (m_scanner) m_scanner->setCameraPosition(volume, position);
}

void ScannerCardSource::removeCameraPosition(const VolumeInfo& volume) {
    if (m_scanner) m_scanner->removeCameraPosition(volume);
}

void ScannerCardSource::ejectVolume(const VolumeInfo& volume, std::function<void(const EjectResult&)> done) {
    if (!m_scanner) return;
    // The callback captures a copy of the name, so it does not depend on the caller's volume still
    // existing when the result arrives.
    const QString name = volume.name;
    // A refused eject (the card is busy) leaves the card listed; the console
    // keeps the reason beside what the pane tells.
    m_scanner->ejectVolume(volume, [name, done = std::move(done)](const EjectResult& result) {
        if (!result.ok)
            Console::line(QStringLiteral("⚠️ [Eject] %1: %2")
                              .arg(name, result.reason.isEmpty() ? QStringLiteral("refused") : result.reason));
        // The caller may pass an empty function; calling one would throw std::bad_function_call.
        if (done) done(result);
    });
}

void ScannerCardSource::revealVolume(const VolumeInfo& volume) {
    if (m_scanner) m_scanner->revealInFinder(volume);
}
