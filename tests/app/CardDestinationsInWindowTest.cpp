// A card given a destination of its own: the output preview, the pre-copy
// sheet and the bottom bar name that destination for that card before the
// copy, and the copy puts its files there.
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "app/PreCopyConfirmView.h"
#include "l10n/L10n.h"
#include "model/FolderStructureTemplate.h"
#include "platform/SettingsStore.h"
#include "views/destpicker/BatchAccordionPreview.h"
#include "views/destpicker/CardAccordionRow.h"
#include "views/destpicker/TreeRowView.h"
#include "views/destpicker/UnifiedOutputPreview.h"
#include "views/shared/ClickableRow.h"

#include "support/EventLoop.h"
#include "support/StartInWindow.h"
#include "support/TempHome.h"
#include "support/UserTemplate.h"

#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, because opening a QFile for writing creates the file but not the
// folders above it. The ASSERT needs a void function and leaves only this helper, so the calling
// test carries on after a failed open.
void writeFile(const QString& path, qsizetype size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// Paths come back relative to `root`, for example
// "B_CARD2_Pilot/Pilot/PRIVATE/M4ROOT/CLIP/C0001.MP4", so they can be compared without the
// temporary folder's name. They are sorted because QDirIterator promises no order. A root with no
// files gives an empty list, and hidden files are left out, as the filter does not ask for them.
QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Keeps the order of the labels given, so comparing the result with a list checks the order of the
// cards as well as their texts.
QStringList texts(const QList<QLabel*>& labels) {
    QStringList all;
    for (const QLabel* label : labels) all << label->text();
    return all;
}

TEST(CardDestinationsInWindow, EverySurfaceNamesTheCardsOwnDestinationAndTheCopyGoesThere) {
    // Locals are destroyed in reverse order, so this and the temporary folder below outlive the
    // window that works with them.
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir root;
    const QString dest1 = root.filePath(QStringLiteral("dest1"));
    const QString dest2 = root.filePath(QStringLiteral("dest2"));
    QDir().mkpath(dest1);
    QDir().mkpath(dest2);
    writeFile(root.filePath(QStringLiteral("A_CARD1/DCIM/100CANON/IMG_0001.JPG")), 3000);
    writeFile(root.filePath(QStringLiteral("B_CARD2/PRIVATE/M4ROOT/CLIP/C0001.MP4")), 5000);
    // Each card is a plain folder under the temporary root, presented as a mounted volume. The
    // fixed ids are what the selection and the per-card destinations refer to below.
    const VolumeInfo a(QUuid(QStringLiteral("{00000000-0000-0000-0000-0000000000a1}")),
                       root.filePath(QStringLiteral("A_CARD1")), QStringLiteral("A_CARD1"), 1'000'000, 500'000, true,
                       true, false, QStringLiteral("exfat"), std::nullopt);
    const VolumeInfo b(QUuid(QStringLiteral("{00000000-0000-0000-0000-0000000000b2}")),
                       root.filePath(QStringLiteral("B_CARD2")), QStringLiteral("B_CARD2"), 1'000'000, 500'000, true,
                       true, false, QStringLiteral("exfat"), std::nullopt);

    // A template of the user's own, known to them by its name, and a project.
    const FolderStructureTemplate own =
        saveUserTemplate(QStringLiteral("user_431A56D5"), QStringLiteral("Shoot folders"), QStringLiteral("{project}"));
    // The setting holds the template's key, while the sheet is later expected to show its name,
    // "Shoot folders".
    SettingsStore::standard().setString(QStringLiteral("folderStructureTemplate"), own.key);

    // The volumes are set before the source is moved into the window, since `volumes` is null
    // after the move.
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({a, b});
    ContentView window(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
    window.resize(1200, 900);
    window.show();
    window.state().setDestinationURL(dest1);
    window.state().setFolderNameOverride(QStringLiteral("Pilot"));
    window.state().setBatchSelectedVolumes({a.id, b.id});
    // Only B_CARD2 has an entry here. A_CARD1 has none and is expected to fall back to the general
    // destination, dest1.
    window.state().setBatchCardDestinations({{b.id, dest2}});

    // The bottom bar: each card with the folder it goes to.
    auto* barDestination = window.findChild<QLabel*>(QStringLiteral("pathDestination"));
    ASSERT_NE(barDestination, nullptr);
    ASSERT_TRUE(waitUntil([&] { return barDestination->isVisible(); }));
    EXPECT_EQ(barDestination->text(), QStringLiteral("dest1 (A_CARD1) · dest2 (B_CARD2)"));

    // The preview: each card's tree starts at its own destination, and
    // draws the folders its files fill once they are listed.
    auto* preview = window.findChild<UnifiedOutputPreview*>();
    ASSERT_NE(preview, nullptr);
    // Polled until both cards have a row and each row's tree holds at least one folder taken from
    // the card itself. The preview is looked up and checked for null on every poll, as it may not
    // exist yet.
    auto placed = [&] {
        if (!preview->batchPreview() || preview->batchPreview()->rows().size() != 2) return false;
        for (const CardAccordionRow* row : preview->batchPreview()->rows()) {
            bool ownFolders = false;
            for (const auto& line : row->card().rows)
                ownFolders = ownFolders || line.kind == DestinationPickerLogic::TreeRow::Kind::cardOwnFolder;
            if (!ownFolders) return false;
        }
        return true;
    };
    ASSERT_TRUE(waitUntil(placed, 30000));
    EXPECT_TRUE(preview->readingNote()->isHidden());
    const QList<CardAccordionRow*> rows = preview->batchPreview()->rows();
    // "Pilot" appears twice: once joined to the card's name in "A_CARD1_Pilot", and once as the
    // folder that the "{project}" template yields.
    EXPECT_EQ(rows.at(0)->header()->toolTip(), dest1 + QStringLiteral("/A_CARD1_Pilot/Pilot/"));
    EXPECT_EQ(rows.at(1)->header()->toolTip(), dest2 + QStringLiteral("/B_CARD2_Pilot/Pilot/"));
    EXPECT_EQ(rows.at(1)->card().rows.first().label, dest2);
    QStringList bFolders;
    for (const auto& row : rows.at(1)->card().rows) bFolders << row.label;
    // The tree is a flat list running from the destination down to the deepest folder. The clip
    // itself has no row.
    EXPECT_EQ(bFolders, (QStringList{dest2, "B_CARD2_Pilot", "Pilot", "PRIVATE", "M4ROOT", "CLIP"}));

    // The sheet: both destinations, each card's target, the template by its
    // name and the project.
    ASSERT_TRUE(startAndWaitForPlaceAnswer(window));
    auto* sheet = window.findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    ASSERT_NE(sheet, nullptr);
    QList<QLabel*> paths = sheet->findChildren<QLabel*>(QStringLiteral("destinationPath"));
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths.at(0)->toolTip(), dest1);
    EXPECT_EQ(paths.at(1)->toolTip(), dest2);
    const QList<QLabel*> targets = sheet->findChildren<QLabel*>(QStringLiteral("cardTarget"));
    ASSERT_EQ(targets.size(), 2);
    // The sheet places the files again, on the destinations as they stand now.
    EXPECT_TRUE(waitUntil(
        [&] {
            // The labels are looked up again on every poll, so ones created after the wait began
            // are seen too.
            return texts(sheet->findChildren<QLabel*>(QStringLiteral("cardFolders"))) ==
                   QStringList{"DCIM: 1 file", "PRIVATE: 1 file"};
        },
        30000));
    // Only the end is compared, which leaves the text in front of the path free.
    EXPECT_TRUE(targets.at(0)->text().endsWith(dest1 + QStringLiteral("/A_CARD1_Pilot/Pilot/"))) << targets.at(0)->text().toStdString();
    EXPECT_TRUE(targets.at(1)->text().endsWith(dest2 + QStringLiteral("/B_CARD2_Pilot/Pilot/"))) << targets.at(1)->text().toStdString();
    // Repeats the awaited condition so that a failure prints both lists, which the wait alone
    // would not.
    EXPECT_EQ(texts(sheet->findChildren<QLabel*>(QStringLiteral("cardFolders"))),
              (QStringList{"DCIM: 1 file", "PRIVATE: 1 file"}));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("templateLabel"))->text(), QStringLiteral("Shoot folders"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("projectNameLine"))->text(), QStringLiteral("Project: Pilot"));

    // The copy: B_CARD2's files where every surface said.
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);
    // The start has to be seen first: before the copy begins isCopying() is also false, and the
    // next wait would pass at once.
    ASSERT_TRUE(waitUntil([&] { return window.state().isCopying(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return !window.state().isCopying(); }, 60000));
    const QStringList inDest1 = filesUnder(dest1);
    const QStringList inDest2 = filesUnder(dest2);
    // Tests for the one path instead of the whole list, so other files in the destination do not
    // matter.
    EXPECT_TRUE(inDest1.contains("A_CARD1_Pilot/Pilot/DCIM/100CANON/IMG_0001.JPG")) << inDest1.join(", ").toStdString();
    EXPECT_TRUE(inDest2.contains("B_CARD2_Pilot/Pilot/PRIVATE/M4ROOT/CLIP/C0001.MP4")) << inDest2.join(", ").toStdString();
    // The filter matches part of a path, so the clip is caught in whichever folder of dest1 it
    // might lie.
    EXPECT_TRUE(inDest1.filter("C0001.MP4").isEmpty());
    // Undoes the switch to English, which the expected texts above depend on, for tests that run
    // later in the same process.
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
