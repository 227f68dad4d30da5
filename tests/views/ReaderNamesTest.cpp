#include "views/shared/AccessibleNames.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QAccessibleInterface* faceOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// A label is read by its words: a glyph before or after them, the markup of
// a rich text and the marks that let a path wrap are not spoken; a label
// that is a glyph alone is hidden from a reader.
TEST(ReaderNames, LabelsAreReadByTheirWords) {
    AccessibleNames::install();
    struct Case {
        const char* shown;
        const char* read;
    };
    for (const Case& c : {Case{"\u26C1  Source Card", "Source Card"}, Case{"All Passed \u2713", "All Passed"},
                          Case{"\u25D4 85.1 MB/s", "85.1 MB/s"}, Case{"R&D", "R&D"},
                          Case{"/Volumes/\u200BFootage", "/Volumes/Footage"}, Case{"<b>Verified</b>", "Verified"},
                          Case{"\u203A", ""}}) {
        QWidget holder;
        auto* label = new QLabel(QString::fromUtf8(c.shown), &holder);
        QAccessibleInterface* face = faceOf(label);
        ASSERT_NE(face, nullptr) << c.shown;
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.read)) << c.shown;
        if (QString::fromUtf8(c.read).isEmpty()) {
            EXPECT_TRUE(face->state().invisible) << c.shown;
        }
    }
}

// A control's role given by the pane holds whatever the toolkit makes of its
// class; a tooltip in markup is described in its words; a slider whose stops
// stand for MB/s is read in MB/s.
TEST(ReaderNames, RolesDescriptionsAndValuesAreTheControlsOwn) {
    AccessibleNames::install();
    QWidget holder;
    // A reader that is listening asks for a control as soon as its text is
    // set: the role is given first.
    auto* segment = new QPushButton(&holder);
    AccessibleNames::setRole(segment, QAccessible::RadioButton);
    segment->setText(QStringLiteral("4"));
    segment->setCheckable(true);
    segment->setChecked(true);
    EXPECT_EQ(faceOf(segment)->role(), QAccessible::RadioButton);
    EXPECT_TRUE(faceOf(segment)->state().checked);

    auto* row = new QFrame(&holder);
    AccessibleNames::setRole(row, QAccessible::ListItem);
    AccessibleNames::setChecked(row, true);
    EXPECT_EQ(faceOf(row)->role(), QAccessible::ListItem);
    EXPECT_TRUE(faceOf(row)->state().checkable);
    EXPECT_TRUE(faceOf(row)->state().checked);

    auto* eject = new QPushButton(QStringLiteral("Eject"), &holder);
    eject->setToolTip(QStringLiteral("<p style=\"white-space:pre\">Eject &quot;H4CARD&quot;</p>"));
    EXPECT_EQ(faceOf(eject)->text(QAccessible::Description), QStringLiteral("Eject \"H4CARD\""));

    auto* slider = new QSlider(Qt::Horizontal, &holder);
    AccessibleNames::readInUnits(slider, 64);
    slider->setRange(0, 16);
    slider->setValue(3);
    AccessibleNames::setValueText(slider, QStringLiteral("192 MB/s"));
    QAccessibleValueInterface* value = faceOf(slider)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 192);
    EXPECT_EQ(value->maximumValue().toInt(), 1024);
    EXPECT_EQ(faceOf(slider)->text(QAccessible::Value), QStringLiteral("192 MB/s"));
    value->setCurrentValue(256);
    EXPECT_EQ(slider->value(), 4);
}

}  // namespace
