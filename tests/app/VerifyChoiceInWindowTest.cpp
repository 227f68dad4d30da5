#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "engine/EngineSettings.h"
#include "engine/FileCopier.h"
#include "l10n/L10n.h"
#include "model/VerificationMode.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/HeldCopy.h"
#include "support/TempHome.h"
#include "support/WrittenFile.h"
#include "app/VolumeSource.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList manifestsBelow(const QString& root) {
    QStringList names;
    QDirIterator it(root, {QStringLiteral("*_MANIFEST*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) names << QFileInfo(it.next()).fileName();
    names.sort();
    return names;
}

// The digests a copy compares are the ones chosen when it started. The
// settings pane stays open beside a running copy: a change made there after
// Start reaches the next copy, never the cards of this one, not even a card
// that only starts its turn after the change.
TEST(VerifyChoiceInWindow, EveryCardOfABatchIsVerifiedAndNamedByTheAlgorithmChosenAtStart) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    SettingsStore& settings = SettingsStore::standard();
    settings.setString(EngineSettings::Keys::verificationMode, QStringLiteral("full"));
    settings.setString(EngineSettings::Keys::checksumAlgorithm, toRawValue(FullVerifyAlgorithm::md5));
    settings.setInt(EngineSettings::Keys::batchConcurrency, 1);  // the second card waits for the first

    QTemporaryDir cards;
    QTemporaryDir destination;
    writeFile(cards.filePath("A001/DCIM/100CANON/IMG_0001.CR3"), QByteArray(40'000, 'a'));
    writeFile(cards.filePath("B002/PRIVATE/M4ROOT/CLIP/C0001.MP4"), QByteArray(50'000, 'b'));
    const VolumeInfo a(cards.filePath("A001"), QStringLiteral("A001"), 1'000'000, 500'000, true, true, false,
                       QStringLiteral("exfat"), std::nullopt);
    const VolumeInfo b(cards.filePath("B002"), QStringLiteral("B002"), 1'000'000, 500'000, true, true, false,
                       QStringLiteral("exfat"), std::nullopt);
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({a, b});
    auto bridge = std::make_unique<FileCopierBridge>();
    FileCopier& copier = bridge->copier();
    // The first card's first file waits at its first bytes until released.
    const auto held = std::make_shared<HeldCopy>(destination.path());
    copier.setTuning(HeldCopy::holding(copier.tuning(), held));
    ContentView view(std::move(bridge), std::move(volumes), nullptr);
    view.resize(1200, 640);
    view.show();
    view.state().setDestinationURL(destination.path());
    view.state().setBatchSelectedVolumes({a.id, b.id});

    QSignalSpy finished(view.engine(), &CopyEngineBridge::batchFinished);
    ASSERT_TRUE(view.startBatchCopy(destination.path()));
    ASSERT_TRUE(waitUntil([&] {
        const QList<std::shared_ptr<CopyJob>> jobs = view.engine()->batchJobs();
        return !jobs.isEmpty() && jobs.first()->status() == CopyJobStatus::copying;
    }, 30000));
    // Changed in the settings while the first card copies and the second
    // waits for its turn.
    settings.setString(EngineSettings::Keys::checksumAlgorithm, toRawValue(FullVerifyAlgorithm::sha256));
    held->release();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1 && !view.state().isCopying(); }, 60000));
    ASSERT_TRUE(view.state().showCompletionAlert()) << view.state().copyErrorMessage().value_or(QString()).toStdString();

    ASSERT_EQ(copier.reports().size(), 2);
    for (const CopyReport& report : copier.reports())
        EXPECT_EQ(report.checksumAlgorithm, std::optional<QString>(toRawValue(FullVerifyAlgorithm::md5)))
            << report.sourceName.toStdString();
    EXPECT_EQ(manifestsBelow(destination.path()), (QStringList{"MD5_MANIFEST.json", "MD5_MANIFEST.json"}));

    auto* overlay = view.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_NE(overlay, nullptr);
    auto* algorithmRow = overlay->findChild<QWidget*>(QStringLiteral("statAlgorithm"));
    ASSERT_NE(algorithmRow, nullptr);
    EXPECT_TRUE(algorithmRow->isVisible());
    EXPECT_EQ(algorithmRow->findChild<QLabel*>(QStringLiteral("statValue"))->text(),
              displayName(FullVerifyAlgorithm::md5));
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
