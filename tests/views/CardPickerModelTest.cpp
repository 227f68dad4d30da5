/*
 * Checks the rules behind the card picker on hand-built VolumeInfo values, with no widget, scanner
 * or mount involved. The first test passes one list of three cards and several selections to the
 * summary and to the filter that yields the selected volumes. The second checks which kinds of
 * volume may be ejected, and which state the media section takes from its statistics and a
 * scanning flag.
 */
#include "views/cardpicker/CardPickerModel.h"

#include <gtest/gtest.h>

namespace {

// Each call draws a new random id, so a card that a selection must name has to be kept in a
// variable.
VolumeInfo card(const char* name, qint64 total, qint64 free, bool removable = true, bool local = true,
                bool internal = false) {
    return VolumeInfo(QUuid::createUuid(), QStringLiteral("/media/u/") + QString::fromUtf8(name), QString::fromUtf8(name),
                      total, free, removable, local, internal, std::nullopt, std::nullopt);
}

TEST(CardPickerModel, SummaryCountsOnlyListedSelectedCards) {
    const VolumeInfo a = card("A001", 64'000'000'000, 14'000'000'000);
    const VolumeInfo b = card("B001", 128'000'000'000, 128'000'000'000);
    const VolumeInfo c = card("C001", 0, 0);
    const QList<VolumeInfo> listed{a, b, c};
    const QUuid gone = QUuid::createUuid();

    const struct {
        const char* name;
        CardIdSet selection;
        CardPickerModel::Summary summary;
        bool shown;
    } cases[] = {
        {"one card: no summary", {a.id}, {1, 64'000'000'000, 50'000'000'000}, false},
        {"two cards", {a.id, b.id}, {2, 192'000'000'000, 50'000'000'000}, true},
        {"all three", {a.id, b.id, c.id}, {3, 192'000'000'000, 50'000'000'000}, true},
        // A card that left the list still counts toward showing the block but
        // adds nothing to the sums.
        {"one listed, one gone", {b.id, gone}, {1, 128'000'000'000, 0}, true},
        {"only gone", {gone}, {0, 0, 0}, false},
    };
    for (const auto& t : cases) {
        // Used space is total minus free, summed over the listed cards: A001 gives 64 - 14 = 50 GB
        // and B001 128 - 128 = 0, hence 50 of 192 GB.
        EXPECT_EQ(CardPickerModel::summary(listed, t.selection), t.summary) << t.name;
        // This takes the ids alone, so B001 plus a missing card counts as two.
        EXPECT_EQ(CardPickerModel::showsSummary(t.selection), t.shown) << t.name;
    }
    // Detail blocks follow the list order, never the order of picking.
    const auto selected = CardPickerModel::selectedBatchVolumes(listed, {c.id, a.id, gone});
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected.at(0).name, QStringLiteral("A001"));
    EXPECT_EQ(selected.at(1).name, QStringLiteral("C001"));
}

TEST(CardPickerModel, EjectableKindsAndMediaState) {
    EXPECT_TRUE(CardPickerModel::isEjectable(card("SD", 1, 0, true, true, true)));
    EXPECT_TRUE(CardPickerModel::isEjectable(card("USB", 1, 0, false, true, false)));
    EXPECT_FALSE(CardPickerModel::isEjectable(card("Data", 1, 0, false, true, true)));
    EXPECT_FALSE(CardPickerModel::isEjectable(card("Share", 1, 0, false, false, false)));

    using S = MediaStatsModel::SectionState;
    VolumeMediaInfo otherOnly;
    otherOnly.otherCount = 2;  // other files make the statistics non-empty
    EXPECT_EQ(CardPickerModel::mediaSectionState(otherOnly, false), S::Results);
    EXPECT_EQ(CardPickerModel::mediaSectionState(VolumeMediaInfo{}, false), S::NoMedia);
    EXPECT_EQ(CardPickerModel::mediaSectionState(VolumeMediaInfo{}, true), S::Scanning);
    // With no statistics yet, the flag alone decides between Scanning and Nothing.
    EXPECT_EQ(CardPickerModel::mediaSectionState(std::nullopt, true), S::Scanning);
    EXPECT_EQ(CardPickerModel::mediaSectionState(std::nullopt, false), S::Nothing);
}

}  // namespace
