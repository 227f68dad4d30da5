#pragma once

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"
#include "views/destpicker/DestinationPickerModel.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

// The window's side of the destination picker's bindings: plain values a
// test sets and reads back.
struct PreviewFakeWindow {
    std::optional<QString> destination;
    QString project;
    QSet<QUuid> selected;
    QHash<QUuid, QString> cardDestinations;
    QHash<QUuid, QString> cardNames;
    QList<VolumeInfo> volumes;

    DestinationPickerBindings bindings() {
        DestinationPickerBindings b;
        b.destinationURL = [this] { return destination; };
        b.setDestinationURL = [this](const std::optional<QString>& url) { destination = url; };
        b.folderNameOverride = [this] { return project; };
        b.setFolderNameOverride = [this](const QString& name) { project = name; };
        b.batchSelectedVolumes = [this] { return selected; };
        b.batchCardDestinations = [this] { return cardDestinations; };
        b.setBatchCardDestinations = [this](const QHash<QUuid, QString>& map) { cardDestinations = map; };
        b.batchCardNames = [this] { return cardNames; };
        b.setBatchCardNames = [this](const QHash<QUuid, QString>& map) { cardNames = map; };
        b.volumes = [this] { return volumes; };
        b.onStartCopy = [] {};
        return b;
    }
};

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
    }
    SettingsStore& store() { return SettingsStore::standard(); }
    // Runs queued calls and finishes deferred deletions.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempHome home;
    PreviewFakeWindow window;
    std::unique_ptr<DestinationPickerModel> model;
};
