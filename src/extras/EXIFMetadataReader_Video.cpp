// Movie metadata through libavformat. Only the container is read: the demuxer
// is limited to local files and to the movie formats we list, so a file
// dressed up as a playlist cannot make it open other files or addresses; the
// probe reads a bounded amount and decodes nothing.
#include "extras/EXIFMetadataReader.h"
#include "extras/EXIFMetadataReader_p.h"
#include "extras/FFmpegInput.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

// Demuxers that read camera movies; none of them follows references to other files.
constexpr const char* kFormatWhitelist = "mov,mp4,m4a,3gp,3g2,mj2,avi,matroska,webm,mxf,mxf_d10,mxf_opatom";

// What one movie may cost to look at, whatever its header claims.
constexpr const char* kProbeOptions[][2] = {
    {"protocol_whitelist", "file"},
    {"format_whitelist", kFormatWhitelist},
    // A QuickTime data reference may name another file; it is never opened.
    {"enable_drefs", "0"},
    {"use_absolute_path", "0"},
    {"probesize", "1048576"},
    {"formatprobesize", "1048576"},
    {"analyzeduration", "1000000"},  // microseconds of the clip read to fill a gap in its header
    {"max_probe_packets", "64"},
    {"max_streams", "32"},
    // The header's facts are all the record needs: no decoder is ever opened.
    {"codec_whitelist", "none-wanted"},
};

// Container tags are outside text: at most this many bytes of one becomes a field.
constexpr int kMaxTagBytes = 512;

std::optional<QString> tag(const AVDictionary* metadata, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0)) {
            const QByteArrayView value(entry->value, qsizetype(qstrnlen(entry->value, kMaxTagBytes + 1)));
            if (value.size() <= kMaxTagBytes) return QString::fromUtf8(value);
            qsizetype cut = kMaxTagBytes;
            while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
            return QString::fromUtf8(value.first(cut)) + QStringLiteral("…");
        }
    }
    return std::nullopt;
}

// ISO 8601 as the containers write it: "2024-05-06T07:08:09.000000Z",
// "2024-05-06T07:08:09+0200".
std::optional<QDateTime> isoDate(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[T ](\\d{2}:\\d{2}:\\d{2})(?:\\.\\d+)?(Z|[+-]\\d{2}:?\\d{2})?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    QString zone = match.captured(3);
    if (zone.size() == 5) zone.insert(3, QLatin1Char(':'));
    const QString normalised = match.captured(1) + QLatin1Char('T') + match.captured(2) + zone;
    const QDateTime date = QDateTime::fromString(normalised, Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// The code a stream's media subtype has in QuickTime terms, most significant
// byte first ('avc1' is 0x61766331). Containers without their own codes get
// the QuickTime code of the codec.
quint32 mediaSubtype(const AVCodecParameters* codec) {
    quint32 tag = codec->codec_tag;
    if (tag == 0) {
        const AVCodecTag* const tables[] = {avformat_get_mov_video_tags(), avformat_get_mov_audio_tags(), nullptr};
        tag = av_codec_get_tag(tables, codec->codec_id);
    }
    // libavformat keeps the first character in the lowest byte.
    return ((tag & 0xFFu) << 24) | ((tag & 0xFF00u) << 8) | ((tag >> 8) & 0xFF00u) | (tag >> 24);
}

const AVStream* firstStream(const AVFormatContext* context, AVMediaType type) {
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        // A cover picture is stored as a video stream; it is not the clip.
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

// Whether the first video stream's header lacks a frame rate or a size.
bool headerLeavesVideoOpen(const AVFormatContext* context) {
    const AVStream* video = firstStream(context, AVMEDIA_TYPE_VIDEO);
    if (!video) return false;
    const bool hasRate = (video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0) ||
                         (video->r_frame_rate.num > 0 && video->r_frame_rate.den > 0);
    return !hasRate || video->codecpar->width <= 0 || video->codecpar->height <= 0;
}

void readVideoStream(const AVStream* stream, MediaMetadata& record) {
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
    record.frameRate = (rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 0.0;
    if (stream->codecpar->width > 0 && stream->codecpar->height > 0) {
        record.imageWidth = stream->codecpar->width;
        record.imageHeight = stream->codecpar->height;
    }
    record.videoCodec = EXIFMetadataReader::fourCCToString(mediaSubtype(stream->codecpar));
}

// The container's own length, else that of its longest stream as the header
// gives it (the probe that would have summed it up may not have run).
double lengthInSeconds(const AVFormatContext* context) {
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return double(context->duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max(longest, double(stream->duration) * av_q2d(stream->time_base));
    }
    return longest;
}

void readContainerTags(const AVFormatContext* context, MediaMetadata& record) {
    const AVDictionary* metadata = context->metadata;
    if (const auto make = tag(metadata, {"com.apple.quicktime.make", "make"})) record.cameraMake = *make;
    if (const auto model = tag(metadata, {"com.apple.quicktime.model", "model"})) record.cameraModel = *model;
    if (const auto date = tag(metadata, {"com.apple.quicktime.creationdate", "creation_time", "date"}))
        record.dateTaken = isoDate(*date);
    if (const auto location = tag(metadata, {"com.apple.quicktime.location.ISO6709", "location"}))
        EXIFMetadataReader::applyLocationText(*location, record);
}

}  // namespace

MediaMetadata EXIFMetadataReader::readVideoMetadata(const QString& path) {
    MediaMetadata record = MetadataInternal::baseRecord(path, MediaMetadata::MediaType::video);
    if (!path.startsWith(QLatin1Char('/')) || !MetadataInternal::isRegularFile(path)) return record;
    const FFmpegInput::Context input = FFmpegInput::open(path, kProbeOptions);
    if (!input) return record;
    if (headerLeavesVideoOpen(input.get())) {
        // Reads a bounded stretch of packets (no decoder opens) to find the
        // frame rate or size the header left out; a failure here still
        // leaves the header's facts to read.
        avformat_find_stream_info(input.get(), nullptr);
    }

    const double seconds = lengthInSeconds(input.get());
    if (std::isfinite(seconds) && seconds > 0) record.duration = seconds;
    if (const AVStream* video = firstStream(input.get(), AVMEDIA_TYPE_VIDEO)) readVideoStream(video, record);
    if (const AVStream* audio = firstStream(input.get(), AVMEDIA_TYPE_AUDIO))
        record.audioCodec = fourCCToString(mediaSubtype(audio->codecpar));
    readContainerTags(input.get(), record);
    return record;
}
