/*
 * Exercises the logic behind the destination picker without showing a window: plain values go in,
 * and names, tree rows, labels and changed lists come out. Settings travel from the store into a
 * PickerSettings, then on to the folder pattern, the preview header and the rows of the preview
 * tree, so an expectation about trimming or fallback in an early test returns in the later ones.
 * Tables of cases cover the pure functions, while the tests on stored settings, user templates and
 * presets also check what was or wasn't written. Those stores and the current language are shared
 * by the whole process, which is why the tests run on a common fixture. Card ids are random on
 * every run, so expected orders are computed rather than written down.
 */
#include "views/destpicker/DestinationPickerLogic.h"

#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "model/ConflictResolution.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace DestinationPickerLogic;

namespace {

// Decodes as UTF-8 because some expected texts hold characters outside ASCII, such as the tree
// branches and the dash in front of hints. An empty literal gives an empty but non-null QString,
// which Qt still treats as equal to QString(), so the comparisons below don't tell the two apart.
QString u8(const char* text) { return QString::fromUtf8(text); }

// The id is new on each call, so two cards with one name are still different cards. Keep the
// returned value when a test has to refer to the card again, as selections, remarks and targets
// are keyed by id.
VolumeInfo card(const char* name) {
    return VolumeInfo(QUuid::createUuid(), QStringLiteral("/media/u/") + u8(name), u8(name), 64'000'000'000,
                      1'000'000'000, true, true, false, std::nullopt, std::nullopt);
}

// Sets just the folder fields and leaves the others at the defaults of PickerSettings, without
// reading the store. Several tests lean on those defaults: the card name rule in the header
// summary, and the split into Images and Videos in the flat tree.
PickerSettings settingsWith(const char* key, const char* prefix = "", const char* suffix = "",
                            const char* separator = "_", const char* custom = "") {
    PickerSettings s;
    s.folderStructureKey = u8(key);
    s.folderPrefix = u8(prefix);
    s.folderSuffix = u8(suffix);
    s.affixSeparator = u8(separator);
    s.customPattern = u8(custom);
    return s;
}

// Flattens the tree to its texts in display order, so one comparison checks the number of rows,
// their order and their wording.
QStringList labels(const QList<TreeRow>& rows) {
    QStringList out;
    for (const TreeRow& row : rows) out << row.label;
    return out;
}

// The depth of each row in the same order as labels(), which together pin the shape of the tree.
QList<int> levels(const QList<TreeRow>& rows) {
    QList<int> out;
    for (const TreeRow& row : rows) out << row.level;
    return out;
}

// A fixed moment keeps date folders predictable: it gives 2026-03-04 or 20260304, depending on the
// template.
const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 0));

// GoogleTest builds a new fixture object for each test, so the home member is created before SetUp
// and destroyed after the test body, and is not carried over from one test to the next.
class DestinationPickerLogicTest : public ::testing::Test {
protected:
    // The language is global state, and many expectations are literal English texts such as
    // "Images" or "Prefix: P". Without this they would depend on whatever language was current
    // before.
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    TempHome home;
};

TEST_F(DestinationPickerLogicTest, SettingsDefaultWithoutWritingAndReadStoredValues) {
    SettingsStore& store = SettingsStore::standard();
    const PickerSettings defaults = PickerSettings::load(store);
    EXPECT_EQ(defaults.folderStructureKey, u8("flat"));
    EXPECT_EQ(defaults.namingRuleRaw, u8("cardName"));
    EXPECT_EQ(defaults.conflictResolutionRaw, u8("skip"));
    EXPECT_EQ(defaults.affixSeparator, u8("_"));
    EXPECT_TRUE(defaults.autoSplitMediaTypes);
    EXPECT_EQ(defaults.copyShortcutKey, u8("c"));
    EXPECT_EQ(defaults.copyShortcutModifiersRaw, 16);
    // Loading must not write its defaults back: the key is still absent after the load, so "not
    // set" stays distinguishable from "set to the default".
    EXPECT_FALSE(store.optionalString(Keys::folderStructureKey).has_value());

    // The separator is stored under a key of EngineSettings, not under the picker's own Keys, so a
    // change to it reaches beyond the picker.
    store.setString(EngineSettings::Keys::affixSeparator, QString());
    store.setBool(Keys::autoSplitMediaTypes, false);
    store.setInt(Keys::copyShortcutModifiers, 24);
    store.setString(Keys::folderPrefix, u8(" a "));
    const PickerSettings stored = PickerSettings::load(store);
    EXPECT_EQ(stored.affixSeparator, QString());  // an empty separator stays empty
    EXPECT_FALSE(stored.autoSplitMediaTypes);
    EXPECT_EQ(stored.copyShortcutModifiersRaw, 24);
    EXPECT_EQ(stored.folderPrefix, u8(" a "));  // stored untrimmed
}

// The pattern is built as prefix, separator, pattern, separator, suffix, where an affix that is
// blank after trimming drops out together with its separator. With " a ", "-" and the date
// template that gives "a-{date}".
TEST_F(DestinationPickerLogicTest, EffectivePatternTable) {
    FolderStructureTemplate emptyNonFlat;
    emptyNonFlat.key = u8("empty-user");
    emptyNonFlat.name = u8("Empty");
    emptyNonFlat.userDefined = true;
    // effectivePattern receives just the settings and looks the template up by key, so the
    // template has to be saved before the table runs. It stands for a template that exists but has
    // an empty pattern.
    FolderStructureTemplate::saveUserTemplates({emptyNonFlat});

    // The flat key ignores affixes and gives an empty pattern. A blank custom pattern becomes
    // {camera} before the affixes are added. An empty template pattern still gets both separators,
    // so P and S give "P" + "_" + "" + "_" + "S" = "P__S"; without affixes the result is empty.
    const struct {
        PickerSettings settings;
        const char* expected;
    } cases[] = {
        {settingsWith("flat", "P", "S"), ""},
        {settingsWith("custom", "", "", "_", "   "), "{camera}"},
        {settingsWith("custom", "P", "S", "_", "   "), "P_{camera}_S"},
        {settingsWith("custom", "P", "S", "", "{camera}"), "P{camera}S"},
        {settingsWith("custom", "", "S", "_", "{camera}"), "{camera}_S"},
        {settingsWith("custom", "", "", "_", " {camera}/{date} "), "{camera}/{date}"},
        {settingsWith("date", " a ", "", "-"), "a-{date}"},
        {settingsWith("camera-date", "\t", "  "), "{camera}/{date}"},
        {settingsWith("empty-user", "P", "S"), "P__S"},
        // A key that names no template is read as the copy reads it: no
        // pattern of its own, but the affixes still make a folder.
        {settingsWith("deleted-template", "P", "S"), "P__S"},
        {settingsWith("deleted-template"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(effectivePattern(c.settings), u8(c.expected)) << c.settings.folderStructureKey.toStdString();

    // The same unknown key is treated differently here: the selected template falls back to flat,
    // whereas effectivePattern above still turns the affixes into a folder. Code that needs the
    // real folders must therefore not decide by isFlat of the fallback.
    EXPECT_EQ(selectedFolderTemplate(u8("deleted-template")).key, u8("flat"));
    EXPECT_TRUE(selectedFolderTemplate(u8("deleted-template")).isFlat);
    EXPECT_EQ(selectedFolderTemplate(u8("empty-user")).name, u8("Empty"));
}

// Matching is exact and case-sensitive on the stored text. The custom rule is stored as "custom",
// so the enumerator's own name "customName" is not recognised and falls back like an empty string.
TEST_F(DestinationPickerLogicTest, NamingRuleFallsBackToCardNameOnAnyOtherText) {
    EXPECT_EQ(namingRule(u8("monthDay")), NamingRule::monthDay);
    EXPECT_EQ(namingRule(u8("custom")), NamingRule::customName);
    EXPECT_EQ(namingRule(u8("MonthDay")), NamingRule::cardName);
    EXPECT_EQ(namingRule(u8("customName")), NamingRule::cardName);
    EXPECT_EQ(namingRule(QString()), NamingRule::cardName);
}

TEST_F(DestinationPickerLogicTest, EffectiveCameraNameTable) {
    const VolumeInfo a = card("A001");
    // An id that is selected but not in the list of volumes, as when a card is no longer there.
    const QUuid gone = QUuid::createUuid();
    const QList<VolumeInfo> listed{a, card("B001")};
    // With no selection the placeholder A-CAM is used and remarks are ignored. A selected card
    // gives its name plus the trimmed remark after an underscore, and a blank remark adds nothing.
    // For an id that isn't listed the placeholder replaces the name but the remark is kept: "
    // drone " gives "A-CAM_drone".
    const struct {
        QSet<QUuid> selected;
        QHash<QUuid, QString> remarks;
        const char* expected;
    } cases[] = {
        {{}, {}, "A-CAM"},
        {{}, {{a.id, u8("wide")}}, "A-CAM"},
        {{a.id}, {}, "A001"},
        {{a.id}, {{a.id, u8("  wide\t")}}, "A001_wide"},
        {{a.id}, {{a.id, u8("   ")}}, "A001"},
        {{gone}, {{gone, u8(" drone ")}}, "A-CAM_drone"},
        {{gone}, {}, "A-CAM"},
    };
    for (const auto& c : cases) EXPECT_EQ(effectiveCameraName(c.selected, c.remarks, listed), u8(c.expected));
}

TEST_F(DestinationPickerLogicTest, ReadinessAndTheFirstMissingRequirement) {
    const QSet<QUuid> one{QUuid::createUuid()};
    const std::optional<QString> dest = u8("/srv/footage");
    using M = MissingRequirement;
    // An empty destination counts as missing just like nullopt, and a project name of blanks
    // counts as empty. The custom and month-day rules need a project name; the card name and
    // date-card name rules do not.
    const struct {
        std::optional<QString> destination;
        QSet<QUuid> selected;
        NamingRule rule;
        const char* project;
        M expected;
    } cases[] = {
        // Cards are asked for before the destination, and both before the name.
        {std::nullopt, {}, NamingRule::customName, "", M::selectCard},
        {dest, {}, NamingRule::cardName, "x", M::selectCard},
        {std::nullopt, one, NamingRule::customName, "", M::selectDestination},
        {u8(""), one, NamingRule::cardName, "", M::selectDestination},
        {dest, one, NamingRule::customName, "  \t ", M::enterProjectName},
        {dest, one, NamingRule::monthDay, "", M::enterProjectName},
        {dest, one, NamingRule::customName, " Shoot ", M::none},
        {dest, one, NamingRule::cardName, "", M::none},
        {dest, one, NamingRule::dateCardName, "", M::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstMissingRequirement(c.destination, c.selected, c.rule, u8(c.project)), c.expected);
        // Readiness has to agree with the requirement in every row, otherwise copying could be
        // refused without a hint or allowed while one is shown.
        EXPECT_EQ(isReadyToCopy(c.destination, c.selected, c.rule, u8(c.project)), c.expected == M::none);
    }
    EXPECT_EQ(missingRequirementHint(M::selectCard), L10n::destPickerSelectCardFirst());
    EXPECT_EQ(missingRequirementHint(M::selectDestination), L10n::destPickerSelectDestFolder());
    EXPECT_EQ(missingRequirementHint(M::enterProjectName), u8("Enter project/folder name"));
    EXPECT_EQ(missingRequirementHint(M::none), QString());
}

TEST_F(DestinationPickerLogicTest, ShortcutLabelsKeysAndMigration) {
    // The raw value is a sum of bits: 16 is Ctrl, 8 Alt, 4 Super (Meta in Qt) and 2 Shift. So 18 =
    // 16 + 2 reads Ctrl+Shift, and 12 = 8 + 4 reads Alt+Super. Bit 1 yields no modifier here; it
    // matters just to the migration below. An empty key shows the modifiers without a trailing
    // plus.
    const struct {
        const char* key;
        int raw;
        const char* display;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"c", 16, "Ctrl+C", Qt::ControlModifier},
        {"c", 18, "Ctrl+Shift+C", Qt::ControlModifier | Qt::ShiftModifier},
        {"c", 24, "Ctrl+Alt+C", Qt::ControlModifier | Qt::AltModifier},
        {"c", 12, "Alt+Super+C", Qt::AltModifier | Qt::MetaModifier},
        {"c", 1, "C", Qt::NoModifier},
        {"", 16, "Ctrl", Qt::ControlModifier},
        {"go", 16, "Ctrl+GO", Qt::ControlModifier},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copyShortcutDisplay(u8(c.key), c.raw), u8(c.display));
        EXPECT_EQ(copyShortcutModifiers(c.raw), c.modifiers) << c.raw;
    }
    // The label shows the whole stored key, but the key that acts is its first character. An empty
    // key acts as c.
    EXPECT_EQ(copyShortcutChar(u8("go")), QLatin1Char('g'));
    EXPECT_EQ(copyShortcutChar(QString()), QLatin1Char('c'));

    // Bit 1 marks a value in the old form. Migration turns 1 into 16 and 4 into 8 and keeps 2: 3 =
    // 1 + 2 becomes 18, and 5 = 1 + 4 becomes 24.
    EXPECT_EQ(migratedShortcutModifiers(1), 16);
    EXPECT_EQ(migratedShortcutModifiers(3), 18);
    EXPECT_EQ(migratedShortcutModifiers(5), 24);
    // Values without bit 1 give no result, meaning there is nothing to store. That makes the
    // migration repeatable: 12 keeps its 4 as Super instead of having it turned into Alt, and 18
    // and 24 are not converted again.
    for (int unchanged : {0, 2, 12, 16, 18, 24}) EXPECT_FALSE(migratedShortcutModifiers(unchanged)) << unchanged;
}

TEST_F(DestinationPickerLogicTest, PickerMenusListEveryChoiceInOrderByItsStoredValue) {
    // These raw values are what settings hold, so renaming one would make saved choices fall back
    // to the default. The comparison also fixes the order of the menu.
    QStringList rules;
    for (const NamingRuleOption& option : namingRuleOptions()) rules << option.rawValue;
    EXPECT_EQ(rules, (QStringList{"cardName", "custom", "projectDate", "dateProject", "cardNameDate", "dateCardName",
                                  "projectOnly", "dateOnly", "monthDay", "monthDayCompact"}));
    EXPECT_EQ(namingRuleOptions().first().label, label(NamingRule::cardName));

    const QList<ConflictOption> conflicts = conflictOptions();
    QStringList policies;
    for (const ConflictOption& option : conflicts) policies << option.rawValue;
    EXPECT_EQ(policies, (QStringList{"skip", "overwriteIfNewer", "alwaysOverwrite", "rename"}));
    EXPECT_EQ(conflicts.at(1).icon, u8("arrow.triangle.swap"));
    EXPECT_EQ(conflicts.at(1).shortLabel, shortLabel(ConflictResolution::overwriteIfNewer));
    EXPECT_EQ(conflicts.at(1).detail, u8("— ") + label(ConflictResolution::overwriteIfNewer));
}

// The warning is about cards sharing one folder: it must show exactly for the
// rules under which two cards with one project name get the same folder name.
TEST_F(DestinationPickerLogicTest, FlatWarningShowsForEveryRuleThatPutsAllCardsInOneFolder) {
    // The expected answer is computed from the naming itself rather than listed, so a rule added
    // to allNamingRules() is covered at once. Under the card name rule A001 and B001 give
    // different folders and no warning is due; under monthDay the names are equal and it must
    // show.
    for (NamingRule rule : allNamingRules()) {
        const bool shared = NamingRules::resolveFolderName(rule, u8("A001"), u8("Shoot"), kNow) ==
                            NamingRules::resolveFolderName(rule, u8("B001"), u8("Shoot"), kNow);
        EXPECT_EQ(separatesCardsByName(rule), !shared) << toRawValue(rule).toStdString();

        PickerSettings flat = settingsWith("flat");
        flat.namingRuleRaw = toRawValue(rule);
        EXPECT_EQ(previewHeader(flat).showFlatWarning, shared) << toRawValue(rule).toStdString();
        // With a layered template the warning stays off for every rule, even for those that give
        // both cards the same folder name.
        PickerSettings layered = settingsWith("camera-date");
        layered.namingRuleRaw = toRawValue(rule);
        EXPECT_FALSE(previewHeader(layered).showFlatWarning);
    }
    // Two fixed expectations beside the computed ones: if the naming and separatesCardsByName
    // changed together, the loop would still pass but these would not.
    EXPECT_FALSE(separatesCardsByName(NamingRule::monthDay));
    EXPECT_FALSE(separatesCardsByName(NamingRule::monthDayCompact));
}

TEST_F(DestinationPickerLogicTest, HeaderTagsAndSummary) {
    // For a custom structure the summary shows the pattern text; for a template, further down, it
    // shows the template's name. In both cases the label of the naming rule comes first.
    PickerSettings custom = settingsWith("custom", "", "", "_", "{camera}/{date}");
    custom.namingRuleRaw = u8("projectDate");
    const PreviewHeader customHeader = previewHeader(custom);
    EXPECT_EQ(customHeader.summary, label(NamingRule::projectDate) + u8("  ·  {camera}/{date}"));
    EXPECT_FALSE(customHeader.prefixTag);

    const PreviewHeader layered = previewHeader(settingsWith("camera-date", " P ", "   "));
    EXPECT_EQ(layered.prefixTag, u8("Prefix: P"));
    EXPECT_FALSE(layered.suffixTag);  // only blanks: no tag
    EXPECT_EQ(layered.summary,
              label(NamingRule::cardName) + u8("  ·  ") + FolderStructureTemplate::find(u8("camera-date"))->name);

    // Affixes have no effect on a flat structure, so showing them as tags would promise folders
    // that the pattern doesn't make.
    const PreviewHeader flat = previewHeader(settingsWith("flat", "P", "S"));
    EXPECT_FALSE(flat.prefixTag);
    EXPECT_FALSE(flat.suffixTag);
}

TEST_F(DestinationPickerLogicTest, FlatTreeHasCardFolderAsLastChildAndMediaBelowIt) {
    // Row 0 is the destination, row 1 the folder from the naming rule, and the media rows hang
    // below it. P and S leave no trace because the structure is flat.
    const QList<TreeRow> rows = cardTreeRows({u8("A001"), std::nullopt}, destinationText(std::nullopt),
                                             settingsWith("flat", "P", "S"), QString(), kNow);
    EXPECT_EQ(labels(rows), (QStringList{u8("/No destination selected"), u8("A001"), u8("Images"), u8("Videos")}));
    EXPECT_EQ(levels(rows), (QList<int>{0, 1, 2, 2}));
    // isLast picks the branch drawn for a row, so it is checked apart from the level: Images has a
    // sibling after it and Videos has none.
    EXPECT_TRUE(rows.at(1).isLast);
    EXPECT_EQ(rows.at(1).hint, u8("← ") + label(NamingRule::cardName));
    EXPECT_FALSE(rows.at(2).isLast);
    EXPECT_TRUE(rows.at(3).isLast);
    EXPECT_EQ(rows.at(3).hint, u8("Auto-detect"));
}

TEST_F(DestinationPickerLogicTest, TemplateFoldersAreTheOnesTheCopyCreates) {
    // Each part of the pattern becomes one level below the naming folder. The project is trimmed
    // to "Shoot", and the remark joins the {camera} folder as "A001_wide" but not the naming
    // folder, which is "A001_Shoot".
    PickerSettings s = settingsWith("project-date-camera");
    // Without the split a single media row replaces Images and Videos, which makes the tree one
    // straight chain from level 0 to 5.
    s.autoSplitMediaTypes = false;
    const QList<TreeRow> rows = cardTreeRows({u8("A001"), u8(" wide ")}, u8("/srv/footage"), s, u8(" Shoot "), kNow);
    EXPECT_EQ(labels(rows), (QStringList{u8("/srv/footage"), u8("A001_Shoot"), u8("Shoot"), u8("2026-03-04"),
                                         u8("A001_wide"), u8("Media files (JPG, MOV, ARW…)")}));
    EXPECT_EQ(levels(rows), (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(rows.at(1).isLast);
    EXPECT_EQ(rows.last().kind, TreeRow::Kind::mediaFiles);
    EXPECT_TRUE(rows.last().isLast);

    // Without a project name the copy names {project} after the card.
    const QList<TreeRow> unnamed = cardTreeRows({u8("A001"), u8("wide")}, u8("/srv"), s, u8("  "), kNow);
    EXPECT_EQ(unnamed.at(2).label, u8("A001"));
    EXPECT_EQ(unnamed.at(4).label, u8("A001_wide"));

    // A template that writes capitals is shown in capitals, as written.
    const QList<TreeRow> lto = cardTreeRows({u8("a001"), std::nullopt}, u8("/srv"), settingsWith("lto-camera-date"),
                                            QString(), kNow);
    // The card is named a001 in lower case, so the capitals come from the template. Its date is
    // also written without dashes.
    EXPECT_EQ(lto.at(2).label, u8("A001"));
    EXPECT_EQ(lto.at(3).label, u8("20260304"));
}

TEST_F(DestinationPickerLogicTest, UnknownTemplateKeyAndSlashOnlyPatternsPreviewLikeTheCopy) {
    const QList<TreeRow> unknown =
        cardTreeRows({u8("A001"), std::nullopt}, u8("/srv"), settingsWith("deleted-template", "P", "S"), QString(), kNow);
    // "P__S" holds no placeholder, so it appears unchanged as a folder below the card folder.
    EXPECT_EQ(labels(unknown).mid(1, 2), (QStringList{u8("A001"), u8("P__S")}));

    // Splitting "//" gives just empty parts, which make no folders, so the levels equal those of
    // the flat tree. The card row is still not marked as last, unlike in the flat tree, because
    // the structure isn't flat.
    const QList<TreeRow> slashes =
        cardTreeRows({u8("A001"), std::nullopt}, u8("/srv"), settingsWith("custom", "", "", "_", "//"), QString(), kNow);
    EXPECT_EQ(levels(slashes), (QList<int>{0, 1, 2, 2}));
    EXPECT_FALSE(slashes.at(1).isLast);
}

TEST_F(DestinationPickerLogicTest, NamesFromOutsideBecomeSafeSingleFolders) {
    PickerSettings s = settingsWith("custom", "", "", "_", "{project}/{camera}");
    s.namingRuleRaw = u8("projectOnly");
    // Card name, remark and project all carry path syntax here. Used unchanged, ".." would climb
    // out of the destination and "a/b" would make two folders where the preview shows one.
    for (const char* project : {"..", "a/b", "."}) {
        const QList<TreeRow> rows = cardTreeRows({u8(".."), u8("/x")}, u8("/srv"), s, u8(project), kNow);
        // Row 0 is skipped because its label is the destination path, which rightly contains
        // slashes; the final row is a media entry and not a name from outside.
        for (qsizetype i = 1; i + 1 < rows.size(); ++i) {
            EXPECT_FALSE(rows.at(i).label.contains(QLatin1Char('/'))) << rows.at(i).label.toStdString();
            EXPECT_NE(rows.at(i).label, u8(".."));
            EXPECT_NE(rows.at(i).label, u8("."));
            EXPECT_FALSE(rows.at(i).label.isEmpty());
        }
    }
    // The slash is replaced, not treated as a level: "a/b" ends as the one folder "a_b".
    const QList<TreeRow> rows = cardTreeRows({u8("A001"), std::nullopt}, u8("/srv"), s, u8("a/b"), kNow);
    EXPECT_EQ(rows.at(1).label, u8("a_b"));
}

TEST_F(DestinationPickerLogicTest, SingleTreeCardAndBatchEntries) {
    const VolumeInfo a = card("A001");
    const VolumeInfo b = card("B001");
    const QUuid gone = QUuid::createUuid();
    const QList<VolumeInfo> listed{a, b};
    const QHash<QUuid, QString> remarks{{a.id, u8(" wide ")}, {gone, u8("drone")}};

    // For a listed card the name and remark stay separate and the remark is passed on untrimmed;
    // cardTreeRows does the trimming when it builds the folder name.
    const PreviewCard mounted = singleTreeCard({a.id}, remarks, listed);
    EXPECT_EQ(mounted.cardName, u8("A001"));
    EXPECT_EQ(mounted.remark, u8(" wide "));
    // For an unlisted card the remark is already part of the name, so the remark field has to be
    // empty. Otherwise it would be appended a second time.
    const PreviewCard unlisted = singleTreeCard({gone}, remarks, listed);
    EXPECT_EQ(unlisted.cardName, u8("A-CAM_drone"));
    EXPECT_FALSE(unlisted.remark);
    EXPECT_EQ(singleTreeCard({}, remarks, listed).cardName, u8("A-CAM"));

    const QSet<QUuid> selected{a.id, b.id, gone};
    // A QSet has no dependable order, so entries are expected by the upper-case text of their ids.
    // The unlisted id is sorted along with the others because the divider check below needs it.
    QList<QUuid> sorted{a.id, b.id, gone};
    std::sort(sorted.begin(), sorted.end(), [](const QUuid& x, const QUuid& y) {
        return x.toString(QUuid::WithoutBraces).toUpper() < y.toString(QUuid::WithoutBraces).toUpper();
    });
    const QList<BatchPreviewEntry> entries = batchPreviewEntries(selected, remarks, listed);
    // Must be an ASSERT: the lines below read entries 0 and 1, which would be out of range if the
    // list were shorter.
    ASSERT_EQ(entries.size(), 2);
    QList<QUuid> expectedOrder;
    for (const QUuid& id : sorted)
        if (id != gone) expectedOrder << id;
    EXPECT_EQ(entries.at(0).volume.id, expectedOrder.at(0));
    EXPECT_EQ(entries.at(1).volume.id, expectedOrder.at(1));
    // The divider is decided against the last of all selected ids, listed or not. If the unlisted
    // id sorts last, both entries have a divider; otherwise the second entry has none.
    for (const BatchPreviewEntry& entry : entries)
        EXPECT_EQ(entry.dividerAfter, entry.volume.id != sorted.last()) << entry.volume.name.toStdString();
    // The ids are random, so card A can be in either position and has to be looked up.
    const BatchPreviewEntry& entryA = entries.at(0).volume.id == a.id ? entries.at(0) : entries.at(1);
    EXPECT_EQ(entryA.card.remark, u8(" wide "));
}

}  // namespace

namespace {

TEST_F(DestinationPickerLogicTest, OnAppearCleanupClearsBlankAffixesAndMigratesOldModifiers) {
    SettingsStore& store = SettingsStore::standard();
    applyOnAppearCleanup(store);  // nothing stored: nothing written
    EXPECT_FALSE(store.optionalString(Keys::folderPrefix));
    EXPECT_FALSE(store.optionalInt(Keys::copyShortcutModifiers));

    store.setString(Keys::folderPrefix, u8("   "));
    store.setString(Keys::folderSuffix, u8(" a "));
    store.setInt(Keys::copyShortcutModifiers, 3);
    applyOnAppearCleanup(store);
    // The key must still exist with an empty value: a removed key would give nullopt, which is not
    // equal to QString(). The suffix " a " is not blank, so it stays as stored, blanks included.
    EXPECT_EQ(store.optionalString(Keys::folderPrefix), QString());
    EXPECT_EQ(store.optionalString(Keys::folderSuffix), u8(" a "));
    EXPECT_EQ(store.optionalInt(Keys::copyShortcutModifiers), 18);

    // A second run with the roles changed: now the suffix is the blank one, and 12 lacks the old
    // bit 1, so it stays.
    store.setString(Keys::folderSuffix, u8("\t"));
    store.setInt(Keys::copyShortcutModifiers, 12);
    applyOnAppearCleanup(store);
    EXPECT_EQ(store.optionalString(Keys::folderSuffix), QString());
    EXPECT_EQ(store.optionalInt(Keys::copyShortcutModifiers), 12);
}

TEST_F(DestinationPickerLogicTest, NewFolderBecomesAPresetOnceAndTheFirstIsTheDefault) {
    QList<DestinationPreset> presets;
    // presetForNewFolder only proposes a preset and leaves the list alone; the caller appends it.
    // It becomes the default because the list is empty, and its name is the last part of the path.
    const std::optional<DestinationPreset> first = presetForNewFolder(presets, u8("/srv/Footage"), std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, u8("Footage"));
    EXPECT_EQ(first->path, u8("/srv/Footage"));
    EXPECT_TRUE(first->isDefault);
    EXPECT_TRUE(first->serverHost.isEmpty());
    EXPECT_TRUE(first->serverIP.isEmpty());
    presets << *first;
    // The path decides whether a folder is already known, so a second call for it gives nothing.
    EXPECT_FALSE(presetForNewFolder(presets, u8("/srv/Footage"), std::nullopt));

    // The given server name fills both the host and the IP field. The list is no longer empty, so
    // this preset isn't the default.
    const std::optional<DestinationPreset> share = presetForNewFolder(presets, u8("/mnt/NAS-Media"), u8("nas"));
    ASSERT_TRUE(share);
    EXPECT_FALSE(share->isDefault);
    EXPECT_EQ(share->serverHost, u8("nas"));  // the server, never the folder's name
    EXPECT_EQ(share->serverIP, u8("nas"));

    // The shared entry point saves the whole list, and only when it grew.
    QTemporaryDir folder;
    QList<DestinationPreset> live;
    EXPECT_TRUE(autoAddPresetIfNew(live, folder.path(), std::nullopt));
    EXPECT_FALSE(autoAddPresetIfNew(live, folder.path(), std::nullopt));
    EXPECT_EQ(live.size(), 1);
    // Reading the presets back and comparing them with the list in memory shows that the addition
    // was saved as well as appended.
    EXPECT_EQ(DestinationPreset::loadAll(), live);
}

TEST_F(DestinationPickerLogicTest, TreeConnectorsJoinGuidesAndStopAtTheLastChild) {
    EXPECT_EQ(treeConnector(0, false), TreeConnector{});
    // A row at level n has n - 1 guide columns and then its own branch, so level 1 has none and
    // level 4 has three. The root at level 0 has no branch at all. The corner closes the line at
    // the last child; the tee lets it run on to the next sibling.
    EXPECT_EQ(treeConnector(1, true), (TreeConnector{0, true, u8("└─")}));
    EXPECT_EQ(treeConnector(4, false), (TreeConnector{3, true, u8("├─")}));
}

}  // namespace

namespace {

TEST_F(DestinationPickerLogicTest, ChipClickSetsTheDestinationAndWithSeveralCardsTheirTargets) {
    const DestinationPreset preset(u8("Footage"), u8("/srv/Footage"));
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), other = QUuid::createUuid();

    // With one card the click sets the shared destination and creates no target for the card. The
    // entry of another card must survive.
    DestinationChoice one{std::nullopt, {{other, u8("/elsewhere")}}};
    applyPresetClick(preset, {a}, 1, one);
    EXPECT_EQ(one, (DestinationChoice{u8("/srv/Footage"), {{other, u8("/elsewhere")}}}));

    // With two cards each selected one gets the folder as its own target: the existing target of a
    // is replaced and b gains one. The card outside the selection keeps its folder.
    DestinationChoice two{u8("/old"), {{a, u8("/pinned")}, {other, u8("/elsewhere")}}};
    applyPresetClick(preset, {a, b}, 2, two);
    EXPECT_EQ(two, (DestinationChoice{u8("/srv/Footage"),
                                      {{a, u8("/srv/Footage")}, {b, u8("/srv/Footage")}, {other, u8("/elsewhere")}}}));

    EXPECT_TRUE(isPresetActive(preset, u8("/srv/Footage")));
    // Paths are compared with case, as /srv/Footage and /srv/footage can be two folders on Linux.
    EXPECT_FALSE(isPresetActive(preset, u8("/srv/footage")));
    EXPECT_FALSE(isPresetActive(preset, std::nullopt));
}

TEST_F(DestinationPickerLogicTest, DeletingAPresetDropsWhatPointedAtItsFolder) {
    const DestinationPreset first(u8("A"), u8("/srv/A"), {}, {}, true);
    const DestinationPreset second(u8("B"), u8("/srv/B"));
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();

    QList<DestinationPreset> presets{first, second};
    DestinationChoice choice{u8("/srv/A"), {{a, u8("/srv/A")}, {b, u8("/srv/B")}}};
    deletePreset(presets, first, choice);
    EXPECT_EQ(presets, QList<DestinationPreset>{second});
    EXPECT_FALSE(presets.first().isDefault);  // no new default
    // Whatever held the deleted path is cleared, both the destination and the target of a. The
    // target of b points elsewhere and stays.
    EXPECT_EQ(choice, (DestinationChoice{std::nullopt, {{b, u8("/srv/B")}}}));

    // Here the destination is not the deleted preset's folder, so it stays although no preset is
    // left in the list.
    DestinationChoice keep{u8("/srv/A"), {}};
    deletePreset(presets, second, keep);
    EXPECT_TRUE(presets.isEmpty());
    EXPECT_EQ(keep.destinationURL, u8("/srv/A"));
}

TEST_F(DestinationPickerLogicTest, MovingAPresetCarriesTheTargetsAlongAndAGonePresetChangesNothing) {
    // Every field is filled, so that the checks below show which ones a move replaces and which it
    // keeps.
    DestinationPreset hand(u8("My name"), u8("/srv/Old"), u8("x"), u8("y"), true);
    hand.mount = {u8("/srv"), u8("ext4"), u8("/dev/sdb1"), QString(), QString()};
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    QList<DestinationPreset> presets{hand};
    DestinationChoice choice{u8("/srv/Old"), {{a, u8("/srv/Old")}, {b, u8("/srv/Other")}}};

    // The preset is found by its id, while the old path tells which destinations and targets to
    // redirect. The name follows the new folder even where it was chosen by hand, the default flag
    // is kept, and the mount details are cleared because they describe the previous drive.
    ASSERT_TRUE(movePreset(presets, hand.id, hand.path, u8("/mnt/Share"), u8("nas"), choice));
    EXPECT_EQ(presets.first().name, u8("Share"));
    EXPECT_EQ(presets.first().path, u8("/mnt/Share"));
    EXPECT_EQ(presets.first().serverHost, u8("nas"));
    EXPECT_EQ(presets.first().serverIP, u8("nas"));
    EXPECT_TRUE(presets.first().isDefault);
    EXPECT_TRUE(presets.first().mount.isEmpty()) << "the old folder's drive went along";
    EXPECT_EQ(choice, (DestinationChoice{u8("/mnt/Share"), {{a, u8("/mnt/Share")}, {b, u8("/srv/Other")}}}));

    // The old path is now the one from the first move; hand is a separate copy that still holds
    // /srv/Old. Moving without a server empties both server fields, so no stale name remains.
    ASSERT_TRUE(movePreset(presets, hand.id, u8("/mnt/Share"), u8("/srv/Local"), std::nullopt, choice));
    EXPECT_TRUE(presets.first().serverHost.isEmpty());
    EXPECT_TRUE(presets.first().serverIP.isEmpty());

    const DestinationChoice before = choice;
    const QList<DestinationPreset> unchanged = presets;
    // The old path given is where the second move led, so the choice would be redirected if the id
    // weren't checked first. An unknown id has to leave both the list and the choice as they were.
    EXPECT_FALSE(movePreset(presets, QUuid::createUuid(), u8("/srv/Local"), u8("/srv/New"), std::nullopt, choice));
    EXPECT_EQ(choice, before);
    EXPECT_EQ(presets, unchanged);
}

}  // namespace

namespace {

TEST_F(DestinationPickerLogicTest, StartTitleAndAssignedCount) {
    EXPECT_EQ(startButtonTitle(0), L10n::copyStart());
    EXPECT_EQ(startButtonTitle(1), L10n::copyStart());
    EXPECT_EQ(startButtonTitle(2), L10n::batchCopy());
    // Guards the checks above: if both titles had the same text, they couldn't tell the single
    // copy from the batch.
    EXPECT_NE(L10n::copyStart(), L10n::batchCopy());

    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), unselected = QUuid::createUuid();
    const QHash<QUuid, QString> targets{{a, u8("/srv/A")}, {unselected, u8("/srv/U")}};
    // Counts selected cards that have a target of their own: a does and b doesn't, giving 1. A
    // target left over for an unselected card doesn't count.
    EXPECT_EQ(assignedCount({a, b}, targets), 1);
    EXPECT_EQ(assignedCount({b}, targets), 0);
}

}  // namespace
