/*
 * Sorts files by looking their lower-cased extension up in fixed sets, which are built at first
 * use and then shared by reference. The sets hold lower-case entries without a dot, so anything
 * added must follow that form to be found.
 */
#include "model/MediaCategory.h"

namespace {

QSet<QString> setOf(std::initializer_list<const char*> items) {
    QSet<QString> result;
    for (const char* item : items) result.insert(QString::fromLatin1(item));
    return result;
}

}  // namespace

const QSet<QString>& MediaCategory::imageExtensions() {
    // "ari" stands here and among the videos; category() asks this set first, so it counts as an
    // image.
    static const QSet<QString> set = setOf({"jpg", "jpeg", "png", "heic", "heif", "arw", "cr2", "cr3", "nef", "dng",
                                            "raf", "rw2", "orf", "tiff", "tif", "bmp", "gif", "webp", "psd", "xmp",
                                            "nr3", "sr2", "pef", "3fr", "mef", "erf", "mrw", "ari", "arx", "dpx",
                                            "exr", "srw", "raw", "srf", "iiq", "cap", "eip", "fff", "kdc"});
    return set;
}

const QSet<QString>& MediaCategory::videoExtensions() {
    static const QSet<QString> set =
        setOf({"mp4", "mov", "m4v", "avi", "mkv", "mts", "m2ts", "wmv", "flv", "3gp", "mxf", "r3d", "braw", "mpg",
               "mpeg", "h264", "h265", "webm", "ogv", "ts", "insv", "crm", "dv", "hdv", "m2v", "vob", "lrf", "ari"});
    return set;
}

const QSet<QString>& MediaCategory::audioExtensions() {
    static const QSet<QString> set = setOf(
        {"mp3", "wav", "aac", "flac", "m4a", "ogg", "wma", "aiff", "aif", "au", "ra", "bwf", "caf", "amr", "pcm"});
    return set;
}

// Each entry is also in imageExtensions(), so category() calls these files images; a new RAW type
// belongs in both sets.
const QSet<QString>& MediaCategory::rawExtensions() {
    static const QSet<QString> set =
        setOf({"arw", "cr2", "cr3", "nef", "nr3", "dng", "raf", "rw2", "orf", "pef", "srw", "sr2", "3fr",
               "mef", "erf", "mrw", "raw", "ari", "arx", "srf", "iiq", "fff", "kdc", "cap", "eip"});
    return set;
}

const QSet<QString>& MediaCategory::previewCandidateExtensions() {
    // "thm" is in none of the media sets, so category() calls it other even though it can be a
    // preview.
    static const QSet<QString> set = setOf({"jpg", "jpeg", "thm"});
    return set;
}

const QSet<QString>& MediaCategory::allMediaExtensions() {
    // A union of the three sets that category() consults, so isMediaExtension() is true exactly
    // when category() is not other.
    static const QSet<QString> set = imageExtensions() | videoExtensions() | audioExtensions();
    return set;
}

MediaCategory::Kind MediaCategory::category(const QString& extension) {
    const QString lower = extension.toLower();
    if (imageExtensions().contains(lower)) return image;
    if (videoExtensions().contains(lower)) return video;
    if (audioExtensions().contains(lower)) return audio;
    return other;
}

bool MediaCategory::isMediaExtension(const QString& extension) {
    return allMediaExtensions().contains(extension.toLower());
}

// A file of exactly 3,000,000 bytes is already too large. "IMG_1.JPG" gives the base "IMG_1",
// which must match in letter case too.
bool MediaCategory::isPreviewJPG(const QString& fileName, const QSet<QString>& rawBaseNames, qint64 fileSize) {
    if (fileSize >= kPreviewSizeLimit) return false;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts a hidden name, not an extension, so ".jpg" keeps its whole name.
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    return rawBaseNames.contains(base);
}

// MediaFileCounts uses these words as keys in stored JSON, so changing one makes existing records
// unreadable.
QString toRawValue(MediaCategory::Kind kind) {
    switch (kind) {
    case MediaCategory::image: return QStringLiteral("image");
    case MediaCategory::video: return QStringLiteral("video");
    case MediaCategory::audio: return QStringLiteral("audio");
    case MediaCategory::other: return QStringLiteral("other");
    }
    return {};
}

// Compares exactly, so "Image" gives nothing; going through toRawValue() keeps both directions in
// step.
std::optional<MediaCategory::Kind> mediaCategoryFromRawValue(const QString& raw) {
    for (MediaCategory::Kind kind : MediaCategory::allCases())
        if (toRawValue(kind) == raw) return kind;
    return std::nullopt;
}
