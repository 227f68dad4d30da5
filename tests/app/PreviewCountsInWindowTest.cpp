// The preview and the pre-copy sheet of a card of more than 20,000 files:
// what the tree leaves out is counted as the card holds it, and files added
// to the card show once the card is read again.

#include "app/CommandBus.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "l10n/L10n.h"
#include "views/destpicker/TreeRowView.h"
#include "views/destpicker/UnifiedOutputPreview.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using Row = DestinationPickerLogic::TreeRow;

// `count` small JPEGs in DCIM/<first>CANON, DCIM/<first + 1>CANON … a
// thousand a folder, as a camera numbers them.
void writePhotos(const QString& root, int first, int count) {
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/DCIM/%1CANON").arg(first + i / 1000);
        if (i % 1000 == 0) QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/IMG_%1.JPG").arg(i % 1000, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("j");
    }
}

TEST(PreviewCountsInWindow, WhatTheTreeLeavesOutIsCountedAsTheCardHoldsIt) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir cards;
    QTemporaryDir destination;
    writePhotos(cards.filePath("A001"), 100, 20'064);  // 100CANON … 120CANON, the last with 64
    const VolumeInfo card(cards.filePath("A001"), QStringLiteral("A001"), 100'000'000, 50'000'000, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    auto volumes = std::make_unique<FixedVolumeSource>();
    FixedVolumeSource* source = volumes.get();
    volumes->setVolumes({card});
    ContentView window(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
    window.resize(1200, 640);
    window.show();
    window.state().setDestinationURL(destination.path());
    window.state().setBatchSelectedVolumes({card.id});

    auto* preview = window.findChild<UnifiedOutputPreview*>();
    ASSERT_NE(preview, nullptr);
    auto rows = [&] { return preview->singleTree() ? preview->singleTree()->shownRows() : QList<Row>{}; };
    auto rowOf = [&](Row::Kind kind) -> std::optional<Row> {
        for (const Row& row : rows())
            if (row.kind == kind) return row;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return rowOf(Row::Kind::more).has_value(); }, 30000));
    // Six folders shown, the other fifteen summed up: 14 of a thousand, one of 64.
    EXPECT_EQ(rowOf(Row::Kind::more)->label, "… and 15 more folders, 14,064 files");
    EXPECT_TRUE(rowOf(Row::Kind::cardFolder)->hint.value_or(QString()).endsWith("20,064 files"));

    CommandBus::instance().post(AppNotification::startBatchCopy);
    ASSERT_TRUE(waitUntil([&] { return !window.isCheckingPlace(); }));
    auto* sheet = window.findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    ASSERT_NE(sheet, nullptr);
    // The sheet places the files again, on the destination as it stands now.
    auto* folders = sheet->findChild<QLabel*>(QStringLiteral("cardFolders"));
    EXPECT_TRUE(waitUntil([&] { return folders->text() == "DCIM: 20,064 files"; }, 30000)) << folders->text().toStdString();
    sheet->cancel();

    // Files added to the card, the card read again: the preview counts them.
    writePhotos(cards.filePath("A001"), 130, 10);
    source->refreshVolume(card);
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<Row> folder = rowOf(Row::Kind::cardFolder);
            return folder && folder->hint.value_or(QString()).endsWith("20,074 files");
        },
        30000));
    EXPECT_EQ(rowOf(Row::Kind::more)->label, "… and 16 more folders, 14,074 files");
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
