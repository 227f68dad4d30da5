/*
 * Checks how a volume icon is sized, which custom image file it takes and what it paints when it
 * draws the symbol form. The geometry and lookup tests call free functions with a plain size or
 * folder, so the lookup depends only on the files the test writes there. The painting test renders
 * into an image in memory and reads single pixels back.
 */
#include "views/shared/VolumeIconView.h"

#include "views/shared/Palette.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(VolumeIconView, GeometryScalesWithTheSize) {
    const VolumeIconGeometry g = volumeIconGeometry(28);
    EXPECT_EQ(g.square, QRectF(0, 0, 28, 28));
    // Both values follow the side of the square: 28 × 0.225 = 6.3 for the corner and 28 × 0.5 = 14
    // for the symbol.
    EXPECT_DOUBLE_EQ(g.cornerRadius, 6.3);
    EXPECT_DOUBLE_EQ(g.symbolPointSize, 14);
    VolumeIconView view(VolumeIconKind::memoryCard);
    EXPECT_EQ(view.sizeHint(), QSize(28, 28));
    EXPECT_EQ(view.toolTip(), QStringLiteral("Memory Card"));
}

TEST(VolumeIconView, ImagesAreLookedUpInTheKindsOrder) {
    QTemporaryDir dir;
    EXPECT_FALSE(volumeIconCustomImage(VolumeIconKind::memoryCard, dir.path()).has_value());

    // The two images differ in size, 4×2 here and 3×3 below, so the size alone tells which file
    // was picked.
    QImage red(4, 2, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("volume_memorycard.png"))));
    const auto found = volumeIconCustomImage(VolumeIconKind::memoryCard, dir.path());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), QSize(4, 2));

    QImage blue(3, 3, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(dir.filePath(QStringLiteral("camera_card.png"))));
    // Both files are in the folder now and the later one wins, so camera_card is tried before
    // volume_memorycard whatever order they were written in.
    EXPECT_EQ(volumeIconCustomImage(VolumeIconKind::memoryCard, dir.path())->size(), QSize(3, 3));
    // Images for the memory card must not leak into another kind.
    EXPECT_FALSE(volumeIconCustomImage(VolumeIconKind::externalDrive, dir.path()).has_value());
}

TEST(VolumeIconView, SymbolFormFillsTheSquareInTheKindsColour) {
    struct Case {
        VolumeIconKind kind;
        QColor colour;
    };
    const Case cases[] = {{VolumeIconKind::memoryCard, Palette::named(QStringLiteral("red"))},
                          {VolumeIconKind::networkDrive, Palette::named(QStringLiteral("blue"))},
                          {VolumeIconKind::externalDrive, Palette::named(QStringLiteral("orange"))}};
    for (const Case& c : cases) {
        QImage image(28, 28, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so without this fill the check for an empty corner
        // would read leftover memory.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        VolumeIconView::paintIcon(painter, QRectF(0, 0, 28, 28), c.kind, QPalette());
        painter.end();
        EXPECT_EQ(image.pixelColor(3, 14).rgb(), c.colour.rgb());       // inside the square, left of the glyph
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);                    // the rounded corner stays empty
        EXPECT_EQ(image.pixelColor(14, 14).rgb(), QColor(Qt::white).rgb()) << static_cast<int>(c.kind);  // the glyph
    }
}
