#include "views/settings/CameraPresetManagerView.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "views/settings/EditPresetView.h"
#include "views/settings/PresetColorSwatch.h"
#include "views/shared/Palette.h"

#include "support/TempHome.h"

#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

class CameraPresetManager : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    static QWidget* rowOf(const CameraPresetManagerView& view, const QString& id) {
        for (QWidget* row : view.findChildren<QWidget*>(u8("cameraPresetRow")))
            if (row->property("presetId").toString() == id) return row;
        return nullptr;
    }
    static void clickIn(const CameraPresetManagerView& view, const QString& id, const char* button) {
        QWidget* row = rowOf(view, id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        QTest::mouseClick(row->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    static QStringList selected(const EditPresetView& editor, const char* prefix) {
        QStringList names;
        for (QAbstractButton* b : editor.findChildren<QAbstractButton*>())
            if (b->objectName().startsWith(QLatin1String(prefix)) && b->property("selected").toBool())
                names << b->objectName().mid(int(qstrlen(prefix)));
        return names;
    }

    TempHome home;
};

TEST_F(CameraPresetManager, AddEditDeleteAndResetAreStoredAtOnceInOrder) {
    CameraPresetManagerView view;
    view.open();
    const QList<CameraPosition> builtIn = CameraPosition::builtIn();
    ASSERT_EQ(builtIn.size(), 15);
    EXPECT_EQ(view.allPresets(), builtIn);
    EXPECT_TRUE(SettingsStore::standard().contains(QLatin1String(kCameraPresetsKey)));  // opening stores the catalogue
    EXPECT_EQ(view.findChildren<QWidget*>(u8("cameraPresetRow")).size(), 15);

    // Add: empty name, orange, the camera icon; Save reads "Add" and waits
    // for a name that is more than blanks.
    QTest::mouseClick(view.findChild<QPushButton*>(u8("cameraPresetAddButton")), Qt::LeftButton);
    EditPresetView* editor = view.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLabel*>(u8("presetEditorTitle"))->text(), "Add Camera");
    auto* save = editor->findChild<QPushButton*>(u8("presetEditorSave"));
    EXPECT_TRUE(save->text().endsWith(u8("Add")));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(selected(*editor, "swatch_"), QStringList{"orange"});
    EXPECT_EQ(selected(*editor, "iconCell_"), QStringList{"camera.fill"});
    auto* name = editor->findChild<QLineEdit*>(u8("presetNameField"));
    // The ideographic and no-break spaces an input method commits are
    // blanks too.
    const auto commit = [&](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(name, &event);
    };
    QTest::keyClicks(name, u8(" "));
    commit(u8("\t\u3000\u00A0"));
    EXPECT_EQ(name->text(), u8(" \t\u3000\u00A0"));
    EXPECT_FALSE(save->isEnabled());
    name->clear();
    commit(u8("\u3000"));
    QTest::keyClicks(name, u8(" Under water"));
    commit(u8("\u00A0 "));
    // Return in the field neither saves nor closes.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(CameraPosition::presets().size(), 15);
    QTest::mouseClick(editor->findChild<QAbstractButton*>(u8("swatch_teal")), Qt::LeftButton);
    QTest::mouseClick(editor->findChild<QPushButton*>(u8("iconCell_airplane")), Qt::LeftButton);
    EXPECT_EQ(editor->findChild<QPushButton*>(u8("iconCell_airplane"))->toolTip(), "Drone");
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(view.allPresets().size(), 16);
    const CameraPosition added = view.allPresets().last();
    EXPECT_TRUE(added.id.startsWith(u8("custom_")));
    EXPECT_EQ(added.name, "Under water");
    EXPECT_EQ(added.icon, "airplane");
    EXPECT_EQ(added.colorName, "teal");
    EXPECT_EQ(CameraPosition::presets(), view.allPresets());

    // Edit keeps the identifier and the place; Cancel hands over nothing.
    const CameraPosition second = view.allPresets().at(1);
    clickIn(view, second.id, "cameraPresetEdit");
    EXPECT_EQ(view.editor()->findChild<QLabel*>(u8("presetEditorTitle"))->text(), "Edit Camera");
    EXPECT_TRUE(view.editor()->findChild<QPushButton*>(u8("presetEditorSave"))->text().endsWith(u8("Save")));
    view.editor()->findChild<QLineEdit*>(u8("presetNameField"))->setText(u8("Changed"));
    QTest::mouseClick(view.editor()->findChild<QPushButton*>(u8("presetEditorCancel")), Qt::LeftButton);
    EXPECT_EQ(CameraPosition::presets().at(1), second);
    clickIn(view, second.id, "cameraPresetEdit");
    view.editor()->findChild<QLineEdit*>(u8("presetNameField"))->setText(u8("B Roll"));
    QTest::mouseClick(view.editor()->findChild<QPushButton*>(u8("presetEditorSave")), Qt::LeftButton);
    ASSERT_EQ(CameraPosition::presets().size(), 16);
    EXPECT_EQ(CameraPosition::presets().at(1).id, second.id);
    EXPECT_EQ(CameraPosition::presets().at(1).name, "B Roll");

    // Delete asks; Cancel keeps the preset, Delete removes it.
    clickIn(view, added.id, "cameraPresetDelete");
    ASSERT_NE(view.deleteAlert(), nullptr);
    EXPECT_EQ(view.deleteAlert()->text().remove(QChar(0x200B)), L10n::cameraPresetDeleteConfirm(u8("Under water")));
    QTest::mouseClick(view.deleteAlert()->findChild<QPushButton*>(u8("cameraPresetDeleteCancel")), Qt::LeftButton);
    EXPECT_FALSE(view.pendingDelete().has_value());
    EXPECT_EQ(CameraPosition::presets().size(), 16);
    clickIn(view, added.id, "cameraPresetDelete");
    QTest::mouseClick(view.deleteAlert()->findChild<QPushButton*>(u8("cameraPresetDeleteConfirm")), Qt::LeftButton);
    EXPECT_EQ(CameraPosition::presets().size(), 15);
    EXPECT_EQ(rowOf(view, added.id), nullptr);

    // Reset brings the built-in list back at once.
    QTest::mouseClick(view.findChild<QPushButton*>(u8("cameraPresetResetButton")), Qt::LeftButton);
    EXPECT_EQ(CameraPosition::presets(), CameraPosition::builtIn());
    EXPECT_EQ(view.allPresets(), CameraPosition::builtIn());
}

// A stored preset the choices do not offer keeps its icon and colour unless
// the user picks others, and its icon name is only ever looked up.
TEST_F(CameraPresetManager, AnIconOrColourTheChoicesDoNotOfferIsKept) {
    CameraPosition::saveAllPresets({CameraPosition(u8("p1"), u8("Odd"), u8("../../etc/passwd"), u8("chartreuse"))});
    CameraPresetManagerView view;
    view.open();
    QWidget* row = rowOf(view, u8("p1"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>(u8("cameraPresetIcon"))->text(), u8("●"));
    clickIn(view, u8("p1"), "cameraPresetEdit");
    EditPresetView* editor = view.editor();
    EXPECT_TRUE(selected(*editor, "iconCell_").isEmpty());
    EXPECT_TRUE(selected(*editor, "swatch_").isEmpty());
    QTest::mouseClick(editor->findChild<QPushButton*>(u8("presetEditorSave")), Qt::LeftButton);
    EXPECT_EQ(CameraPosition::presets(),
              QList<CameraPosition>{CameraPosition(u8("p1"), u8("Odd"), u8("../../etc/passwd"), u8("chartreuse"))});

    // Deleting the last preset brings the built-in list back.
    clickIn(view, u8("p1"), "cameraPresetDelete");
    QTest::mouseClick(view.deleteAlert()->findChild<QPushButton*>(u8("cameraPresetDeleteConfirm")), Qt::LeftButton);
    EXPECT_EQ(view.allPresets(), CameraPosition::builtIn());
}

// A swatch is a 46 x 42 frame holding a 22-point circle of its colour over
// its name; chosen, the circle wears a white ring and the name turns from the
// secondary to the primary colour, never the swatch's own (yellow on white
// is hard to read).
TEST_F(CameraPresetManager, ASwatchIsACircleOverItsNameRingedWhenChosen) {
    EditPresetView editor(PresetEditMode::add(), {});
    editor.open();
    auto* yellow = editor.findChild<PresetColorSwatch*>(u8("swatch_yellow"));
    ASSERT_NE(yellow, nullptr);
    EXPECT_EQ(yellow->size(), QSize(46, 42));
    EXPECT_EQ(yellow->label(), u8("Yellow"));
    QTest::mouseClick(yellow, Qt::LeftButton);
    EXPECT_EQ(editor.selectedColorName(), u8("yellow"));
    EXPECT_EQ(selected(editor, "swatch_"), QStringList{"yellow"});

    const auto drawn = [](PresetColorSwatch* swatch) {
        QImage image(swatch->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        swatch->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    // The circle's top edge sits where the 22-point circle and the name,
    // three points below it, centre the pair in the frame.
    const int labelHeight = QFontMetrics([&] {
                                QFont f = yellow->font();
                                f.setPixelSize(9);
                                return f;
                            }()).height();
    const double top = (42 - (22 + 3 + labelHeight)) / 2.0;
    const QPoint centre(23, int(top + 11));
    const QPoint ring(23, int(top + 1));
    const QImage chosen = drawn(yellow);
    EXPECT_EQ(chosen.pixelColor(centre).rgb(), Palette::yellow().rgb());
    EXPECT_EQ(chosen.pixelColor(ring).rgb(), QColor(Qt::white).rgb());
    auto* teal = editor.findChild<PresetColorSwatch*>(u8("swatch_teal"));
    const QImage plain = drawn(teal);
    EXPECT_EQ(plain.pixelColor(centre).rgb(), Palette::teal().rgb());
    EXPECT_EQ(plain.pixelColor(ring).rgb(), Palette::teal().rgb());

    // The name's most solid pixel: the text colour where a glyph's stem is
    // (the secondary colour is the primary one, faded).
    const auto nameInk = [&](const QImage& image) {
        QColor ink(Qt::transparent);
        for (int y = int(top + 25); y < 40; ++y)
            for (int x = 4; x < 42; ++x)
                if (image.pixelColor(x, y).alpha() > ink.alpha()) ink = image.pixelColor(x, y);
        return ink;
    };
    // Anti-aliasing at 9 points leaves the thinnest stems a shade off.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
               std::abs(a.blue() - b.blue()) <= 8;
    };
    EXPECT_TRUE(near(nameInk(chosen), Palette::primary())) << nameInk(chosen).name().toStdString();
    EXPECT_GT(nameInk(chosen).alpha(), 240);
    EXPECT_TRUE(near(nameInk(plain), Palette::primary())) << nameInk(plain).name().toStdString();
    EXPECT_NEAR(nameInk(plain).alpha(), Palette::secondary().alpha(), 30);
}

// One 300-character name: every row's buttons stay inside the list and the
// name is cut, its whole (escaped) text in the tooltip.
TEST_F(CameraPresetManager, ALongNameLeavesEveryRowsButtonsInView) {
    const QString longName = u8("<i>Cam & Co</i> ") + QString(300 - 16, QLatin1Char('C'));
    CameraPosition::addPreset(longName, u8("camera.fill"), u8("blue"));
    CameraPresetManagerView view;
    view.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto* list = view.findChild<QScrollArea*>(u8("cameraPresetList"));
    const QRect viewport = list->viewport()->rect();
    const QList<QWidget*> rows = view.findChildren<QWidget*>(u8("cameraPresetRow"));
    ASSERT_FALSE(rows.isEmpty());
    for (QWidget* row : rows)
        for (QPushButton* button : row->findChildren<QPushButton*>()) {
            const QRect at(button->mapTo(list->viewport(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(at.left() >= 0 && viewport.contains(at.topRight()))
                << button->objectName().toStdString() << " of " << row->property("presetId").toString().toStdString();
        }
    QLabel* name = rows.last()->findChild<QLabel*>(u8("cameraPresetName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(name->toolTip(), longName.toHtmlEscaped());
}

}  // namespace
