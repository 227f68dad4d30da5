/*
 * Makes small image and movie files from plain parameters and reports any failure as false.
 * writeJpeg saves a flat-coloured picture with Qt and, when tags are given, reopens the file with
 * Exiv2 to write them in. writeMovie takes one libavformat context through a fixed order: streams,
 * tags, header, packets, trailer. No encoder is opened, because a JPEG from jpegFrame is already a
 * whole motion-JPEG frame and zero bytes are already silent PCM.
 */
#include "MediaFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

extern "C" {
#include <libavformat/avformat.h>
}

namespace MediaFixtures {

namespace {

QByteArray jpegFrame(const QSize& size, int index) {
    QImage image(size, QImage::Format_RGB32);
    // The hue moves 40 degrees per frame so neighbours differ; index 9 gives 360 % 360 = 0 and
    // repeats the first colour.
    image.fill(QColor::fromHsv((index * 40) % 360, 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

AVStream* addStream(AVFormatContext* context, AVMediaType type, AVCodecID codec) {
    AVStream* stream = avformat_new_stream(context, nullptr);
    if (!stream) return nullptr;
    stream->codecpar->codec_type = type;
    stream->codecpar->codec_id = codec;
    return stream;
}

bool writePacket(AVFormatContext* context, int streamIndex, const QByteArray& data, int64_t pts, int64_t duration,
                 AVRational from) {
    AVPacket* packet = av_packet_alloc();
    // Both failures share one exit, since av_packet_free does nothing for a null packet.
    if (!packet || av_new_packet(packet, int(data.size())) < 0) {
        av_packet_free(&packet);
        return false;
    }
    memcpy(packet->data, data.constData(), size_t(data.size()));
    packet->stream_index = streamIndex;
    // No frame depends on a later one, so decoding and presentation times are the same.
    packet->pts = packet->dts = pts;
    packet->duration = duration;
    packet->flags |= AV_PKT_FLAG_KEY;
    // avformat_write_header may replace a stream's time base, so the current one is read here.
    // With a base of 1/12800, frame 2 at 25 fps becomes 1024.
    av_packet_rescale_ts(packet, from, context->streams[streamIndex]->time_base);
    const bool ok = av_interleaved_write_frame(context, packet) >= 0;
    av_packet_free(&packet);
    return ok;
}

}  // namespace

bool writeJpeg(const QString& path, const QSize& size, const ExifValues& exif) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(path, "JPEG")) return false;
    if (exif.isEmpty()) return true;
    try {
        Exiv2::Image::AutoPtr file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString(), false);
        file->readMetadata();
        for (auto it = exif.cbegin(); it != exif.cend(); ++it) {
            // Anything without the "Xmp." prefix is taken as an Exif key; one Exiv2 cannot parse
            // throws, and the call returns false with the JPEG left on disk.
            if (it.key().startsWith(QLatin1String("Xmp.")))
                file->xmpData()[it.key().toStdString()] = it.value().toStdString();
            else
                file->exifData()[it.key().toStdString()] = it.value().toStdString();
        }
        file->writeMetadata();
    } catch (...) {
        return false;
    }
    return true;
}

bool writeMovie(const QString& path, const Clip& clip) {
    AVFormatContext* context = nullptr;
    const QByteArray native = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&context, nullptr, clip.container, native.constData()) < 0) return false;
    bool ok = true;
    AVStream* video = addStream(context, AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MJPEG);
    ok = video != nullptr;
    if (ok) {
        video->codecpar->width = clip.size.width();
        video->codecpar->height = clip.size.height();
        video->time_base = AVRational{1, clip.framesPerSecond};
        if (clip.rateInHeader) video->avg_frame_rate = AVRational{clip.framesPerSecond, 1};
    }
    AVStream* audio = nullptr;
    constexpr int kSampleRate = 8000;
    if (ok && clip.withAudio) {
        audio = addStream(context, AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_PCM_S16LE);
        ok = audio != nullptr;
        if (ok) {
            audio->codecpar->sample_rate = kSampleRate;
            av_channel_layout_default(&audio->codecpar->ch_layout, 1);
            audio->codecpar->bits_per_coded_sample = 16;
            audio->codecpar->block_align = 2;
            audio->time_base = AVRational{1, kSampleRate};
        }
    }
    for (auto it = clip.tags.cbegin(); ok && it != clip.tags.cend(); ++it)
        av_dict_set(&context->metadata, it.key().toUtf8().constData(), it.value().toUtf8().constData(), 0);
    // Each step runs only while ok holds, so a failure falls through to the cleanup at the end
    // instead of returning early and leaking the context.
    ok = ok && avio_open(&context->pb, native.constData(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(context, nullptr) >= 0;
    const AVRational frameBase{1, clip.framesPerSecond};
    // At 25 fps a video frame is paired with 8000 / 25 = 320 samples, or 640 bytes. The division
    // is whole, so 30 fps gives 266, and the rate must not be zero.
    const int samplesPerFrame = kSampleRate / clip.framesPerSecond;
    for (int i = 0; ok && i < clip.frames; ++i) {
        ok = writePacket(context, video->index, jpegFrame(clip.size, i), i, 1, frameBase);
        if (ok && audio)
            ok = writePacket(context, audio->index, QByteArray(samplesPerFrame * 2, '\0'), int64_t(i) * samplesPerFrame,
                             samplesPerFrame, AVRational{1, kSampleRate});
    }
    ok = ok && av_write_trailer(context) >= 0;
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
    return ok;
}

}  // namespace MediaFixtures

#pragma GCC diagnostic pop
