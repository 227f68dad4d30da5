/*
 * Checks that Qt's built-in widget texts and the app's menus follow the chosen language. Small
 * helpers build a throwaway widget and return one of its texts, which the test examines for
 * Chinese characters. The language is set first and the Qt translations applied after it, before
 * any widget is built.
 */
#include "app/Application.h"
#include "app/ContentView.h"
#include "app/QtTranslations.h"
#include "l10n/L10n.h"

#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// One Han character is enough: "保存 (S)" passes, while an empty string fails.
bool hasHan(const QString& text) {
    for (const QChar c : text)
        if (c.script() == QChar::Script_Han) return true;
    return false;
}

QString lookInLabelOfAFilePanel() {
    QFileDialog panel;
    // The label searched for belongs to Qt's own dialog; a native panel would not offer it as a
    // child widget.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = panel.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    return label ? label->text() : QString();
}

QString saveButtonText() {
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    return buttons.button(QDialogButtonBox::Save)->text();
}

// In Chinese, Qt's own panels and buttons and the menu bar speak Chinese; back
// in English, Qt's texts are English again.
TEST(ChineseWindow, QtsOwnPanelsAndTheMenuBarFollowTheLanguage) {
    TempHome home;
    L10n::setCurrent(AppLanguage::chinese);
    ASSERT_TRUE(QtTranslations::apply()) << "qt6-translations-l10n is not installed";
    EXPECT_TRUE(hasHan(lookInLabelOfAFilePanel())) << lookInLabelOfAFilePanel().toStdString();
    EXPECT_TRUE(saveButtonText().contains(QStringLiteral("保存"))) << saveButtonText().toStdString();
    {
        ImageVoviCopierApp window(new ContentView(std::make_unique<IdleEngine>(), std::make_unique<FixedVolumeSource>(), nullptr));
        for (const char* name : {"copyMenu", "helpMenu"}) {
            auto* menu = window.findChild<QMenu*>(QLatin1String(name));
            ASSERT_NE(menu, nullptr) << name;
            EXPECT_TRUE(hasHan(menu->title())) << name << ": " << menu->title().toStdString();
            // Separators carry no text to check.
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) {
                    EXPECT_TRUE(hasHan(action->text())) << action->text().toStdString();
                }
        }
    }

    L10n::setCurrent(AppLanguage::english);
    // False is the expected answer for English; the texts read next show the Chinese is gone.
    EXPECT_FALSE(QtTranslations::apply());
    EXPECT_EQ(lookInLabelOfAFilePanel(), QStringLiteral("Look in:"));
    EXPECT_FALSE(hasHan(saveButtonText()));
    // The setting outlives this test, so it is put back for the next one.
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
