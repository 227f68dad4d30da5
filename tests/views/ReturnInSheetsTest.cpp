// Return in a field of a shown sheet: Qt has by then made the sheet's first
// auto-default button its default (the feedback form's Close, the template
// editor's Cancel, the camera editor's close button), so these tests show
// each sheet and wait until it is on screen before they type, as a user does.

#include "services/FeedbackService.h"
#include "l10n/L10n.h"
#include "views/info/FeedbackView.h"
#include "views/settings/EditPresetView.h"
#include "views/settings/TemplateEditorView.h"
#include "views/shared/QuickAddCameraDialog.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ReturnInSheets : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    // Shows `sheet` and waits until it is on screen, its default button made.
    static void show(QDialog* sheet) {
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        sheet->activateWindow();
    }
    // Types `text` into `field` and presses Return there, the field focused.
    static void typeAndReturn(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        // Whatever the key set going (a close, a deferred delete) runs now.
        waitUntil([] { return false; }, 50);
    }
    template <typename T>
    static T* find(QWidget* sheet, const char* name) {
        T* child = sheet->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    TempHome home;
};

// Return stores the endpoint in its field and does nothing in the title and
// contact fields; the report stays as written, the sheet open.
TEST_F(ReturnInSheets, TheFeedbackFormKeepsTheReportAndStoresTheEndpoint) {
    FeedbackService::setEndpointURL(QStringLiteral("http://127.0.0.1:9/old"));
    QPointer<FeedbackView> form = new FeedbackView;
    show(form);
    ASSERT_NE(form->findChild<QPushButton*>(QStringLiteral("feedbackCloseButton")), nullptr);

    typeAndReturn(find<QLineEdit>(form, "feedbackTitleField"), QStringLiteral("Eject hangs"));
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    find<QPlainTextEdit>(form, "feedbackDescriptionField")->setPlainText(QStringLiteral("After a copy"));
    typeAndReturn(find<QLineEdit>(form, "feedbackContactField"), QStringLiteral("me@example.org"));
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    // The focus on the system-information toggle: Return leaves it as it is.
    auto* toggle = find<QCheckBox>(form, "feedbackSystemInfoToggle");
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Return);
    waitUntil([] { return false; }, 50);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(toggle->isChecked());

    auto* endpoint = find<QLineEdit>(form, "feedbackEndpointField");
    endpoint->selectAll();
    typeAndReturn(endpoint, QStringLiteral("http://127.0.0.1:9/new"));
    EXPECT_EQ(FeedbackService::endpointURL(), QStringLiteral("http://127.0.0.1:9/new"));
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(find<QLineEdit>(form, "feedbackTitleField")->text(), QStringLiteral("Eject hangs"));
    EXPECT_EQ(find<QPlainTextEdit>(form, "feedbackDescriptionField")->toPlainText(), QStringLiteral("After a copy"));
    EXPECT_EQ(find<QLineEdit>(form, "feedbackContactField")->text(), QStringLiteral("me@example.org"));
    EXPECT_TRUE(find<QPushButton>(form, "feedbackSubmitButton")->isEnabled());
    delete form.data();
    FeedbackService::setEndpointURL(FeedbackService::defaultEndpoint());
}

// Return in any field of the template editor neither saves nor cancels; the
// draft keeps every edit until Save.
TEST_F(ReturnInSheets, TheTemplateEditorKeepsTheDraftOpen) {
    int saves = 0;
    TemplateEditorView::Draft saved;
    TemplateEditorView::Draft draft;
    draft.key = QStringLiteral("user_1A2B3C4D");
    TemplateEditorView editor(draft, true, [&](const TemplateEditorView::Draft& d) {
        ++saves;
        saved = d;
    });
    show(&editor);
    typeAndReturn(find<QLineEdit>(&editor, "templateNameField"), QStringLiteral("Wedding"));
    typeAndReturn(find<QLineEdit>(&editor, "templateDescriptionField"), QStringLiteral("Two cameras"));
    auto* pattern = find<QLineEdit>(&editor, "templatePatternField");
    pattern->selectAll();
    typeAndReturn(pattern, QStringLiteral("{date}/{camera}"));
    auto* icon = find<QLineEdit>(&editor, "templateIconField");
    icon->selectAll();
    typeAndReturn(icon, QStringLiteral("camera"));
    for (QWidget* other : {static_cast<QWidget*>(find<QComboBox>(&editor, "templateDateFormatPicker")),
                           static_cast<QWidget*>(find<QCheckBox>(&editor, "templateFlatCheck"))}) {
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Return);
    }
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.result(), 0);
    EXPECT_EQ(saves, 0);

    QTest::mouseClick(find<QPushButton>(&editor, "templateEditorSave"), Qt::LeftButton);
    ASSERT_EQ(saves, 1);
    EXPECT_EQ(saved.name, QStringLiteral("Wedding"));
    EXPECT_EQ(saved.description, QStringLiteral("Two cameras"));
    EXPECT_EQ(saved.pattern, QStringLiteral("{date}/{camera}"));
    EXPECT_EQ(saved.iconName, QStringLiteral("camera"));
    EXPECT_FALSE(saved.isFlat);
}

// Return in the camera editor's name field neither saves nor closes it.
TEST_F(ReturnInSheets, TheCameraEditorNeitherSavesNorCloses) {
    int saves = 0;
    EditPresetView editor(PresetEditMode::add(), [&](const QString&, const QString&, const QString&) { ++saves; });
    show(&editor);
    auto* name = find<QLineEdit>(&editor, "presetNameField");
    typeAndReturn(name, QStringLiteral("Gimbal"));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.result(), 0);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(name->text(), QStringLiteral("Gimbal"));
}

// The quick-add prompt is an alert whose first action is Add & Assign:
// Return there adds what was typed, as the button does.
TEST_F(ReturnInSheets, TheQuickAddPromptAddsWhatWasTyped) {
    QPointer<QuickAddCameraDialog> prompt = new QuickAddCameraDialog;
    QSignalSpy added(prompt.data(), &QuickAddCameraDialog::addAndAssign);
    show(prompt);
    typeAndReturn(prompt->nameField(), QStringLiteral("Drone"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().first().toString(), QStringLiteral("Drone"));
    EXPECT_TRUE(waitUntil([&] { return prompt.isNull(); }));
}

}  // namespace
