/*
 * Pins down how file extensions are sorted into image, video, audio and other, how large the
 * extension sets are, when a JPEG counts as the preview of a raw file, and how kinds are turned
 * into text and back.
 */
#include "model/MediaCategory.h"

#include <gtest/gtest.h>

TEST(MediaCategory, ClassifiesExtensionsWhateverTheirCase) {
    struct Case {
        const char* extension;
        MediaCategory::Kind expected;
    };
    // Extensions come without their dot: ".jpg" is other, while "jpg" in any case is an image.
    const Case cases[] = {
        {"jpg", MediaCategory::image},  {"JPG", MediaCategory::image},   {"JpG", MediaCategory::image},
        {"ARI", MediaCategory::image},  {"XMP", MediaCategory::image},   {"MXF", MediaCategory::video},
        {"braw", MediaCategory::video}, {"WAV", MediaCategory::audio},   {"pcm", MediaCategory::audio},
        {"", MediaCategory::other},     {".jpg", MediaCategory::other},  {"thm", MediaCategory::other},
        {"txt", MediaCategory::other},
    };
    for (const Case& c : cases) {
        const QString extension = QString::fromLatin1(c.extension);
        EXPECT_EQ(MediaCategory::category(extension), c.expected) << c.extension;
        EXPECT_EQ(MediaCategory::isMediaExtension(extension), c.expected != MediaCategory::other) << c.extension;
    }
}

TEST(MediaCategory, SetsHaveTheirSizesAndRawIsAnImageSubset) {
    EXPECT_EQ(MediaCategory::imageExtensions().size(), 39);
    EXPECT_EQ(MediaCategory::videoExtensions().size(), 28);
    EXPECT_EQ(MediaCategory::audioExtensions().size(), 15);
    EXPECT_EQ(MediaCategory::rawExtensions().size(), 25);
    // The three sets add up to 39 + 28 + 15 = 82, one more than here, as when one extension sits
    // in two of them and counts once.
    EXPECT_EQ(MediaCategory::allMediaExtensions().size(), 81);
    for (const QString& raw : MediaCategory::rawExtensions())
        EXPECT_TRUE(MediaCategory::imageExtensions().contains(raw)) << raw.toStdString();
}

TEST(MediaCategory, PreviewJpegRule) {
    // The set holds the raw files' names without extension, and they are matched case-sensitively:
    // a001 does not match A001.JPG.
    const QSet<QString> raws{QStringLiteral("A001"), QStringLiteral("take.final")};
    // The size limit is exclusive: 2,999,999 bytes still pass and 3,000,000 do not.
    EXPECT_TRUE(MediaCategory::isPreviewJPG(QStringLiteral("A001.JPG"), raws, 2'999'999));
    EXPECT_FALSE(MediaCategory::isPreviewJPG(QStringLiteral("A001.JPG"), raws, 3'000'000));
    EXPECT_FALSE(MediaCategory::isPreviewJPG(QStringLiteral("A001.JPG"), {QStringLiteral("a001")}, 10));
    // Only the last extension is cut off, so take.final.jpg is looked up as take.final, and
    // take.jpg below as take, which is not in the set.
    EXPECT_TRUE(MediaCategory::isPreviewJPG(QStringLiteral("take.final.jpg"), raws, 10));
    EXPECT_FALSE(MediaCategory::isPreviewJPG(QStringLiteral("take.jpg"), raws, 10));
    // A name whose only dot leads stays whole.
    EXPECT_TRUE(MediaCategory::isPreviewJPG(QStringLiteral(".hidden"), {QStringLiteral(".hidden")}, 10));
}

TEST(MediaCategory, RawValuesAreExactAndCaseSensitive) {
    for (MediaCategory::Kind kind : MediaCategory::allCases())
        EXPECT_EQ(mediaCategoryFromRawValue(toRawValue(kind)), kind);
    // Unlike extensions, raw values must match in case, and an unknown one gives an empty
    // optional, not the kind other.
    EXPECT_FALSE(mediaCategoryFromRawValue(QStringLiteral("Image")).has_value());
}
