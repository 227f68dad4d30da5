/*
 * Walks a folder for photos and movies by file extension and turns raw camera values into the
 * texts and numbers a record holds. scanDirectory() hands each path to the image or the video
 * reader, while the small conversion functions need no file and depend on their arguments alone.
 * The MetadataInternal helpers supply the file check and the base record of name, size and type.
 */
#include "extras/EXIFMetadataReader.h"

#include "extras/EXIFMetadataReader_p.h"
#include "platform/Int64Range.h"
#include "platform/TextUtil.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

#include <sys/stat.h>

const QStringList& EXIFMetadataReader::imageExtensions() {
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("heic"),
                                  QStringLiteral("heif"), QStringLiteral("raw"), QStringLiteral("cr2"),
                                  QStringLiteral("nef"), QStringLiteral("arw"), QStringLiteral("dng"),
                                  QStringLiteral("orf"), QStringLiteral("rw2"), QStringLiteral("raf")};
    return list;
}

const QStringList& EXIFMetadataReader::videoExtensions() {
    static const QStringList list{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                  QStringLiteral("avi"), QStringLiteral("mkv"), QStringLiteral("mxf"),
                                  QStringLiteral("braw"), QStringLiteral("r3d")};
    return list;
}

// An APEX value v stands for 2^-v seconds: 7 gives 1/128, shown as "1/128s", and -1 gives 2, shown
// as "2.0s". A very large negative v overflows to infinity and gives nothing.
std::optional<QString> EXIFMetadataReader::shutterSpeedText(double apexValue) {
    const double seconds = std::exp2(-apexValue);
    if (!std::isfinite(seconds)) return std::nullopt;
    if (seconds < 1.0) {
        const double reciprocal = 1.0 / seconds;
        // Past the 64-bit range (t is 0 or nearly so) there is no sensible text.
        const std::optional<qint64> denominator = Int64Range::truncated(reciprocal);
        if (!denominator) return std::nullopt;
        return QStringLiteral("1/") + QString::number(*denominator) + QStringLiteral("s");
    }
    return QString::asprintf("%.1fs", seconds);
}

// Takes the highest byte first, so 0x61766331 reads "avc1". Bytes outside printable ASCII are
// dropped, so the text can be shorter than four characters, or empty.
QString EXIFMetadataReader::fourCCToString(quint32 code) {
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const int byte = int((code >> shift) & 0xFF);
        if (byte >= 32 && byte <= 126) text.append(QLatin1Char(char(byte)));
    }
    return text;
}

std::optional<QString> EXIFMetadataReader::whiteBalanceName(qint64 value) {
    if (value == 0) return QStringLiteral("Auto");
    if (value == 1) return QStringLiteral("Manual");
    return std::nullopt;
}

std::optional<QString> EXIFMetadataReader::meteringModeName(qint64 value) {
    static const char* const names[] = {"Average", "Center-weighted", "Spot", "Multi-spot", "Matrix", "Partial"};
    // The codes start at 1 and the table at 0; the range test must come before the lookup, or
    // another code would read outside the table.
    if (value < 1 || value > 6) return std::nullopt;
    return QLatin1String(names[value - 1]);
}

std::optional<QDateTime> EXIFMetadataReader::parseMetadataDate(const QString& text) {
    const QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid()) return std::nullopt;
    return date;
}

void EXIFMetadataReader::applyLocationText(const QString& text, MediaMetadata& record) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Without a comma the record is left untouched; parts after the second are ignored.
    if (parts.size() < 2) return;
    const auto number = [](const QString& part) -> std::optional<double> {
        bool ok = false;
        const double value = TextUtil::trimSpacesAndTabs(part).toDouble(&ok);
        if (!ok || !std::isfinite(value)) return std::nullopt;
        return value;
    };
    record.latitude = number(parts.at(0));
    record.longitude = number(parts.at(1));
}

namespace MetadataInternal {

bool isRegularFile(const QString& path) {
    struct stat facts {};
    // stat follows links, so a link to a regular file passes; folders, pipes and devices do not.
    return ::stat(QFile::encodeName(path).constData(), &facts) == 0 && S_ISREG(facts.st_mode);
}

MediaMetadata baseRecord(const QString& path, MediaMetadata::MediaType type) {
    MediaMetadata record;
    record.fileName = QFileInfo(path).fileName();
    struct stat facts {};
    // If stat fails, the size is 0 and the record is still returned.
    record.fileSize = ::stat(QFile::encodeName(path).constData(), &facts) == 0 ? qint64(facts.st_size) : 0;
    record.mediaType = type;
    return record;
}

}  // namespace MetadataInternal

QList<MediaMetadata> EXIFMetadataReader::scanDirectory(const QString& folder) {
    QList<MediaMetadata> records;
    if (!QFileInfo(folder).isDir()) return records;
    // No hidden entries, no links: a card's links could point anywhere.
    QDirIterator walk(folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // suffix() is the part after the last dot; lowering its case lets "IMG.JPG" match the
        // lower-case lists.
        const QString extension = walk.fileInfo().suffix().toLower();
        if (imageExtensions().contains(extension)) {
            // A photo that gives no record is left out, while a movie is always added.
            if (auto record = readImageMetadata(path)) records.append(*record);
        } else if (videoExtensions().contains(extension)) {
            records.append(readVideoMetadata(path));
        }
    }
    return records;
}
