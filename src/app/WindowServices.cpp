/*
 * Builds the copy engine and the volume source the window works with, and turns a stored naming
 * rule into a card's folder name. Both factories hand ownership to the caller under the abstract
 * type. The volume source passes its calls on to a VolumeScanner and sends the scanner's signals
 * out as its own.
 */
#include "app/WindowServices.h"

#include "app/FileCopierBridge.h"
#include "model/NamingRule.h"
#include "model/VolumeScanner.h"

namespace {


// The mounted volumes as the volume scanner lists and watches them.
class ScannerVolumeSource : public VolumeSource {
public:
    ScannerVolumeSource() : m_scanner(new VolumeScanner({}, this)) {
        connect(m_scanner, &VolumeScanner::volumesChanged, this, &VolumeSource::volumesChanged);
        // The scanner's request carries a whole volume while volumeRefreshed takes its url, so a
        // lambda unpacks it.
        connect(m_scanner, &VolumeScanner::volumeRefreshRequested, this,
                [this](const VolumeInfo& volume) { emit volumeRefreshed(volume.url); });
    }
    QList<VolumeInfo> volumes() const override { return m_scanner->volumes(); }
    void startMonitoring() override { m_scanner->startMonitoring(); }
    void stopMonitoring() override { m_scanner->stopMonitoring(); }
    QObject* scannerObject() override { return m_scanner; }
    void refreshVolume(const VolumeInfo& volume) override { m_scanner->refreshVolume(volume); }

private:
    VolumeScanner* m_scanner;
};

}  // namespace

namespace WindowServices {

std::unique_ptr<CopyEngineBridge> makeEngine() { return std::make_unique<FileCopierBridge>(); }

std::unique_ptr<VolumeSource> makeVolumeSource() { return std::make_unique<ScannerVolumeSource>(); }

QString resolveFolderName(const QString& namingRuleRaw, const QString& cardName, const QString& projectInput,
                          const QDateTime& date) {
    // A raw value that names no rule counts as cardName, so there is a rule to apply whatever text
    // is stored.
    const NamingRule rule = namingRuleFromRawValue(namingRuleRaw).value_or(NamingRule::cardName);
    return NamingRules::resolveFolderName(rule, cardName, projectInput, date);
}

}  // namespace WindowServices
