/*
 * Checks the size and clickable area of two button styles by clicking real widgets away from their
 * text and counting the clicked signals.
 */
#include "views/shared/ButtonStyles.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(CelebrationButton, SpansItsColumnAndAddsTwelveAboveAndBelow) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new CelebrationButton(QStringLiteral("Open Destination"), Qt::green);
    layout->addWidget(button);
    column.resize(300, 200);
    column.show();
    // Lets the pending layout and resize events run before the sizes are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(button->width(), 300);
    // One line of text plus 12 above and 12 below: a font 16 high gives 40.
    EXPECT_EQ(button->height(), QFontMetrics(button->font()).height() + 24);

    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));  // near the edge, away from the text
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TappablePlainButton, WholeFrameTakesTheClick) {
    QPushButton button(QStringLiteral("A"));
    TappablePlainButtonStyle::apply(&button);
    button.resize(240, 30);
    button.show();
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(200, 15));  // empty space right of the text
    EXPECT_EQ(clicked.count(), 1);
    // The style also makes the button flat, so its frame is not normally drawn.
    EXPECT_TRUE(button.isFlat());
}
