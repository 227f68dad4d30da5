#include "app/WindowServices.h"

#include "model/NamingRule.h"

namespace {

// Until the copy engine is part of the build, a batch ends at once with no job.
class IdleEngineBridge : public CopyEngineBridge {
public:
    QList<JobPtr> batchJobs() const override { return {}; }
    void startBatchCopy(const BatchCopyRequest&) override { QMetaObject::invokeMethod(this, &CopyEngineBridge::batchFinished, Qt::QueuedConnection); }
    void cancelCopy() override {}
    void cancelAll() override {}
    void loadReports() override {}
};

}  // namespace

namespace WindowServices {

std::unique_ptr<CopyEngineBridge> makeEngine() { return std::make_unique<IdleEngineBridge>(); }

std::unique_ptr<VolumeSource> makeVolumeSource() { return std::make_unique<FixedVolumeSource>(); }

QString resolveFolderName(const QString& namingRuleRaw, const QString& cardName, const QString& projectInput,
                          const QDateTime& date) {
    const NamingRule rule = namingRuleFromRawValue(namingRuleRaw).value_or(NamingRule::cardName);
    return NamingRules::resolveFolderName(rule, cardName, projectInput, date);
}

}  // namespace WindowServices
