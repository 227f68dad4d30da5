#pragma once

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "support/FakePickerWindow.h"
#include "support/TempHome.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/PlacementPlanCache.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

inline VolumeInfo previewCard(const QString& uuid, const QString& name) {
    return VolumeInfo(QUuid(uuid), QStringLiteral("/media/u/") + name, name, 64'000'000'000, 1'000'000'000, true,
                      true, false, std::nullopt, std::nullopt);
}

// A fresh settings store, English texts and a pane model over a fake window.
class DestPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        model = std::make_unique<DestinationPickerModel>(window.bindings(), SettingsStore::standard());
        // These cards lie nowhere: the panes draw the outline a card has
        // while its files are being listed.
        PlacementPlanCache::shared().clear();
        PlacementPlanCache::shared().hold(true);
    }
    void TearDown() override { PlacementPlanCache::shared().hold(false); }
    SettingsStore& store() { return SettingsStore::standard(); }
    // Runs queued calls and finishes deferred deletions.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempHome home;
    FakePickerWindow window;
    std::unique_ptr<DestinationPickerModel> model;
};
