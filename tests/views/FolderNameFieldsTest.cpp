/*
 * Checks that folder names which cannot be made are refused where they are typed, for the copy
 * pane and for the template editor. A table runs one copy request per row through
 * FolderNameFields::check, and other tests cover the rules read from a mount table and the widgets
 * that show the refusal. Lengths are counted in UTF-8 bytes after placeholders are filled in, so
 * the rows sit close to the 255-byte limit. The language is global state: each test that compares
 * wording sets it first and puts the system language back at its end.
 */
#include "views/destpicker/FolderNameFields.h"

#include "l10n/L10n.h"
#include "platform/DestinationNameRules.h"
#include "model/NamingRule.h"
#include "platform/SettingsStore.h"
#include "views/settings/TemplateEditorView.h"

#include "views/destpicker/AdvancedOptionsSection.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/DestinationPickerView.h"
#include "views/destpicker/FolderStructureSection.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/ElidedLabel.h"

#include "support/EventLoop.h"
#include "support/FakePickerWindow.h"
#include "support/MountFixture.h"
#include "support/TempHome.h"
#include "support/UserTemplate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using FolderNameCheck::Problem;
using Kind = Problem::Kind;

// The characters passed in are ASCII letters, so n is also the length in UTF-8 bytes that the
// limits are compared with.
QString repeated(char c, int n) { return QString(n, QLatin1Char(c)); }

// The field a line stands under, "" for none; "any" when only the start is refused.
std::string blamed(const FolderNameFields::Problems& p) {
    // The fields are joined in a fixed order and the last space is dropped, so project and suffix
    // together give "project suffix". "any" is returned only when no field is named, which keeps a
    // refusal without a culprit apart from no refusal at all.
    std::string fields;
    if (p.projectName) fields += "project ";
    if (p.customPattern) fields += "pattern ";
    if (p.prefix) fields += "prefix ";
    if (p.suffix) fields += "suffix ";
    if (fields.empty() && p.any) return "any";
    if (!fields.empty()) fields.pop_back();
    return fields;
}

// Names refused where they are typed: which field is blamed, and that the
// start is refused exactly when some folder of the copy cannot be made.
TEST(FolderNameFields, TheFieldWhoseTextMakesANameThatCannotBeMadeIsBlamed) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    DestinationNameRules ext4;  // 255 bytes, every character but "/" and NUL
    DestinationNameRules exfat;
    // Only the refused characters differ from the ext4 rules; the byte limit stays at its default.
    // A row that fails here and passes under ext4 therefore fails because of a character.
    exfat.refusedCharacters = DestinationNameRules::refusedCharactersOf(QStringLiteral("exfat"));
    exfat.fileSystem = QStringLiteral("exfat");
    DestinationNameRules short143;  // an encrypted home folder takes 143 bytes
    short143.maxNameBytes = 143;

    struct Case {
        const char* what;
        QString key;
        QString pattern;
        QString prefix;
        QString suffix;
        QString project;
        QString card;
        DestinationNameRules rules;
        std::string blamed;
        // The kind expected for the whole copy, empty when the copy may start. It is checked apart
        // from the blamed field because a bad card label stops the start without any field being
        // at fault.
        std::optional<Kind> any;
        // Kept last with a default, so a row can leave it out; only the row with a project in a
        // template level names another rule.
        NamingRule rule = NamingRule::cardName;
    };
    const QString chinese = QString::fromUtf8("婚礼");  // 6 bytes in UTF-8
    // Most long rows sit just past a limit. 43 times 6 bytes is 258, though that is only 86
    // characters. 246 letters and a ten-character date make 256, while the raw text "{date}" would
    // give 252 and pass. 150 letters fit 255 bytes but not 143. A prefix, suffix or project of 251
    // would fit alone and is refused for what the folder name adds to it. In the "{project}" row
    // the project is blamed, not the pattern that holds the placeholder.
    const Case cases[] = {
        {"plain names", "custom", "{camera}/{date}", "A", "B", "Pilot", "A001", ext4, "", std::nullopt},
        {"a 300-character level", "custom", "{camera}/" + repeated('L', 300), "", "", "", "A001", ext4, "pattern",
         Kind::tooLong},
        {"255 bytes fit", "custom", repeated('L', 255), "", "", "", "A001", ext4, "", std::nullopt},
        {"256 do not", "custom", repeated('L', 256), "", "", "", "A001", ext4, "pattern", Kind::tooLong},
        {"bytes, not characters", "custom", chinese.repeated(43), "", "", "", "A001", ext4, "pattern",
         Kind::tooLong},
        {"the date's length counts", "custom", repeated('L', 246) + "{date}", "", "", "", "A001", ext4, "pattern",
         Kind::tooLong},
        {"the destination's own limit", "custom", repeated('L', 150), "", "", "", "A001", short143, "pattern",
         Kind::tooLong},
        {"a long prefix", "camera-date", "", repeated('P', 251), "", "", "A001", ext4, "prefix", Kind::tooLong},
        {"a long suffix", "camera-date", "", "", repeated('S', 251), "", "A001", ext4, "suffix", Kind::tooLong},
        {"a long project in the card folder", "flat", "", "", "", repeated('J', 251), "A001", ext4, "project",
         Kind::tooLong},
        {"a long project in a template level", "project-date-camera", "", "", "", repeated('J', 256), "A001",
         ext4, "project", Kind::tooLong, NamingRule::cardNameDate},
        {"':' taken by ext4", "custom", "A:B", "x?", "", "J*", "A001", ext4, "", std::nullopt},
        {"':' refused by exFAT in the pattern", "custom", "{camera}/A:B", "", "", "", "A001", exfat, "pattern",
         Kind::refusedCharacter},
        {"'?' in the prefix", "camera-date", "", "Take?", "", "", "A001", exfat, "prefix", Kind::refusedCharacter},
        {"'*' in the project", "flat", "", "", "", "J*", "A001", exfat, "project", Kind::refusedCharacter},
        {"a project's ':' becomes '_'", "flat", "", "", "", "J:1", "A001", exfat, "", std::nullopt},
        {"a placeholder's value is made safe", "custom", "{project}", "", "", "Q?", "A001", exfat, "project",
         Kind::refusedCharacter},
        {"the card's own label: only the start", "flat", "", "", "", "", "CARD?1", exfat, "any",
         Kind::refusedCharacter},
        {"a flat template ignores the affixes", "flat", "", repeated('P', 300), "", "", "A001", ext4, "",
         std::nullopt},
    };
    // One fixed moment goes both to the name rules and to the check, so the dates in all names
    // agree and no row depends on the day the test runs.
    const QDateTime now(QDate(2026, 12, 18), QTime(10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyRequest request;
        request.source.name = c.card;
        request.destination = QStringLiteral("/srv/footage");
        request.folderTemplateKey = c.key;
        request.customFolderPattern = c.pattern;
        request.folderPrefix = c.prefix;
        request.folderSuffix = c.suffix;
        // The twin is copied before any project is set, and its folder name is resolved with no
        // project. The check gets both requests and the project text, so the two differ only in
        // what the project field contributes.
        CopyRequest withoutProject = request;
        withoutProject.folderNameOverride = NamingRules::resolveFolderName(c.rule, c.card, std::nullopt, now);
        request.folderNameOverride = NamingRules::resolveFolderName(c.rule, c.card, c.project, now);
        // An empty project leaves the override unset, as it stands in the twin request, instead of
        // setting it to an empty name.
        if (!c.project.isEmpty()) request.projectNameOverride = c.project;
        const FolderNameFields::Problems problems =
            FolderNameFields::check({request}, {withoutProject}, c.project, c.rules, now);
        EXPECT_EQ(blamed(problems), c.blamed);
        // This must stop the test on a mismatch, because the next step reads the kind out of the
        // optional.
        ASSERT_EQ(problems.any.has_value(), c.any.has_value());
        if (c.any) {
            EXPECT_EQ(problems.any->kind, *c.any);
        }
    }
    L10n::setCurrent(AppLanguage::system);
}

// The template editor knows no destination and no card: a level is refused
// only when it is too long for every file system whatever fills it.
TEST(FolderNameFields, TheTemplateEditorRefusesWhatNoDestinationCanHold) {
    L10n::setCurrent(AppLanguage::english);
    TemplateEditorView::Draft draft;
    draft.pattern = "{camera}/" + repeated('L', 300);
    const std::optional<QString> problem = TemplateEditorView::patternProblem(draft);
    // The text is read out of the optional below, so a missing problem has to end the test here.
    ASSERT_TRUE(problem.has_value());
    // The message quotes the first 24 characters of the level and an ellipsis, but counts the
    // whole level. The 300 bytes are those of the second level alone; "{camera}/" is a level of
    // its own and adds nothing.
    EXPECT_EQ(*problem, QString::fromUtf8("The folder name “") + repeated('L', 24) +
                            QString::fromUtf8("…” is too long: 300 bytes, the destination takes at most 255."));
    // One character for each name, ten for the date: 1 + 1 + 1 + 1 + 240 + 1 + 10 = 255 bytes.
    draft.pattern = "{project}_{camera}_" + repeated('L', 240) + "_{date}";
    EXPECT_FALSE(TemplateEditorView::patternProblem(draft).has_value());
    // One more letter makes 256 bytes, the first length that is refused even with the shortest
    // value in each placeholder.
    draft.pattern += "L";
    EXPECT_TRUE(TemplateEditorView::patternProblem(draft).has_value());
    // The pattern is still the one of 256 bytes that was just refused, so only the flat flag can
    // make the problem go away.
    draft.isFlat = true;  // a flat template makes no folder of its pattern
    EXPECT_FALSE(TemplateEditorView::patternProblem(draft).has_value());
    L10n::setCurrent(AppLanguage::chinese);
    // The flag must be off again: a flat draft gives no problem, and the next line reads the text
    // without asking whether there is one.
    draft.isFlat = false;
    EXPECT_TRUE(TemplateEditorView::patternProblem(draft)->contains(QString::fromUtf8("字节")));
    L10n::setCurrent(AppLanguage::system);
}

// A destination's rules come from the file system holding it: the limit
// the kernel gives, the characters FAT, exFAT and SMB refuse.
TEST(FolderNameFields, TheDestinationsFileSystemSaysWhatItRefuses) {
    MountFixture fx;
    const QString card = fx.makeMountPoint(QStringLiteral("CARD"));
    const QString share = fx.makeMountPoint(QStringLiteral("Share"));
    fx.addMount(card, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"));
    fx.addMount(share, QStringLiteral("cifs"), QStringLiteral("//nas/Share"));
    // Both mounts are added before the table is written, and the lookups below are given the path
    // of this table, so the types they find are the ones named here.
    fx.writeTable();
    // The path lies two folders below the mount point and the test creates neither of them. The
    // rules still come from the mount that holds the path.
    const DestinationNameRules onCard = DestinationNameRules::of(card + "/Footage/Day1", fx.mountInfoPath());
    EXPECT_EQ(onCard.fileSystem, "exfat");
    // The tab shows that a control character is refused along with the printable ones. A failure
    // prints the character's number, since a tab would not be readable in the output.
    for (const QChar c : QStringLiteral("\"*:<>?\\|\t")) EXPECT_TRUE(onCard.refusedCharacters.contains(c)) << int(c.unicode());
    EXPECT_FALSE(onCard.refusedCharacters.contains(QLatin1Char('_')));
    // Only an upper bound is checked, because the limit comes from the system running the test and
    // may be lower than the default.
    EXPECT_LE(onCard.maxNameBytes, NameLimit::kDefault);
    EXPECT_EQ(DestinationNameRules::of(share, fx.mountInfoPath()).fileSystem, "cifs");
    EXPECT_TRUE(DestinationNameRules::of(fx.root(), fx.mountInfoPath()).refusedCharacters.isEmpty());
    // The type "fuse.gvfsd-fuse" does not tell what lies behind it; the "smb-share:" part of the
    // path does, so the set must equal that of a cifs mount.
    EXPECT_EQ(DestinationNameRules::refusedCharactersOf("fuse.gvfsd-fuse", "/run/user/1000/gvfs/smb-share:server=nas,share=m/x"),
              DestinationNameRules::refusedCharactersOf("cifs"));
    EXPECT_TRUE(DestinationNameRules::refusedCharactersOf("ext4").isEmpty());
    // The root refuses no characters and the card does, so the merged rules must take over both
    // the card's characters and its file system name. The receiver is the laxer side here, which
    // shows that it does not simply win.
    DestinationNameRules both = DestinationNameRules::of(fx.root(), fx.mountInfoPath()).strictest(onCard);
    EXPECT_EQ(both.refusedCharacters, onCard.refusedCharacters);
    EXPECT_EQ(both.fileSystem, "exfat");
}

// The pane's pattern field with a 300-character level typed in: the line
// under it says why, the start bar says the same and no copy can start;
// taking the level back out clears both. The template editor refuses to
// save such a pattern.
TEST(FolderNameFields, AFieldSaysWhyAndTheCopyCannotStart) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    // Stored before the pane is built on the same settings, so the custom pattern is the chosen
    // template from the start.
    SettingsStore::standard().setString(QStringLiteral("folderStructureTemplate"), QStringLiteral("custom"));
    QTemporaryDir destination;
    const VolumeInfo card(QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    FakePickerWindow window;
    window.volumes = {card};
    window.selected = {card.id};
    window.destination = destination.path();
    DestinationPickerView pane(window.bindings(), SettingsStore::standard());
    pane.resize(420, 900);
    pane.show();
    auto* advanced = pane.findChild<AdvancedOptionsSection*>();
    // The section is opened by a click on its header because isVisible() is true only when every
    // parent is shown too; the check on the problem line below relies on that.
    QTest::mouseClick(advanced->header(), Qt::LeftButton);
    FolderStructureSection* folders = advanced->folderStructure();
    QLineEdit* field = folders->customPatternField();
    QLabel* line = folders->patternProblemLine();
    auto* hint = pane.findChild<ElidedLabel*>(QStringLiteral("copyPlaceholderHint"));
    ASSERT_NE(hint, nullptr);
    // The pane must be ready to copy before anything is typed. Otherwise the later refusal could
    // come from an unfinished start and not from the name.
    ASSERT_TRUE(waitUntil([&] { return pane.model()->isReadyToCopy(); }));
    EXPECT_TRUE(line->isHidden());

    field->setFocus();
    // Real key events drive the field, 9 for "{camera}/" and 300 for the level, so the problem has
    // to appear through the same path as a user's typing.
    QTest::keyClicks(field, QStringLiteral("{camera}/") + repeated('L', 300));
    ASSERT_TRUE(line->isVisible());
    const QString why = QString::fromUtf8("The folder name “") + repeated('L', 24) +
                        QString::fromUtf8("…” is too long: 300 bytes, the destination takes at most 255.");
    EXPECT_EQ(line->text(), why);
    EXPECT_FALSE(pane.model()->isReadyToCopy());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->fullText(), why);
    // The model is called directly, past any disabled button, to show that it refuses the start by
    // itself.
    pane.model()->startCopy();
    EXPECT_EQ(window.starts, 0);

    // Sixty backspaces leave 240 of the 300 letters, which fits in 255 bytes. The level only has
    // to become short enough, not disappear.
    for (int i = 0; i < 60; ++i) QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(line->isHidden());
    EXPECT_TRUE(pane.model()->isReadyToCopy());

    TemplateEditorView::Draft draft;
    draft.name = QStringLiteral("Long");
    // The save callback reports a failure, so the test also fails if a draft is saved at any point
    // while the pattern is edited.
    TemplateEditorView editor(draft, true, [](const TemplateEditorView::Draft&) { ADD_FAILURE() << "saved"; });
    editor.open();
    auto* pattern = editor.findChild<QLineEdit*>(QStringLiteral("templatePatternField"));
    auto* save = editor.findChild<QPushButton*>(QStringLiteral("templateEditorSave"));
    auto* editorLine = editor.findChild<QLabel*>(QStringLiteral("templatePatternProblem"));
    EXPECT_TRUE(save->isEnabled());
    // Selecting everything makes the typed letters replace the pattern already in the field, so
    // the level is exactly 256 bytes long. The single backspace further down makes it 255 and must
    // enable saving again.
    pattern->selectAll();
    QTest::keyClicks(pattern, repeated('L', 256));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(editorLine->isVisible());
    QTest::keyClick(pattern, Qt::Key_Backspace);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(editorLine->isHidden());
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
