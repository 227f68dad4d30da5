// A batch that ends with an alert (a card failed) says there what every card
// could not keep of its report, records or marker: the failed card's own
// report, and another card's marker, whatever the failure beside them.

#include "app/ContentView.h"
#include "app/VolumeSource.h"
#include "l10n/L10n.h"
#include "l10n/RecordKeepingTexts.h"
#include "platform/AppPaths.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(UnkeptRecordsInWindow, TheFailureAlertSaysWhatEveryCardCouldNotKeep) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    ASSERT_TRUE(QDir().mkpath(AppPaths::reportsDir()));
    const VolumeInfo failing(QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                             QStringLiteral("exfat"), std::nullopt);
    const VolumeInfo copied(QStringLiteral("/media/u/B002"), QStringLiteral("B002"), 1'000, 500, true, true, false,
                            QStringLiteral("exfat"), std::nullopt);
    auto engine = std::make_unique<PosedEngine>();
    PosedEngine* fake = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({failing, copied});
    QTemporaryDir dest;
    ContentView window(std::move(engine), std::move(volumes), nullptr);
    window.resize(1200, 640);
    window.show();
    window.state().setDestinationURL(dest.path());
    window.state().setBatchSelectedVolumes({failing.id, copied.id});
    ASSERT_TRUE(window.startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 2 && window.state().isCopying(); }, 30000));

    const QString full = QStringLiteral("No space left on device");
    const QString inTheWay = QStringLiteral("Is a directory");
    for (const auto& job : fake->jobs) {
        UnkeptRecords unkept;
        if (job->sourceVolume().name == QLatin1String("A001")) {
            job->setErrorMessage(QStringLiteral("The card was disconnected"));
            job->setStatus(CopyJobStatus::failed);
            unkept.report = full;
        } else {
            job->setStatus(CopyJobStatus::completed);
            unkept.marker = inTheWay;
        }
        job->setUnkeptRecords(unkept);
    }
    fake->finish();

    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        alert = window.findChild<QMessageBox*>(QStringLiteral("copyErrorAlert"));
        return alert && alert->isVisible();
    }));
    QCoreApplication::processEvents();
    const QString text = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
    EXPECT_TRUE(text.contains(QStringLiteral("A001: The card was disconnected"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("A001: ") + RecordKeepingTexts::reportNotSaved(full))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("B002: ") + RecordKeepingTexts::markerNotWritten(inTheWay)))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(RecordKeepingTexts::cleanupCannotProve())) << qPrintable(text);
    alert->close();
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
