// Photo metadata through libexiv2. Everything the library does happens inside
// one try block: a corrupt or hostile file gives no record, never a crash.
#include "extras/EXIFMetadataReader.h"
#include "extras/EXIFMetadataReader_p.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

// libexiv2 0.27 hands out std::auto_ptr, which C++20 marks deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

// Maker notes can be kilobytes of binary and a crafted tag megabytes of
// text: every text taken from a file is cut to this many bytes before it
// is converted, and a record keeps at most so many raw tags.
constexpr std::size_t kMaxTextBytes = 512;
constexpr int kMaxRawTags = 1000;

// The XMP toolkit keeps one namespace registry for the process; it is safe
// for several threads only with a lock handed to it when it starts.
std::mutex xmpRegistryLock;

void lockXmpRegistry(void*, bool lock) {
    if (lock)
        xmpRegistryLock.lock();
    else
        xmpRegistryLock.unlock();
}

void initialiseLibrary() {
    static std::once_flag once;
    // Starting the toolkit is not itself thread-safe: once, under call_once's lock.
    std::call_once(once, [] {
        // The library prints warnings about odd files on stderr; they are not ours to show.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(&lockXmpRegistry, nullptr);
    });
}

// The first kMaxTextBytes bytes of `bytes` as text, cut at a character
// boundary, with "…" when something was left off.
QString boundedText(const char* bytes, std::size_t size) {
    if (size <= kMaxTextBytes) return QString::fromUtf8(bytes, qsizetype(size));
    std::size_t cut = kMaxTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    return QString::fromUtf8(bytes, qsizetype(cut)) + QStringLiteral("…");
}

QString boundedText(const std::string& bytes) { return boundedText(bytes.data(), bytes.size()); }

// A tag's value as text, rendered only as far as the limit reaches: a text
// is cut as it is stored, a list (bytes, numbers, XMP items) is rendered
// item by item until the text is long enough.
QString rawValueText(const Exiv2::Value& value) {
    if (const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&value)) {
        // Eight bytes of character-set code come before the comment itself.
        const std::string& stored = comment->value_;
        return stored.size() <= 8 ? QString() : boundedText(stored.data() + 8, stored.size() - 8);
    }
    if (const auto* ascii = dynamic_cast<const Exiv2::AsciiValue*>(&value)) {
        // An ASCII field ends at its first NUL byte.
        const std::string& stored = ascii->value_;
        return boundedText(stored.data(), std::min(stored.size(), stored.find('\0')));
    }
    if (const auto* text = dynamic_cast<const Exiv2::StringValueBase*>(&value)) return boundedText(text->value_);
    if (const auto* text = dynamic_cast<const Exiv2::XmpTextValue*>(&value)) return boundedText(text->value_);
    std::string rendered;
    for (long i = 0; i < value.count() && rendered.size() <= kMaxTextBytes; ++i) {
        if (i > 0) rendered += ' ';
        std::string item = value.toString(i);
        if (item.size() > kMaxTextBytes + 1) item.resize(kMaxTextBytes + 1);
        rendered += item;
    }
    return boundedText(rendered);
}

const Exiv2::Exifdatum* find(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0) return nullptr;
    return &*it;
}

bool isTextType(Exiv2::TypeId type) {
    return type == Exiv2::asciiString || type == Exiv2::string || type == Exiv2::comment ||
           type == Exiv2::undefined;
}

bool isIntegerType(Exiv2::TypeId type) {
    return type == Exiv2::unsignedByte || type == Exiv2::unsignedShort || type == Exiv2::unsignedLong ||
           type == Exiv2::signedByte || type == Exiv2::signedShort || type == Exiv2::signedLong;
}

bool isNumberType(Exiv2::TypeId type) {
    return isIntegerType(type) || type == Exiv2::unsignedRational || type == Exiv2::signedRational ||
           type == Exiv2::tiffFloat || type == Exiv2::tiffDouble;
}

std::optional<QString> text(const Exiv2::ExifData& exif, const char* key) {
    const Exiv2::Exifdatum* datum = find(exif, key);
    if (!datum || !isTextType(datum->typeId())) return std::nullopt;
    QString value = rawValueText(datum->value());
    // ASCII fields end in NUL bytes and padding blanks on many cameras.
    while (value.endsWith(QChar(0)) || value.endsWith(QLatin1Char(' '))) value.chop(1);
    return value;
}

std::optional<qint64> integer(const Exiv2::ExifData& exif, const char* key, long index = 0) {
    const Exiv2::Exifdatum* datum = find(exif, key);
    if (!datum || !isIntegerType(datum->typeId()) || datum->count() <= index) return std::nullopt;
    return qint64(datum->toLong(index));
}

std::optional<double> number(const Exiv2::ExifData& exif, const char* key, long index = 0) {
    const Exiv2::Exifdatum* datum = find(exif, key);
    if (!datum || !isNumberType(datum->typeId()) || datum->count() <= index) return std::nullopt;
    const Exiv2::Value& value = datum->value();
    double result = 0;
    if (datum->typeId() == Exiv2::unsignedRational || datum->typeId() == Exiv2::signedRational) {
        const Exiv2::Rational r = value.toRational(index);
        if (r.second == 0) return std::nullopt;
        result = double(r.first) / double(r.second);
    } else {
        result = double(value.toFloat(index));
    }
    if (!std::isfinite(result)) return std::nullopt;
    return result;
}

// Degrees, minutes and seconds as three rationals, as EXIF keeps a position.
std::optional<double> degrees(const Exiv2::ExifData& exif, const char* key) {
    const Exiv2::Exifdatum* datum = find(exif, key);
    if (!datum) return std::nullopt;
    double total = 0;
    double scale = 1;
    for (long i = 0; i < std::min<long>(datum->count(), 3); ++i, scale *= 60) {
        const auto part = number(exif, key, i);
        if (!part) return std::nullopt;
        total += *part / scale;
    }
    return total;
}

void readTiffFields(const Exiv2::ExifData& exif, MediaMetadata& record) {
    record.cameraMake = text(exif, "Exif.Image.Make");
    record.cameraModel = text(exif, "Exif.Image.Model");
    record.software = text(exif, "Exif.Image.Software");
    if (const auto date = text(exif, "Exif.Image.DateTime")) record.dateTaken = EXIFMetadataReader::parseMetadataDate(*date);
}

void readExifFields(const Exiv2::ExifData& exif, MediaMetadata& record) {
    record.lensModel = text(exif, "Exif.Photo.LensModel");
    record.serialNumber = text(exif, "Exif.Photo.BodySerialNumber");
    if (!record.serialNumber) record.serialNumber = text(exif, "Exif.Image.CameraSerialNumber");
    record.iso = integer(exif, "Exif.Photo.ISOSpeedRatings");
    if (!record.iso) record.iso = integer(exif, "Exif.Photo.ISOSpeed");
    record.aperture = number(exif, "Exif.Photo.FNumber");
    record.focalLength = number(exif, "Exif.Photo.FocalLength");
    record.exposureBias = number(exif, "Exif.Photo.ExposureBiasValue");
    if (const auto wb = integer(exif, "Exif.Photo.WhiteBalance"))
        record.whiteBalance = EXIFMetadataReader::whiteBalanceName(*wb);
    if (const auto mode = integer(exif, "Exif.Photo.MeteringMode"))
        record.meteringMode = EXIFMetadataReader::meteringModeName(*mode);
    if (const auto apex = number(exif, "Exif.Photo.ShutterSpeedValue"))
        record.shutterSpeed = EXIFMetadataReader::shutterSpeedText(*apex);
    // The moment the shutter fired wins over the moment the file was written.
    if (const auto original = text(exif, "Exif.Photo.DateTimeOriginal"))
        record.dateTaken = EXIFMetadataReader::parseMetadataDate(*original);
}

void readGpsFields(const Exiv2::ExifData& exif, MediaMetadata& record) {
    record.latitude = degrees(exif, "Exif.GPSInfo.GPSLatitude");
    record.longitude = degrees(exif, "Exif.GPSInfo.GPSLongitude");
    record.altitude = number(exif, "Exif.GPSInfo.GPSAltitude");
    if (record.latitude && text(exif, "Exif.GPSInfo.GPSLatitudeRef") == QStringLiteral("S"))
        record.latitude = -*record.latitude;
    if (record.longitude && text(exif, "Exif.GPSInfo.GPSLongitudeRef") == QStringLiteral("W"))
        record.longitude = -*record.longitude;
}

// The colour model and bits per sample from the image header alone; no
// pixels are decoded.
void readPixelFormat(const QString& path, MediaMetadata& record) {
    QImageReader reader(path);
    switch (reader.imageFormat()) {
    case QImage::Format_Invalid:
        return;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        record.colorSpace = QStringLiteral("Gray");
        record.bitDepth = 1;
        return;
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        record.colorSpace = QStringLiteral("Gray");
        record.bitDepth = 8;
        return;
    case QImage::Format_Grayscale16:
        record.colorSpace = QStringLiteral("Gray");
        record.bitDepth = 16;
        return;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        record.colorSpace = QStringLiteral("RGB");
        record.bitDepth = 16;
        return;
    default:
        record.colorSpace = QStringLiteral("RGB");
        record.bitDepth = 8;
        return;
    }
}

template <typename Data>
void addRawTags(const Data& data, QMap<QString, QString>& tags) {
    for (const auto& datum : data) {
        if (tags.size() >= kMaxRawTags) return;
        if (datum.count() == 0) continue;
        tags.insert(boundedText(datum.key()), rawValueText(datum.value()));
    }
}

}  // namespace

std::optional<MediaMetadata> EXIFMetadataReader::readImageMetadata(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')) || !MetadataInternal::isRegularFile(path)) return std::nullopt;
    initialiseLibrary();
    MediaMetadata record = MetadataInternal::baseRecord(path, MediaMetadata::MediaType::image);
    try {
        // A plain file reader: the library's own opener would also take
        // addresses ("http://…", "-" for standard input) for a path.
        Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(QFile::encodeName(path).toStdString()));
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (!image.get()) return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        readTiffFields(exif, record);
        readExifFields(exif, record);
        readGpsFields(exif, record);
        if (image->pixelWidth() > 0 && image->pixelHeight() > 0) {
            record.imageWidth = qint64(image->pixelWidth());
            record.imageHeight = qint64(image->pixelHeight());
        }
        addRawTags(exif, record.allRawTags);
        addRawTags(image->iptcData(), record.allRawTags);
        addRawTags(image->xmpData(), record.allRawTags);
    } catch (...) {
        // Exiv2::AnyError, std::bad_alloc, std::out_of_range…: the file is
        // not one we can describe.
        return std::nullopt;
    }
    // A file with neither a size in pixels nor any metadata gave no image properties.
    if (!record.imageWidth && record.allRawTags.isEmpty()) return std::nullopt;
    readPixelFormat(path, record);
    if (record.imageWidth) {
        record.allRawTags.insert(QStringLiteral("PixelWidth"), QString::number(*record.imageWidth));
        record.allRawTags.insert(QStringLiteral("PixelHeight"), QString::number(*record.imageHeight));
    }
    if (record.colorSpace) record.allRawTags.insert(QStringLiteral("ColorModel"), *record.colorSpace);
    if (record.bitDepth) record.allRawTags.insert(QStringLiteral("Depth"), QString::number(*record.bitDepth));
    return record;
}

#pragma GCC diagnostic pop
