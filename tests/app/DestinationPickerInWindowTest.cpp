#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "l10n/L10n.h"
#include "model/DestinationPreset.h"
#include "views/destpicker/AdvancedOptionsSection.h"
#include "views/destpicker/BatchAccordionPreview.h"
#include "views/destpicker/CardAccordionRow.h"
#include "views/destpicker/CompactPresetsSection.h"
#include "views/destpicker/CopyActionBar.h"
#include "views/destpicker/DestinationPickerView.h"
#include "views/destpicker/FolderStructureSection.h"
#include "views/destpicker/PresetChip.h"
#include "views/destpicker/RootDirectorySection.h"
#include "views/destpicker/TreeRowView.h"
#include "views/destpicker/UnifiedOutputPreview.h"
#include "views/shared/ClickableRow.h"

#include "support/EventLoop.h"
#include "support/ScriptedFolderChooser.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"
#include "support/WrittenFile.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Row = DestinationPickerLogic::TreeRow;

// Every file below `root`, as paths relative to it.
QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The folder a card's files go into, as its unfolded preview tree names it:
// the destination line, the card folder and the template's folders.
QString previewedFolder(const QList<Row>& rows) {
    QStringList parts;
    for (const Row& row : rows)
        if (row.kind == Row::Kind::destinationRoot || row.kind == Row::Kind::cardFolder ||
            row.kind == Row::Kind::templateFolder)
            parts << row.label;
    return parts.join(QLatin1Char('/'));
}

// The main road of the middle pane: two cards selected, the destination
// chosen in its panel, a template and a project name set, the preview read,
// the start button, the confirmation and a real copy that lands every file
// in the folder the preview named.
TEST(DestinationPickerInWindow, PreviewNamesTheFoldersTheCopyWrites) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir cards;
    QTemporaryDir destination;
    writeFile(cards.filePath("A001/DCIM/100CANON/IMG_0001.JPG"), QByteArray(30'000, 'a'));
    writeFile(cards.filePath("B002/PRIVATE/M4ROOT/CLIP/C0001.MP4"), QByteArray(50'000, 'c'));
    const VolumeInfo a(cards.filePath("A001"), QStringLiteral("A001"), 1'000'000, 500'000, true, true, false,
                       QStringLiteral("exfat"), std::nullopt);
    const VolumeInfo b(cards.filePath("B002"), QStringLiteral("B002"), 1'000'000, 500'000, true, true, false,
                       QStringLiteral("exfat"), std::nullopt);
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({a, b});
    ScriptedFolderChooser chooser;
    ContentView window(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
    window.resize(1200, 900);
    window.show();
    auto* pane = window.findChild<DestinationPickerView*>(QStringLiteral("destinationPickerView"));
    ASSERT_NE(pane, nullptr);

    // Two cards, as the card list selects them; one has a remark.
    window.state().setBatchSelectedVolumes({a.id, b.id});
    window.state().setBatchCardNames({{a.id, QStringLiteral("Crew")}});

    // Not ready yet: no start button, only the hint naming the destination.
    auto* startButton = pane->findChild<CopyStartButton*>();
    ASSERT_NE(startButton, nullptr);
    EXPECT_FALSE(startButton->isVisible());

    // The destination, through its panel; it also becomes a quick target.
    QTest::mouseClick(pane->findChild<RootDirectoryCard*>(QStringLiteral("rootDirectoryButton")), Qt::LeftButton);
    ASSERT_TRUE(chooser.answer(destination.path()));
    ASSERT_TRUE(waitUntil([&] { return window.state().destinationURL() == destination.path(); }));
    auto* presets = pane->findChild<CompactPresetsSection*>(QStringLiteral("compactPresetsSection"));
    ASSERT_TRUE(waitUntil([&] { return presets->chips().size() == 1; }));
    EXPECT_TRUE(presets->chips()[0]->isActive());

    // A template with project, date and camera levels, and the project name.
    auto* advanced = pane->findChild<AdvancedOptionsSection*>();
    ASSERT_NE(advanced, nullptr);
    QComboBox* templates = advanced->folderStructure()->templateMenu();
    const int projectDate = templates->findData(QStringLiteral("project-date-camera"));
    ASSERT_GE(projectDate, 0);
    emit templates->activated(projectDate);
    auto* project = pane->findChild<QLineEdit*>(QStringLiteral("projectNameField"));
    QTest::keyClicks(project, QStringLiteral("Pilot"));
    EXPECT_EQ(window.state().folderNameOverride(), QStringLiteral("Pilot"));

    // The preview lists both cards; unfolded, each names its folders.
    auto* preview = pane->findChild<UnifiedOutputPreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->batchPreview(), nullptr);
    ASSERT_EQ(preview->batchPreview()->rows().size(), 2);
    // Each click folds out one card; the list is rebuilt after it.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(preview->batchPreview()->rows()[i]->header(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return preview->batchPreview()->rows()[i]->tree() != nullptr; }, 30000));
    }
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QHash<QString, QString> folders;
    for (CardAccordionRow* row : preview->batchPreview()->rows()) {
        ASSERT_NE(row->tree(), nullptr) << row->card().name.toStdString();
        folders.insert(row->card().name, previewedFolder(row->tree()->shownRows()));
    }
    // The card-name rule puts the project after the card's name; the camera
    // level carries the card's remark.
    EXPECT_EQ(folders.value("A001").toStdString(),
              (destination.path() + "/A001_Pilot/Pilot/" + date + "/A001_Crew").toStdString());
    EXPECT_EQ(folders.value("B002").toStdString(),
              (destination.path() + "/B002_Pilot/Pilot/" + date + "/B002").toStdString());

    // Ready: the start button opens the confirmation, which starts the copy.
    ASSERT_TRUE(waitUntil([&] { return startButton->isVisible(); }, 30000));
    QTest::mouseClick(startButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.state().showPreCopyConfirm(); }, 30000));
    auto* sheet = window.findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.state().isCopying(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return !window.state().isCopying(); }, 60000));
    ASSERT_FALSE(window.state().copyErrorMessage().has_value()) << window.state().copyErrorMessage()->toStdString();

    // Each card's file is in the previewed folder and nowhere else.
    const struct {
        const char* card;
        const char* file;
    } expected[] = {{"A001", "IMG_0001.JPG"}, {"B002", "C0001.MP4"}};
    const QStringList all = filesUnder(destination.path());
    for (const auto& e : expected) {
        const QString folder = folders.value(QLatin1String(e.card));
        const QStringList inFolder = filesUnder(folder).filter(QRegularExpression(
            QStringLiteral("(^|/)") + QRegularExpression::escape(QLatin1String(e.file)) + QLatin1Char('$')));
        EXPECT_EQ(inFolder.size(), 1) << e.card << " in " << folder.toStdString() << ": "
                                      << all.join(", ").toStdString();
        EXPECT_EQ(all.filter(QLatin1String(e.file)).size(), 1) << all.join(", ").toStdString();
    }
    L10n::setCurrent(AppLanguage::system);
}

// Mend: a share's quick-target chip kept the language the window opened in
// when the language was switched (the pane read the window again only when
// its cards or folders changed). Switched both ways, the chip and the row's
// title follow at once.
TEST(DestinationPickerInWindow, AShareChipFollowsALanguageSwitch) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    const QString share = QStringLiteral("/run/user/1000/gvfs/smb-share:server=127.0.0.1,share=footage,user=smbtest");
    DestinationPreset::saveAll({DestinationPreset(QStringLiteral("DAY04"), share + QStringLiteral("/DAY04"))});
    ContentView window(std::make_unique<IdleEngine>(), std::make_unique<FixedVolumeSource>(), nullptr);
    window.resize(1200, 900);
    window.show();
    auto* presets = window.findChild<CompactPresetsSection*>(QStringLiteral("compactPresetsSection"));
    ASSERT_NE(presets, nullptr);
    auto* title = presets->findChild<QLabel*>(QStringLiteral("quickTargetTitle"));
    ASSERT_NE(title, nullptr);
    const auto chipName = [&] { return presets->chips().size() == 1 ? presets->chips()[0]->accessibleName() : QString(); };
    ASSERT_EQ(chipName(), QStringLiteral("footage/DAY04 on 127.0.0.1"));

    const struct {
        AppLanguage language;
        const char* chip;
    } switches[] = {
        {AppLanguage::chinese, "127.0.0.1 上的 footage/DAY04"},
        {AppLanguage::english, "footage/DAY04 on 127.0.0.1"},
    };
    for (const auto& to : switches) {
        SCOPED_TRACE(to.chip);
        L10n::setCurrent(to.language);
        EXPECT_TRUE(waitUntil([&] { return chipName() == QString::fromUtf8(to.chip); }, 5000)) << chipName().toStdString();
        EXPECT_EQ(title->text(), L10n::volPickerQuickTarget());
    }
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
