/*
 * Builds rows straight from constructor arguments and reads back their child widgets, so the
 * expectations cover what a row shows rather than how it stores it. One test runs a table of flag
 * combinations through the mark and the highlight; the other covers the optional parts, then sends
 * real mouse events to a shown row and counts the callbacks.
 */
#include "views/volumepicker/SelectionMark.h"
#include "views/volumepicker/VolumeRow.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(VolumeRow, LookFollowsPickableThenItsOwnFlagWhileTheTintFollowsEither) {
    // The mark follows checked when pickable and selected otherwise, while the highlight is
    // selected or checked. For {true, true, false} that gives an empty checkbox on a highlighted
    // row.
    struct Case {
        bool selected, pickable, checked;
        SelectionMark::Look look;
        bool markOn, highlighted;
    };
    const Case cases[] = {
        {false, false, false, SelectionMark::Look::radio, false, false},
        {true, false, false, SelectionMark::Look::radio, true, true},
        {false, false, true, SelectionMark::Look::radio, false, true},   // radio, empty, on a tint
        {false, true, false, SelectionMark::Look::checkbox, false, false},
        {true, true, false, SelectionMark::Look::checkbox, false, true}, // empty box, tinted
        {false, true, true, SelectionMark::Look::checkbox, true, true},
    };
    for (const Case& c : cases) {
        VolumeRow row(QStringLiteral("A001"), VolumeIconKind::memoryCard, QString(), c.selected, c.pickable, c.checked,
                      false, std::nullopt, {});
        EXPECT_EQ(row.indicator()->look(), c.look);
        EXPECT_EQ(row.indicator()->isOn(), c.markOn);
        EXPECT_EQ(row.isHighlighted(), c.highlighted);
        EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("volumeName"))->font().weight(),
                  c.highlighted ? QFont::DemiBold : QFont::Medium);
    }
}

TEST(VolumeRow, OptionalPartsShowOnlyWithTheirValues) {
    VolumeRow bare(QStringLiteral("Disk"), std::nullopt, QString(), false, false, false, true, std::nullopt, {});
    EXPECT_NE(bare.findChild<QLabel*>(QStringLiteral("iconPlaceholder")), nullptr);
    EXPECT_EQ(bare.typeBadge(), nullptr);
    EXPECT_EQ(bare.cameraTagLabel(), nullptr);  // allowed, but no text
    EXPECT_EQ(bare.detailLabel(), nullptr);

    VolumeRow hidden(QStringLiteral("Disk"), VolumeIconKind::externalDrive, QStringLiteral(" "), false, false, false,
                     false, QStringLiteral("A Cam"), {});
    EXPECT_EQ(hidden.cameraTagLabel(), nullptr);  // text, but not allowed
    // ASSERT rather than EXPECT, because the next line dereferences the pointer and a null must
    // end the test first.
    ASSERT_NE(hidden.typeBadge(), nullptr);
    EXPECT_EQ(hidden.typeBadge()->text(), QStringLiteral("External Drive"));
    ASSERT_NE(hidden.detailLabel(), nullptr);  // a blank detail still takes its place

    // Declared before the row because the callback captures it by reference.
    int clicks = 0;
    // The name holds markup and an ampersand, so the PlainText check below matters: under Qt's
    // default AutoText the tags could be rendered as bold instead of shown.
    VolumeRow tagged(QStringLiteral("<b>A&B</b>"), VolumeIconKind::memoryCard, QStringLiteral("64 GB"), false, true,
                     false, true, QStringLiteral("A Cam"), [&] { ++clicks; });
    ASSERT_NE(tagged.cameraTagLabel(), nullptr);
    EXPECT_TRUE(tagged.cameraTagLabel()->text().endsWith(QStringLiteral("A Cam")));
    EXPECT_EQ(tagged.findChild<QLabel*>(QStringLiteral("volumeName"))->textFormat(), Qt::PlainText);
    // At least 400 by 48, so both click points have room; showing the row then lets its layout
    // place the label before its geometry is read.
    tagged.resize(tagged.sizeHint().expandedTo(QSize(400, 48)));
    tagged.show();
    // The whole row takes the click, its parts included.
    QTest::mouseClick(&tagged, Qt::LeftButton, {}, QPoint(tagged.width() - 20, tagged.height() / 2));
    QTest::mouseClick(&tagged, Qt::LeftButton, {}, tagged.cameraTagLabel()->geometry().center());
    EXPECT_EQ(clicks, 2);
}

}  // namespace
