/*
 * Pins the decisions behind the volume picker through plain function calls, with no widgets and no
 * scanner. Records made by a small helper go in together with sets of ticked ids, per-card folders
 * and a root folder; colours, widths, menus, preview lines and new states come out. Ticks and
 * folders are keyed by volume id, so many cases mix in an id that is not listed to show whether it
 * is kept, counted or ignored. Tests that compare visible text set the language to English first.
 */
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/volumepicker/VolumePickerLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Logic = VolumePickerLogic;
using namespace Palette;

namespace {

// Builds a record mounted under /media/u/ and removable unless told otherwise. The id is not a
// parameter: tests read it from the record, and a copy of the record keeps it.
VolumeInfo volume(const QString& name, qint64 total, qint64 free, bool removable = true) {
    return VolumeInfo(QStringLiteral("/media/u/") + name, name, total, free, removable, true, false, std::nullopt,
                      std::nullopt);
}

TEST(VolumePickerLogic, CapacityColoursUseStrictBoundsWithTheirOwnLowestBand) {
    struct Case {
        double fraction;
        QColor mini;
        QColor detail;
    };
    // A bound belongs to the band below it: 0.9 is still orange and 0.9000001 is red, while 0.7
    // already falls in the lowest band. Only that band differs between the two bars, green in the
    // mini bar and blue in the detail bar.
    const Case cases[] = {
        {0.95, red(), red()},     {0.9000001, red(), red()}, {0.9, orange(), orange()}, {0.8, orange(), orange()},
        {0.7000001, orange(), orange()}, {0.7, green(), blue()},  {0.05, green(), blue()},   {0.0, green(), blue()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Logic::miniBarColor(c.fraction), c.mini) << c.fraction;
        EXPECT_EQ(Logic::detailBarColor(c.fraction), c.detail) << c.fraction;
    }
}

TEST(VolumePickerLogic, MiniBarFillIsToScaleButNeverNarrowerThanItsHeightNorWiderThanTheTrack) {
    struct Case {
        double fraction;
        double width;
    };
    // The track is 52 wide and 4 high. 0.95 gives 52 × 0.95 = 49.4, but 0.05 would give 2.6 and is
    // raised to 4, and 1.5 would give 78 and is cut to 52. A negative fraction and NaN also end at
    // 4; NaN needs its own case because comparisons with it are false.
    const Case cases[] = {{0.95, 49.4}, {0.8, 41.6}, {0.9, 46.8}, {0.05, 4.0}, {0.0, 4.0},
                          {1.5, 52.0},  {-0.2, 4.0}, {std::numeric_limits<double>::quiet_NaN(), 4.0}};
    for (const Case& c : cases) EXPECT_NEAR(Logic::miniBarFillWidth(c.fraction, 52, 4), c.width, 1e-9) << c.fraction;
    // A volume of total size 0 reports a fraction of 0: the dot.
    EXPECT_EQ(volume(QStringLiteral("EMPTY"), 0, 0).usedFraction(), 0.0);
}

TEST(VolumePickerLogic, SelectAllAddsEveryListedMemoryCardAndNeverRemoves) {
    const VolumeInfo a = volume(QStringLiteral("A001"), 100, 50);
    const VolumeInfo b = volume(QStringLiteral("B001"), 100, 50);
    const VolumeInfo disk = volume(QStringLiteral("Disk"), 100, 50, false);
    const QUuid gone = QUuid::createUuid();
    // The disk is made with removable set to false, so it is left out although it is listed.
    EXPECT_EQ(Logic::selectAllRemovable({a, b, disk}, {}), (QSet<QUuid>{a.id, b.id}));
    // Ids already ticked stay, listed or not, removable or not.
    EXPECT_EQ(Logic::selectAllRemovable({a, b, disk}, {gone, disk.id}), (QSet<QUuid>{a.id, b.id, gone, disk.id}));
    EXPECT_TRUE(Logic::selectAllRemovable({disk}, {}).isEmpty());
}

TEST(VolumePickerLogic, SummaryCountsAndSumsOnlyTheTickedCardsStillListed) {
    const VolumeInfo a = volume(QStringLiteral("A001"), 64'000'000'000, 54'000'000'000);
    const VolumeInfo b = volume(QStringLiteral("B001"), 64'000'000'000, 44'000'000'000);
    const VolumeInfo c = volume(QStringLiteral("C001"), 32'000'000'000, 1'000'000'000);
    const QUuid gone = QUuid::createUuid();
    // The total is 64 + 64 = 128 billion bytes. The used part is total minus free for each card,
    // 10 + 20 = 30 billion. The unticked third card and the id that is not listed add nothing.
    EXPECT_EQ(Logic::batchSummary({a, b, c}, {a.id, b.id, gone}),
              (Logic::BatchSummary{2, 128'000'000'000, 30'000'000'000}));
    EXPECT_EQ(Logic::batchSummary({a, b, c}, {gone}), (Logic::BatchSummary{0, 0, 0}));
    // Listed in the scanner's order, whatever order the ticks came in.
    const QList<VolumeInfo> listed = Logic::selectedListed({a, b, c}, {c.id, a.id});
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).id, a.id);
    EXPECT_EQ(listed.at(1).id, c.id);
}

TEST(VolumePickerLogic, DetailShowsTheListedRecordOfTheChosenCardElseTheCopyTaken) {
    VolumeInfo chosen = volume(QStringLiteral("A001"), 100, 50);
    // The copy keeps the id of the chosen card, and that is what links the two records. Only the
    // camera position differs, which shows whether the listed record or the older copy came back.
    VolumeInfo rescanned = chosen;
    rescanned.cameraPosition = CameraPosition(QStringLiteral("a"), QStringLiteral("A Cam"), QStringLiteral("tag"), {});
    EXPECT_EQ(Logic::currentRecord({rescanned}, chosen)->cameraPosition, rescanned.cameraPosition);
    EXPECT_FALSE(Logic::currentRecord({}, chosen)->cameraPosition.has_value());
    EXPECT_FALSE(Logic::currentRecord({rescanned}, std::nullopt).has_value());
}

TEST(VolumePickerLogic, TabActiveRuleFollowsTheMode) {
    const DestinationPreset shoot(QStringLiteral("Shoot"), QStringLiteral("/srv/Shoot"));
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QHash<QUuid, QString> own{{a, QStringLiteral("/srv/Shoot")}};
    const std::optional<QString> root = QStringLiteral("/srv/Shoot");
    struct Case {
        bool batch;
        QSet<QUuid> ticked;
        QHash<QUuid, QString> destinations;
        std::optional<QString> root;
        bool active;
    };
    // Outside a batch only the root is compared with the preset's path, and ticks and card folders
    // are ignored. In a batch only the folders of ticked cards count, and one match is enough: in
    // the last case b has no folder, yet a makes the tab active.
    const Case cases[] = {
        {false, {}, {}, root, true},
        {false, {}, {}, QStringLiteral("/srv/shoot"), false},  // letter case counts
        {false, {a}, own, std::nullopt, false},
        {true, {}, {}, root, false},             // batch without ticks: the root does not count
        {true, {a}, own, std::nullopt, true},
        {true, {b}, own, root, false},           // an unticked card's folder does not count
        {true, {a, b}, own, std::nullopt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logic::isTabActive(shoot, c.batch, c.ticked, c.destinations, c.root), c.active)
            << c.batch << " " << c.ticked.size();
}

TEST(VolumePickerLogic, TabClickAssignsTheTickedCardsInABatchElseSetsTheRoot) {
    const DestinationPreset shoot(QStringLiteral("Shoot"), QStringLiteral("/srv/Shoot"));
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    // The starting state holds a folder for a card that is not ticked, so a click that replaced
    // the whole map instead of adding to it would show up.
    const Logic::TabClickResult start{QStringLiteral("/old"), {{other, QStringLiteral("/x")}}};

    const Logic::TabClickResult batch = Logic::applyTabClick(shoot, true, {a, b}, start);
    EXPECT_EQ(batch.destinationURL, QStringLiteral("/old"));
    EXPECT_EQ(batch.cardDestinations, (QHash<QUuid, QString>{{a, shoot.path}, {b, shoot.path}, {other, QStringLiteral("/x")}}));

    // A batch without ticks has no card to assign, so the click sets the root as in single mode.
    // The next check shows the reverse: outside a batch a tick does not turn the click into an
    // assignment.
    EXPECT_EQ(Logic::applyTabClick(shoot, true, {}, start), (Logic::TabClickResult{shoot.path, start.cardDestinations}));
    EXPECT_EQ(Logic::applyTabClick(shoot, false, {a}, start), (Logic::TabClickResult{shoot.path, start.cardDestinations}));
}

TEST(VolumePickerLogic, TabColumnsAreAtLeast85PointsWide) {
    // n columns need 85n + 4(n − 1) points. Two need 174, so 173 still gives one. At 400, four fit
    // in 352 and five would need 441. A width of 0 still gives one column, so a layout can divide
    // by the count.
    EXPECT_EQ(Logic::adaptiveColumnCount(0, 85, 4), 1);
    EXPECT_EQ(Logic::adaptiveColumnCount(173, 85, 4), 1);
    EXPECT_EQ(Logic::adaptiveColumnCount(174, 85, 4), 2);
    EXPECT_EQ(Logic::adaptiveColumnCount(400, 85, 4), 4);
}

TEST(VolumePickerLogic, DestinationMenusListPresetsWithTheAssignedFolderChecked) {
    using Kind = Logic::DestinationMenuItem::Kind;
    const DestinationPreset one(QStringLiteral("One"), QStringLiteral("/srv/A"));
    const DestinationPreset twin(QStringLiteral("Twin"), QStringLiteral("/srv/A"));
    const DestinationPreset other(QStringLiteral("Other"), QStringLiteral("/srv/B"));

    // Empty list: the divider and the folder item, plus Clear Target once assigned.
    EXPECT_EQ(Logic::rowDestinationMenu({}, std::nullopt),
              (QList<Logic::DestinationMenuItem>{{Kind::divider, {}, {}, false}, {Kind::selectFolder, {}, {}, false}}));
    const QList<Logic::DestinationMenuItem> assigned =
        Logic::rowDestinationMenu({one, twin, other}, QStringLiteral("/srv/A"));
    // Six entries: three presets, the divider, the item for another folder and the one that clears
    // the target. The folder item is selectOtherFolder here but selectFolder in the empty menu
    // above.
    ASSERT_EQ(assigned.size(), 6);
    EXPECT_TRUE(assigned.at(0).checked);
    EXPECT_TRUE(assigned.at(1).checked);  // two presets of one path: both marked
    EXPECT_FALSE(assigned.at(2).checked);
    EXPECT_EQ(assigned.at(4).kind, Kind::selectOtherFolder);
    EXPECT_EQ(assigned.at(5).kind, Kind::clearTarget);
    // A folder matching no preset marks none.
    for (const auto& item : Logic::rowDestinationMenu({one, other}, QStringLiteral("/elsewhere")))
        EXPECT_FALSE(item.checked);

    // The context sub-menu: no divider without presets.
    EXPECT_EQ(Logic::contextDestinationMenu({}, std::nullopt),
              (QList<Logic::DestinationMenuItem>{{Kind::clearAssignment, {}, {}, false}}));
    // Three entries: the preset, the divider that comes with it, and the one that clears the
    // assignment.
    EXPECT_EQ(Logic::contextDestinationMenu({other}, std::nullopt).size(), 3);
}

TEST(VolumePickerLogic, ContextMenuHasTheDestinationSubMenuOnlyInBatchMode) {
    using E = Logic::ContextEntry;
    EXPECT_EQ(Logic::contextMenuEntries(false, false),
              (QList<E>{E::assignCamera, E::divider, E::setAsTarget, E::divider, E::showInFileManager, E::eject}));
    // With both flags set the menu gains the entry that removes the camera tag, and the
    // destination sub-menu with a divider of its own. The other entries keep their order.
    EXPECT_EQ(Logic::contextMenuEntries(true, true),
              (QList<E>{E::assignCamera, E::removeCameraTag, E::divider, E::assignCopyDestination, E::divider,
                        E::setAsTarget, E::divider, E::showInFileManager, E::eject}));
}

TEST(VolumePickerLogic, SinglePreviewNamesTheFolderAsTheCopyWould) {
    L10n::setCurrent(AppLanguage::english);
    struct Case {
        QString root;
        QString card;
        QString typed;
        QString line;
    };
    // A typed name wins over the card's name, and an empty one falls back to it. The typed name
    // ".." also falls back to the card, but a card itself called ".." leaves nothing to fall back
    // to and becomes "_". Slashes inside a name turn into underscores, so "a/../b" stays one
    // level. The root "/" must not produce a double slash.
    const Case cases[] = {
        {QStringLiteral("/Volumes/RAID/Shoot"), QStringLiteral("A001"), QString(),
         QStringLiteral("Files will copy to: /Volumes/RAID/Shoot/A001")},
        {QStringLiteral("/Volumes/RAID/Shoot"), QStringLiteral("A001"), QStringLiteral("Day1"),
         QStringLiteral("Files will copy to: /Volumes/RAID/Shoot/Day1")},
        // Blanks are a name: shown as typed.
        {QStringLiteral("/srv"), QStringLiteral("A001"), QStringLiteral("  "), QStringLiteral("Files will copy to: /srv/  ")},
        // Names that would leave the root are made one safe folder level.
        {QStringLiteral("/srv"), QStringLiteral("A001"), QStringLiteral(".."), QStringLiteral("Files will copy to: /srv/A001")},
        {QStringLiteral("/srv"), QStringLiteral("A001"), QStringLiteral("a/../b"),
         QStringLiteral("Files will copy to: /srv/a_.._b")},
        {QStringLiteral("/srv"), QStringLiteral(".."), QString(), QStringLiteral("Files will copy to: /srv/_")},
        {QStringLiteral("/"), QStringLiteral("A001"), QString(), QStringLiteral("Files will copy to: /A001")},
    };
    for (const Case& c : cases) {
        const VolumeInfo card = volume(c.card, 100, 50);
        const QList<Logic::PreviewLine> lines = Logic::previewLines(false, {}, {}, card, c.root, c.typed, {card});
        ASSERT_EQ(lines.size(), 1) << c.line.toStdString();
        EXPECT_EQ(lines.first(), (Logic::PreviewLine{Logic::PreviewLine::Kind::single, c.line}));
    }
    const VolumeInfo card = volume(QStringLiteral("A001"), 100, 50);
    // The single line needs both a card and a root; with either one missing there is no preview at
    // all.
    EXPECT_TRUE(Logic::previewLines(false, {}, {}, card, std::nullopt, {}, {card}).isEmpty());
    EXPECT_TRUE(Logic::previewLines(false, {}, {}, std::nullopt, QStringLiteral("/srv"), {}, {card}).isEmpty());
}

TEST(VolumePickerLogic, BatchPreviewListsTickedCardsInScannerOrderWithTheDefaultHint) {
    L10n::setCurrent(AppLanguage::english);
    using Kind = Logic::PreviewLine::Kind;
    const VolumeInfo a = volume(QStringLiteral("A001"), 100, 50);
    const VolumeInfo b = volume(QStringLiteral("B002"), 100, 50);
    const QUuid gone = QUuid::createUuid();
    const QHash<QUuid, QString> own{{a.id, QStringLiteral("/Volumes/B")}};
    const std::optional<QString> root = QStringLiteral("/srv");

    // The ticks are given as b, a and an id that is not listed, yet the lines run a, b and skip
    // the third. The typed name Day1 appears in none of them: an assigned card shows its own
    // folder with a closing slash.
    EXPECT_EQ(Logic::previewLines(true, {b.id, a.id, gone}, own, std::nullopt, root, QStringLiteral("Day1"), {a, b}),
              (QList<Logic::PreviewLine>{{Kind::assigned, QStringLiteral("A001 → /Volumes/B/")},
                                         {Kind::unassigned, QStringLiteral("B002 → No target assigned")},
                                         {Kind::defaultHint, QStringLiteral("Unassigned cards will use default destination")}}));
    // No root: no hint. Every card assigned: no hint either.
    EXPECT_EQ(Logic::previewLines(true, {b.id}, own, std::nullopt, std::nullopt, {}, {a, b}).size(), 1);
    EXPECT_EQ(Logic::previewLines(true, {a.id}, own, std::nullopt, root, {}, {a, b}).size(), 1);
    // Batch mode without ticks falls back to the single line when both are set.
    EXPECT_EQ(Logic::previewLines(true, {}, own, a, root, {}, {a, b}).first().kind, Kind::single);
    // In a batch one tick is enough to show the field, even for a card that is no longer listed. A
    // chosen card counts only outside a batch.
    EXPECT_TRUE(Logic::showsFolderNameField(true, {gone}, std::nullopt));
    EXPECT_FALSE(Logic::showsFolderNameField(true, {}, a));
    EXPECT_TRUE(Logic::showsFolderNameField(false, {}, a));
}

}  // namespace
