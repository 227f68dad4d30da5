/*
 * Checks the pure functions behind the destination picker's preview: the example lines of the
 * template menu, the prefix and suffix sample, and the accordion of cards with their output paths.
 * Expected texts are written out in English, so the fixture sets that language before each test.
 * The accordion tests pass in a fixed time, while the template examples show the current date and
 * are compared with a date computed at run time. Small helpers build volumes and look up
 * templates, and the tests compare returned values without creating a widget.
 */
#include "views/destpicker/OutputPreviewLogic.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace OutputPreviewLogic;
using DestinationPickerLogic::PickerSettings;
using DestinationPickerLogic::TreeRow;

namespace {

// Decodes as UTF-8 because expected texts hold characters such as "—" and "…", which a Latin-1
// reading would garble.
QString u8(const char* text) { return QString::fromUtf8(text); }

// The uuid must be a well-formed braced string: QUuid turns anything else into the null id, and
// two such cards would then share one identifier.
VolumeInfo card(const char* uuid, const char* name) {
    return VolumeInfo(QUuid(u8(uuid)), u8("/media/u/") + u8(name), u8(name), 64'000'000'000, 1'000'000'000, true,
                      true, false, std::nullopt, std::nullopt);
}

// Dereferences the lookup unchecked, so the key must be that of an existing template.
FolderStructureTemplate builtIn(const char* key) { return *FolderStructureTemplate::find(u8(key)); }

const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 0));

class OutputPreviewLogicTest : public ::testing::Test {
protected:
    // The current language is global state, so a language left by another test would break the
    // literal comparisons.
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    TempHome home;
};

TEST_F(OutputPreviewLogicTest, TemplateExampleLines) {
    const QString today = QDate::currentDate().toString(u8("yyyy-MM-dd"));
    struct Case {
        const char* key;
        const char* customPattern;
        QString expected;
    };
    // A custom pattern of blanks counts as empty and gives the prompt, not an example. "flat" and
    // "project-date" are given "{camera}" to show that the field has no effect on them.
    const QList<Case> cases{
        {"flat", "{camera}", u8("Flat, no subfolders")},
        {"custom", "", u8("Enter custom template…")},
        {"custom", " \t ", u8("Enter custom template…")},
        // The custom item follows the field, trimmed; others their own pattern.
        {"custom", " {camera} ", u8("e.g. A-CAM/files…")},
        {"project-date", "{camera}", u8("e.g. ProjectA/") + today + u8("/files…")},
        {"camera", "", u8("e.g. A-CAM/files…")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(templateExampleLine(builtIn(c.key), u8(c.customPattern)), c.expected) << c.key;

    // The menu never writes capitals, whatever the template does.
    EXPECT_EQ(templateExampleLine(builtIn("lto-camera-date"), QString()),
              u8("e.g. A-CAM/") + QDate::currentDate().toString(u8("yyyyMMdd")) + u8("/files…"));
}

TEST_F(OutputPreviewLogicTest, MenuListsEveryTemplateWithADescriptionLine) {
    const QList<TemplateMenuItem> items = templateMenuItems(u8("{camera}"));
    const QList<FolderStructureTemplate> all = FolderStructureTemplate::allPresets();
    ASSERT_EQ(items.size(), all.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Items keep the order of allPresets(), so position i must be the same template in both
        // lists.
        EXPECT_EQ(items.at(i).key, all.at(i).key);
        EXPECT_TRUE(items.at(i).descriptionLine.startsWith(u8("— ")));
    }

    // A user template without a description still gets its "— ".
    FolderStructureTemplate mine{u8("user_1"), u8("Mine"), QString(), u8("{camera}")};
    mine.userDefined = true;
    FolderStructureTemplate::saveUserTemplates({mine});
    // last() relies on the saved user template being listed after the built-in ones.
    EXPECT_EQ(templateMenuItems(QString()).last().descriptionLine, u8("— "));
    EXPECT_EQ(templateMenuItems(QString()).last().key, u8("user_1"));
}

TEST_F(OutputPreviewLogicTest, AffixSampleAroundTheFixedCameraName) {
    struct Case {
        const char* prefix;
        const char* suffix;
        const char* separator;
        std::optional<QString> expected;
    };
    // The separator appears only between parts that are present: "X" with no suffix gives
    // "X_A-CAM", without a trailing "_". Both parts are trimmed first, and when both are blank
    // there is no sample at all, whatever the separator.
    const QList<Case> cases{
        {"X", "", "_", u8("X_A-CAM")},
        {"", "Final", "-", u8("A-CAM-Final")},
        {"X", "Y", "", u8("XA-CAMY")},
        {" X ", "\tY", "_", u8("X_A-CAM_Y")},
        {"   ", "", "_", std::nullopt},
        {"", "", "-", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(affixSample(u8(c.prefix), u8(c.suffix), u8(c.separator)), c.expected) << c.prefix << c.suffix;

    const QList<SeparatorOption> separators = separatorOptions();
    // Stops the test here on a wrong size, since the at() calls below need three entries.
    ASSERT_EQ(separators.size(), 3);
    EXPECT_EQ(separators.at(0).value, QString());
    EXPECT_EQ(separators.at(1).value, u8("_"));
    EXPECT_EQ(separators.at(2).value, u8("-"));
    EXPECT_EQ(separators.at(2).label, u8("- Hyphen"));
}

TEST_F(OutputPreviewLogicTest, AccordionCardsInIdentifierOrderWithTheirOutputPaths) {
    // B001 has the lower identifier (…0b before …0c), while A001 comes first both by name and in
    // the lists passed in. Only sorting by identifier can therefore put B001 first.
    const VolumeInfo b = card("{00000000-0000-0000-0000-00000000000b}", "B001");
    const VolumeInfo a = card("{00000000-0000-0000-0000-00000000000c}", "A001");
    // Sorts last but is not listed: no row, and the last shown card keeps
    // its divider.
    const QUuid gone(u8("{00000000-0000-0000-0000-00000000000f}"));
    PickerSettings settings;
    settings.folderStructureKey = u8("project-date");
    const QHash<QUuid, QString> remarks{{a.id, u8("  wide\t")}, {b.id, u8("   ")}};

    const QList<AccordionCard> cards = accordionCards({a.id, b.id, gone}, remarks, {a, b}, u8("/srv/footage"),
                                                      settings, u8("  "), {b.id}, kNow);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards.at(0).name, u8("B001"));  // its identifier sorts first
    EXPECT_EQ(cards.at(1).name, u8("A001"));
    EXPECT_TRUE(cards.at(0).expanded);
    EXPECT_FALSE(cards.at(1).expanded);
    EXPECT_TRUE(cards.at(0).dividerAfter);
    EXPECT_TRUE(cards.at(1).dividerAfter);
    EXPECT_FALSE(cards.at(0).remark);  // blanks only count as no remark
    EXPECT_EQ(cards.at(1).remark, u8("wide"));
    // With a blank project the copy names {project} after the bare card
    // name, remark or not, and so does the preview.
    EXPECT_EQ(cards.at(0).outputPath, u8("B001/B001/2026-03-04"));
    // Card folder, then the project level filled with the card name, then the date from kNow; the
    // remark "wide" appears in none of them.
    EXPECT_EQ(cards.at(1).outputPath, u8("A001/A001/2026-03-04"));
    // Every card starts at the default destination.
    EXPECT_EQ(cards.at(1).rows.first().label, u8("/srv/footage"));

    // Flat: the folder name alone, no lone "/".
    const QList<AccordionCard> flat =
        accordionCards({a.id, b.id}, remarks, {a, b}, u8("/srv"), PickerSettings{}, QString(), {}, kNow);
    EXPECT_EQ(flat.at(1).outputPath, u8("A001"));
    // Both identifiers have a volume here, so A001 really is the last one and gets no divider,
    // unlike above, where the unlisted identifier followed it.
    EXPECT_FALSE(flat.at(1).dividerAfter);
    EXPECT_EQ(accordionPathText(flat.at(1).outputPath), u8("…/A001/"));
}

TEST_F(OutputPreviewLogicTest, OutputPathJoinsOnlyCardAndTemplateFolders) {
    const QList<TreeRow> rows{
        {TreeRow::Kind::destinationRoot, {}, u8("/srv"), std::nullopt, false, 0},
        {TreeRow::Kind::cardFolder, {}, u8("A001"), std::nullopt, false, 1},
        {TreeRow::Kind::templateFolder, {}, u8("P"), std::nullopt, false, 2},
        {TreeRow::Kind::photos, {}, u8("Photos"), std::nullopt, false, 3},
        {TreeRow::Kind::videos, {}, u8("Videos"), std::nullopt, true, 3},
    };
    // Of the five rows, the root "/srv" and the Photos and Videos rows drop out, leaving "A001"
    // and "P".
    EXPECT_EQ(cardOutputPath(rows), u8("A001/P"));
    EXPECT_EQ(accordionTooltip(u8("/srv/footage"), u8("A001/P")), u8("/srv/footage/A001/P/"));
    // A destination of "/" already ends in a slash, so joining must not produce "//A001/".
    EXPECT_EQ(accordionTooltip(u8("/"), u8("A001")), u8("/A001/"));
    EXPECT_EQ(accordionTooltip(u8("/No destination selected"), u8("A001")), u8("/No destination selected/A001/"));
}

}  // namespace
