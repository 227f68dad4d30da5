/*
 * Encodes a short sine tone to a file with FFmpeg, and measures WAV files read back from disk.
 * writeTone prepares the container and encoder, opens the file and writes the header; then it
 * fills one frame at a time through putSample, sends it, and has drain pass the finished packets
 * to the muxer. A null frame at the end makes the encoder give up what it still holds, which must
 * happen before the trailer. readWave accepts a single strict header layout and leaves valid false
 * for everything else.
 */
#include "SoundFixtures.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace SoundFixtures {

namespace {

// Writes one sample value (-1…1) in the encoder's sample format.
void putSample(AVFrame* frame, int channel, int index, double value) {
    const auto format = AVSampleFormat(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int channels = frame->ch_layout.nb_channels;
    // Planar formats have one buffer per channel, packed ones interleave all channels in the
    // first. For stereo, sample 3 of channel 1 goes to slot 3 of buffer 1 when planar and to slot
    // 3 × 2 + 1 = 7 when packed.
    uint8_t* base = frame->extended_data[planar ? channel : 0];
    const int slot = planar ? index : index * channels + channel;
    // Mapping to the packed twin lets one case serve both layouts, as slot already accounts for
    // the difference.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(base)[slot] = int16_t(value * 32767); break;
    case AV_SAMPLE_FMT_S32: reinterpret_cast<int32_t*>(base)[slot] = int32_t(value * 2147483647.0); break;
    case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(base)[slot] = float(value); break;
    case AV_SAMPLE_FMT_DBL: reinterpret_cast<double*>(base)[slot] = value; break;
    // Unsigned 8-bit silence sits at 128, so 0.5 becomes 191.
    case AV_SAMPLE_FMT_U8: base[slot] = uint8_t(128 + value * 127); break;
    default: break;
    }
}

bool drain(AVCodecContext* encoder, AVFormatContext* output, AVStream* stream, AVPacket* packet) {
    for (;;) {
        const int got = avcodec_receive_packet(encoder, packet);
        // Neither is an error: the encoder wants more input, or it has been flushed completely.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        // The encoder counts in samples, but the muxer may have chosen another time base when the
        // header was written.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0) return false;
    }
}

}  // namespace

Written writeTone(const QString& path, const char* muxer, const char* encoderName, double seconds, int sampleRate,
                  int channels) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    // Reported apart from failed, so a caller can tell an FFmpeg build without this encoder from a
    // real error. Nothing is allocated yet.
    if (!codec) return Written::encoderMissing;
    const QByteArray native = QFile::encodeName(path);
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, muxer, native.constData()) < 0) return Written::failed;
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    AVStream* stream = avformat_new_stream(output, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = encoder && stream && frame && packet;
    if (ok) {
        encoder->sample_rate = sampleRate;
        av_channel_layout_default(&encoder->ch_layout, channels);
        encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        encoder->bit_rate = 96000;
        encoder->time_base = AVRational{1, sampleRate};
        // Some containers keep the codec's setup data in their own header. The flag has to be set
        // before avcodec_open2, and the parameters are copied after it, once that data exists.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(encoder, codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, encoder) >= 0;
        stream->time_base = encoder->time_base;
    }
    ok = ok && avio_open(&output->pb, native.constData(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(output, nullptr) >= 0;
    // Encoders that take any frame length, such as PCM, report 0 and get 1024. The null check is
    // needed because this line also runs after a failed allocation.
    const int frameSize = encoder && encoder->frame_size > 0 ? encoder->frame_size : 1024;
    const qint64 total = qint64(std::llround(seconds * sampleRate));
    // Every frame is sent full, and samples past the total are silence: 4410 samples in frames of
    // 1024 make 5 frames, the last ending in 710 zeros.
    for (qint64 sent = 0; ok && sent < total; sent += frameSize) {
        frame->nb_samples = frameSize;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = sampleRate;
        // av_frame_get_buffer sizes the buffer from the fields set above, which av_frame_unref
        // clears again after each round.
        ok = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) >= 0 && av_frame_get_buffer(frame, 0) >= 0;
        for (int i = 0; ok && i < frameSize; ++i) {
            const double t = double(sent + i) / sampleRate;
            const double value = sent + i < total ? 0.5 * std::sin(2 * std::numbers::pi * 440 * t) : 0.0;
            for (int c = 0; c < channels; ++c) putSample(frame, c, i, value);
        }
        frame->pts = sent;
        ok = ok && avcodec_send_frame(encoder, frame) >= 0 && drain(encoder, output, stream, packet);
        av_frame_unref(frame);
    }
    ok = ok && avcodec_send_frame(encoder, nullptr) >= 0 && drain(encoder, output, stream, packet);
    ok = ok && av_write_trailer(output) >= 0;
    if (output->pb) avio_closep(&output->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    avformat_free_context(output);
    return ok ? Written::ok : Written::failed;
}

Wave readWave(const QString& path) {
    Wave wave;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return wave;
    const QByteArray bytes = file.readAll();
    // The length is checked first, so the fixed offsets below stay inside the data. A WAV with
    // extra chunks before "data" is refused.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " || bytes.mid(36, 4) != "data")
        return wave;
    const char* h = bytes.constData();
    const auto get16 = [h](int at) { return qFromLittleEndian<quint16>(h + at); };
    const auto get32 = [h](int at) { return qFromLittleEndian<quint32>(h + at); };
    const quint32 dataBytes = get32(40);
    // Requires plain 16-bit PCM whose two size fields agree with each other and with the file's
    // real length.
    if (get16(20) != 1 || get16(34) != 16 || get32(4) != 36 + dataBytes || qint64(dataBytes) != bytes.size() - 44)
        return wave;
    wave.channels = get16(22);
    wave.sampleRate = int(get32(24));
    // Rules out a division by zero below. Channels and rate are already filled in here, so callers
    // must look at valid first.
    if (wave.channels <= 0 || get16(32) != wave.channels * 2) return wave;
    wave.frames = dataBytes / (2 * wave.channels);
    double sum = 0;
    const qint64 samples = dataBytes / 2;
    for (qint64 i = 0; i < samples; ++i) {
        const double value = qFromLittleEndian<qint16>(h + 44 + 2 * i) / 32768.0;
        sum += value * value;
    }
    // A sine at half of full scale gives about 0.5 / √2 ≈ 0.354; silence added at the end by an
    // encoder lowers it.
    wave.rms = samples > 0 ? std::sqrt(sum / double(samples)) : 0;
    wave.valid = true;
    return wave;
}

}  // namespace SoundFixtures
