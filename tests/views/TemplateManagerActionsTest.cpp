/*
 * Works the template sheet and its editor as a user would, by clicks and typed text, and then
 * reads the result back from the settings. The chosen key lives in the fixture and reaches the
 * view through a pair of lambdas, while the templates and the list of hidden built-ins go through
 * FolderStructureTemplate into the settings store. Checks therefore compare the view's rows with
 * what was really saved. Within a test the steps build on each other, so the order of the blocks
 * matters: a template added early is edited around, chosen and deleted later.
 */
#include "views/settings/TemplateManagerView.h"

#include "engine/FolderPattern.h"
#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "views/shared/ClickableRow.h"

#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The text goes through fromUtf8 because some literals hold characters outside ASCII, such as the
// ellipsis and the Chinese date format. With the parenthesis, u8 is an ordinary function call and
// not the string prefix.
QString u8(const char* text) { return QString::fromUtf8(text); }

class TemplateManagerActions : public ::testing::Test {
protected:
    // Some checks compare with fixed English text such as "New Template". The language is global
    // state, so TearDown puts it back to the system's.
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    std::unique_ptr<TemplateManagerView> open() {
        auto view = std::make_unique<TemplateManagerView>(
            TemplateManagerView::KeyBinding{[this] { return key; }, [this](const QString& k) { key = k; }});
        view->open();
        return view;
    }
    // Looks the row up anew on each call, so no row pointer is held while the view refreshes. The
    // ASSERT macros need a void function, and a failure leaves only this helper: the calling test
    // goes on.
    static void clickIn(const TemplateManagerView& view, const QString& rowKey, const char* button) {
        ClickableRow* row = view.row(rowKey);
        ASSERT_NE(row, nullptr) << rowKey.toStdString();
        auto* b = row->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << rowKey.toStdString() << " " << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // findChildren returns direct children in their order, so the expected lists fix the order of
    // the buttons as well as their names. The row must exist.
    static QStringList buttonsOf(const TemplateManagerView& view, const QString& rowKey) {
        QStringList names;
        for (QPushButton* b : view.row(rowKey)->findChildren<QPushButton*>()) names << b->objectName();
        return names;
    }
    // Types into the open editor's fields and saves it.
    static void fillAndSave(TemplateEditorView* editor, const QString& name, const QString& pattern) {
        ASSERT_NE(editor, nullptr);
        auto* nameField = editor->findChild<QLineEdit*>(u8("templateNameField"));
        // keyClicks adds to the text already there, so both fields are emptied first. That lets
        // the helper serve new templates and edits alike.
        nameField->clear();
        QTest::keyClicks(nameField, name);
        auto* patternField = editor->findChild<QLineEdit*>(u8("templatePatternField"));
        patternField->clear();
        QTest::keyClicks(patternField, pattern);
        // A disabled button ignores the click, so the name passed in must not be blank.
        QTest::mouseClick(editor->findChild<QPushButton*>(u8("templateEditorSave")), Qt::LeftButton);
    }
    // Loads from the settings at each call and so shows what was saved, not what the view holds in
    // memory.
    static QList<FolderStructureTemplate> stored() { return FolderStructureTemplate::loadUserTemplates(); }

    TempHome home;
    QString key = u8("flat");
};

// One view goes through the whole life of a template. The buttons in a row tell its state: an
// untouched built-in offers Edit and Hide, a user template Edit and Delete, an edited built-in
// Edit and Restore. "custom" can only be hidden.
TEST_F(TemplateManagerActions, AddEditRestoreDeleteHideAndBringBack) {
    auto view = open();
    const qsizetype builtIns = FolderStructureTemplate::builtInDefaults().size();
    ASSERT_EQ(view->templates().size(), builtIns);
    EXPECT_FALSE(view->findChild<QPushButton*>(u8("restoreHiddenButton"))->isVisible());
    EXPECT_EQ(buttonsOf(*view, u8("date")), (QStringList{"templateEditButton", "templateHideButton"}));
    EXPECT_EQ(buttonsOf(*view, u8("custom")), QStringList{"templateHideButton"});

    // Add: a blank name cannot be saved; the name is stored trimmed and an
    // empty description takes the name.
    QTest::mouseClick(view->findChild<QPushButton*>(u8("addTemplateButton")), Qt::LeftButton);
    TemplateEditorView* editor = view->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLabel*>(u8("templateEditorTitle"))->text(), "New Template");
    QTest::keyClicks(editor->findChild<QLineEdit*>(u8("templateNameField")), u8(" \t "));
    EXPECT_FALSE(editor->findChild<QPushButton*>(u8("templateEditorSave"))->isEnabled());
    fillAndSave(editor, u8("  Day Reels  "), u8(" {camera}/{date} "));
    ASSERT_EQ(stored().size(), 1);
    const FolderStructureTemplate mine = stored().first();
    // The key is generated, so only its form can be checked: "user_" and eight upper-case
    // hexadecimal digits. Later steps use mine.key.
    EXPECT_TRUE(QRegularExpression(u8("^user_[0-9A-F]{8}$")).match(mine.key).hasMatch()) << mine.key.toStdString();
    EXPECT_EQ(mine.name, "Day Reels");
    EXPECT_EQ(mine.description, "Day Reels");
    EXPECT_EQ(mine.pattern, "{camera}/{date}");
    EXPECT_TRUE(mine.userDefined);
    EXPECT_FALSE(mine.uppercaseOutput);
    // A new template goes to the end of the list, after the built-ins.
    EXPECT_EQ(view->templates().last(), mine);
    EXPECT_EQ(buttonsOf(*view, mine.key), (QStringList{"templateEditButton", "templateDeleteButton"}));

    // Cancelling a new template stores nothing.
    QTest::mouseClick(view->findChild<QPushButton*>(u8("addTemplateButton")), Qt::LeftButton);
    QTest::keyClicks(view->editor()->findChild<QLineEdit*>(u8("templateNameField")), u8("Never"));
    QTest::mouseClick(view->editor()->findChild<QPushButton*>(u8("templateEditorCancel")), Qt::LeftButton);
    EXPECT_EQ(stored().size(), 1);

    // Edit a built-in that upper-cases: it keeps its place, is stored under
    // its own key without upper case, and can be restored.
    const qsizetype ltoAt = view->templates().indexOf(*FolderStructureTemplate::find(u8("lto-project-date")));
    clickIn(*view, u8("lto-project-date"), "templateEditButton");
    EXPECT_EQ(view->editor()->findChild<QLabel*>(u8("templateEditorTitle"))->text(), "Edit Template");
    fillAndSave(view->editor(), u8("Tape"), u8("{project}/{date}"));
    ASSERT_EQ(stored().size(), 2);
    EXPECT_EQ(stored().last().key, u8("lto-project-date"));
    EXPECT_FALSE(stored().last().uppercaseOutput);
    EXPECT_EQ(view->templates().at(ltoAt).name, "Tape");
    // A user template stored under a built-in's key counts as a modified built-in, not as the
    // user's own. That is what puts Restore where Delete would be.
    EXPECT_EQ(TemplateManagerView::rowClass(view->templates().at(ltoAt), {u8("lto-project-date")}),
              TemplateManagerView::RowClass::modifiedBuiltIn);
    EXPECT_EQ(buttonsOf(*view, u8("lto-project-date")), (QStringList{"templateEditButton", "templateRestoreButton"}));
    clickIn(*view, u8("lto-project-date"), "templateRestoreButton");
    // Restoring takes out the stored copy only. The user's own template stays, and looking up the
    // key finds the built-in again, upper case included.
    EXPECT_EQ(stored(), QList<FolderStructureTemplate>{mine});
    EXPECT_EQ(view->templates().at(ltoAt), *FolderStructureTemplate::find(u8("lto-project-date")));
    EXPECT_TRUE(view->templates().at(ltoAt).uppercaseOutput);

    // Delete asks first: Cancel deletes nothing; Delete removes it, and a
    // chosen template falls back to "flat".
    key = mine.key;
    // The key was set through the bound variable, without a click on the row, so the view must
    // read the binding when it deletes.
    clickIn(*view, mine.key, "templateDeleteButton");
    // The alert must not block in a loop of its own: the click has to return before the test can
    // press the alert's buttons.
    ASSERT_NE(view->deleteAlert(), nullptr);
    EXPECT_TRUE(view->deleteAlert()->text().contains(u8("\"Day Reels\"")));
    QTest::mouseClick(view->deleteAlert()->findChild<QPushButton*>(u8("templateDeleteCancel")), Qt::LeftButton);
    EXPECT_FALSE(view->pendingDelete().has_value());
    EXPECT_EQ(stored().size(), 1);
    // Cancel ended the first request, so the row's button is pressed again to raise a new alert.
    clickIn(*view, mine.key, "templateDeleteButton");
    QTest::mouseClick(view->deleteAlert()->findChild<QPushButton*>(u8("templateDeleteConfirm")), Qt::LeftButton);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(key, "flat");
    EXPECT_FALSE(view->pendingDelete().has_value());

    // Hide: the chosen built-in falls back to "flat"; the footer offers to
    // bring the hidden ones back, which stores an empty list.
    key = u8("date");
    clickIn(*view, u8("date"), "templateHideButton");
    EXPECT_EQ(key, "flat");
    EXPECT_EQ(view->row(u8("date")), nullptr);
    // This pointer is used again after the click, so the footer must hide and show one button and
    // not build a new one.
    auto* restoreHidden = view->findChild<QPushButton*>(u8("restoreHiddenButton"));
    EXPECT_TRUE(restoreHidden->isVisible());
    EXPECT_EQ(restoreHidden->text(), L10n::templateManagerRestoreHidden(1));
    QTest::mouseClick(restoreHidden, Qt::LeftButton);
    EXPECT_TRUE(SettingsStore::standard().contains(FolderStructureTemplate::deletedBuiltInKeysKey()));
    EXPECT_TRUE(FolderStructureTemplate::loadDeletedBuiltInKeys().isEmpty());
    EXPECT_FALSE(restoreHidden->isVisible());
    EXPECT_NE(view->row(u8("date")), nullptr);

    // Editing a hidden built-in shows it again; Restore All drops every change.
    FolderStructureTemplate::saveDeletedBuiltInKeys({u8("camera")});
    // A hidden built-in is not returned by find(), so the draft is taken from "date" and given the
    // key "camera". It is saved by a direct call because the key is set on the draft, not through
    // the editor's fields.
    view->prepareEdit(*FolderStructureTemplate::find(u8("date")));
    TemplateEditorView::Draft draft = view->editor()->draft();
    draft.key = u8("camera");
    view->saveTemplateEdits(draft);
    EXPECT_TRUE(FolderStructureTemplate::loadDeletedBuiltInKeys().isEmpty());
    QTest::mouseClick(view->findChild<QPushButton*>(u8("restoreAllTemplatesButton")), Qt::LeftButton);
    // Restore All removes the stored entry itself, and with it the "camera" edit saved just
    // before.
    EXPECT_FALSE(SettingsStore::standard().contains(FolderStructureTemplate::userTemplatesKey()));
    EXPECT_EQ(view->templates(), FolderStructureTemplate::builtInDefaults());
}

// The editor's preview shows the folders a copy makes for the same template.
TEST_F(TemplateManagerActions, TheEditorsPreviewIsThePathACopyWrites) {
    auto view = open();
    const struct {
        const char* pattern;
        const char* dateFormat;
    } cases[] = {
        {"{camera}/{date}", "YYYY-MM-DD"},
        {"{project}/{year}/{month}/{day}", "YYYYMMDD"},
        {"Shoot/{date}", "YYMMDD"},
        {"{date}_{camera}", "YYYY年MM月DD日"},
    };
    for (const auto& c : cases) {
        view->prepareNewTemplate();
        TemplateEditorView* editor = view->editor();
        auto* picker = editor->findChild<QComboBox*>(u8("templateDateFormatPicker"));
        // The picker is set by the format string held as item data, not by its visible text.
        // findData gives -1 for a format the picker lacks, which would clear the selection.
        picker->setCurrentIndex(picker->findData(QString::fromUtf8(c.dateFormat)));
        fillAndSave(editor, u8("Preview"), QString::fromUtf8(c.pattern));
        const QString savedKey = stored().last().key;

        // The template is loaded from the settings and opened again, so the preview is built from
        // what was saved and not from the text just typed.
        view->prepareEdit(*FolderStructureTemplate::find(savedKey));
        const QString shown = view->editor()->findChild<QLabel*>(u8("templatePreviewLine"))->text();
        FolderPattern::Request request;
        request.templateKey = savedKey;
        // Project and camera must be the same sample values the preview uses, or the two paths
        // would differ for a reason other than the template.
        request.projectName = L10n::templateManagerPreviewProject();
        request.cameraName = u8("A-CAM");
        const QString copied = FolderPattern::templateSubPath(request, QDateTime::currentDateTime());
        EXPECT_EQ(shown, u8("/Destination Folder/") + copied + u8("/Media…")) << c.pattern;
        view->editor()->close();
    }

    // No preview for a blank pattern or a flat template.
    view->prepareNewTemplate();
    TemplateEditorView* editor = view->editor();
    auto* box = editor->findChild<QWidget*>(u8("templatePreviewBox"));
    EXPECT_TRUE(box->isVisible());
    editor->findChild<QCheckBox*>(u8("templateFlatCheck"))->setChecked(true);
    EXPECT_FALSE(box->isVisible());
    // Flat is switched off again so that the blank pattern alone has to hide the box.
    editor->findChild<QCheckBox*>(u8("templateFlatCheck"))->setChecked(false);
    editor->findChild<QLineEdit*>(u8("templatePatternField"))->setText(u8("  "));
    EXPECT_FALSE(box->isVisible());
}

// A stored user list that cannot be read is kept aside before a save
// replaces it, and the sheet says where.
TEST_F(TemplateManagerActions, AnUnreadableStoredListSurvivesASave) {
    const QByteArray broken("[{\"key\": \"user_1\", \"name\": \"Half");
    // The text breaks off inside a string, so it cannot be parsed as JSON. It has to be in the
    // settings before the view opens.
    SettingsStore::standard().setData(FolderStructureTemplate::userTemplatesKey(), broken);
    auto view = open();
    auto* note = view->findChild<QLabel*>(u8("templateRescueNote"));
    // Opening the sheet gives no notice; the old list is put aside only when a save is about to
    // overwrite it.
    EXPECT_FALSE(note->isVisible());
    QTest::mouseClick(view->findChild<QPushButton*>(u8("addTemplateButton")), Qt::LeftButton);
    fillAndSave(view->editor(), u8("New"), u8("{camera}"));

    // The end of the file name varies, so the file is found by pattern.
    const QStringList kept = QDir(AppPaths::configDir()).entryList({u8("userFolderTemplates.corrupt-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile file(QDir(AppPaths::configDir()).filePath(kept.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The copy must match byte for byte, since a list that cannot be parsed can only be kept raw.
    EXPECT_EQ(file.readAll(), broken);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), L10n::templateManagerListRescued(AppPaths::configDir()));
    // Nothing could be read from the broken list, so the saved one holds just the new template.
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored().first().name, "New");

    // Once readable, later saves keep nothing aside.
    QTest::mouseClick(view->findChild<QPushButton*>(u8("addTemplateButton")), Qt::LeftButton);
    fillAndSave(view->editor(), u8("Second"), u8("{date}"));
    EXPECT_EQ(QDir(AppPaths::configDir()).entryList({u8("userFolderTemplates.corrupt-*")}, QDir::Files).size(), 1);
    EXPECT_EQ(stored().size(), 2);
}

}  // namespace
