/*
 * Decodes an audio file through FFmpeg into a 16-bit PCM WAV file of one or two channels, limited
 * in length. After a check of the path, one Decoding object does a single run: it opens the input,
 * the decoder and the new file, then moves packets to the decoder, frames to the converter and
 * samples to the file. Space for the header is reserved first and filled last, because the length
 * is known only at the end. A failure leaves a text in the shared outcome, which stops the later
 * steps and makes the run delete the file it had created.
 */
#include "extras/SoundFileDecoder.h"

#include "extras/FFmpegInput.h"

#include <QFile>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {

// Audio demuxers only ("mov" reads M4A); none of them follows a reference
// to another file, as the playlist and concatenation demuxers would.
constexpr const char* kAudioFormats = "mp3,wav,aiff,mov,aac,ogg";

// Name and value pairs for FFmpeg. They allow local files and the listed demuxers only, keep MOV
// data references to other files switched off, and bound the probing to 1 MiB and 2 seconds.
constexpr const char* kOpenOptions[][2] = {
    {"protocol_whitelist", "file"},
    {"format_whitelist", kAudioFormats},
    {"enable_drefs", "0"},
    {"probesize", "1048576"},
    {"analyzeduration", "2000000"},  // microseconds
    {"max_streams", "16"},
};

constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;
constexpr int kBytesPerSample = 2;
constexpr qint64 kWaveHeaderBytes = 44;
// A file whose first stretch of this size gives no sound is taken as no sound.
constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;

// FFmpeg's free functions take the address of a pointer and null it. Here that is the functor's
// own copy, which is enough because unique_ptr drops its pointer itself.
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

// A canonical 44-byte RIFF/WAVE header for 16-bit PCM.
QByteArray waveHeader(int sampleRate, int channels, qint64 frames) {
    // One second of stereo at 44100 Hz has 44100 × 2 × 2 = 176400 data bytes. The size fields have
    // 32 bits, so the data must stay below 4 GiB.
    const quint32 dataBytes = quint32(frames * channels * kBytesPerSample);
    QByteArray header(int(kWaveHeaderBytes), '\0');
    char* h = header.data();
    // WAV numbers are little-endian on every host, hence the explicit conversion.
    const auto put32 = [h](int at, quint32 value) { qToLittleEndian<quint32>(value, h + at); };
    const auto put16 = [h](int at, quint16 value) { qToLittleEndian<quint16>(value, h + at); };
    memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 − 8 = 36, plus the data.
    put32(4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);  // size of the format block
    put16(20, 1);   // integer PCM
    put16(22, quint16(channels));
    put32(24, quint32(sampleRate));
    put32(28, quint32(sampleRate * channels * kBytesPerSample));
    put16(32, quint16(channels * kBytesPerSample));
    put16(34, 16);
    memcpy(h + 36, "data", 4);
    put32(40, dataBytes);
    return header;
}

// One decoding of one file: the demuxer, the decoder, the converter to
// 16-bit samples and the WAV file being written.
class Decoding {
public:
    // Good for one run only, since the outcome and the stream state build up in the members.
    explicit Decoding(const QString& target) : m_output(target) {}

    SoundFileDecoder::Outcome run(const QString& source) {
        // The chain stops at the first failure. The output comes last, so an unreadable source
        // creates no file.
        if (openInput(source) && openDecoder() && openOutput()) decodeAll();
        // An earlier, more exact problem is kept; this text is only for a run that went through
        // without yielding a sample.
        if (m_outcome.problem.isEmpty() && m_outcome.frames == 0) m_outcome.problem = QStringLiteral("no sound in it");
        if (m_outcome.problem.isEmpty()) finishOutput();
        // Read after finishOutput, which can still fail.
        m_outcome.decoded = m_outcome.problem.isEmpty();
        // The file is open here only if this run created it, so a file that already had the
        // target's name is not removed.
        if (!m_outcome.decoded && m_output.isOpen()) {
            m_output.close();
            m_output.remove();
        }
        return m_outcome;
    }

private:
    // Returns false so that a step can record its problem and stop in one statement.
    bool fail(const char* problem) {
        m_outcome.problem = QLatin1String(problem);
        return false;
    }

    bool openInput(const QString& source) {
        m_format = FFmpegInput::open(source, kOpenOptions);
        if (!m_format) return fail("not an audio file this system reads");
        // Raw MP3 and AAC streams name their rate and channels only in their frames.
        if (avformat_find_stream_info(m_format.get(), nullptr) < 0) return fail("its streams cannot be read");
        m_stream = av_find_best_stream(m_format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (m_stream < 0) return fail("no audio stream in it");
        return true;
    }

    bool openDecoder() {
        const AVCodecParameters* parameters = m_format->streams[m_stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec) return fail("its audio coding has no decoder here");
        m_codec.reset(avcodec_alloc_context3(codec));
        if (!m_codec || avcodec_parameters_to_context(m_codec.get(), parameters) < 0) return fail("out of memory");
        m_codec->thread_count = 1;
        if (avcodec_open2(m_codec.get(), codec, nullptr) < 0) return fail("its decoder does not open");
        // One frame and one packet serve the whole run and are emptied after each use.
        m_frame.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        if (!m_frame || !m_packet) return fail("out of memory");
        return true;
    }

    bool openOutput() {
        // A new file only: a name already taken (or a link put there) is never written through.
        if (!m_output.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail("the sound file cannot be written");
        // Holds the place of the header so that samples start at byte 44; finishOutput writes over
        // these zeros.
        if (m_output.write(QByteArray(int(kWaveHeaderBytes), '\0')) != kWaveHeaderBytes)
            return fail("the sound file cannot be written");
        return true;
    }

    // Reads until the end, the length limit, the input limit or a problem, then empties the
    // decoder and the converter in that order, since the decoder's last frames still pass through
    // the converter.
    void decodeAll() {
        qint64 bytesRead = 0;
        while (!full() && bytesRead < kMaxInputBytes && m_outcome.problem.isEmpty()) {
            if (av_read_frame(m_format.get(), m_packet.get()) < 0) break;  // the end, or a cut file
            // Packets of other streams count as well, so a file with little sound among much other
            // data also ends at the limit.
            bytesRead += m_packet->size;
            // A damaged packet is passed over; the decoder picks up at the next one.
            if (m_packet->stream_index == m_stream && avcodec_send_packet(m_codec.get(), m_packet.get()) >= 0)
                receiveFrames();
            // Needed for skipped packets too, as each read hands over a new reference.
            av_packet_unref(m_packet.get());
        }
        // A null packet tells the decoder that the input is over, so it gives out the frames it
        // was still holding.
        if (!full() && m_outcome.problem.isEmpty() && avcodec_send_packet(m_codec.get(), nullptr) >= 0)
            receiveFrames();
        if (m_resampler && !full() && m_outcome.problem.isEmpty()) convert(nullptr);  // what the converter holds back
    }

    void receiveFrames() {
        // A packet can yield no frame or several; a negative result means that the decoder wants
        // more input, has finished or has failed.
        while (!full() && m_outcome.problem.isEmpty() && avcodec_receive_frame(m_codec.get(), m_frame.get()) >= 0) {
            // Set up from the first decoded frame, whose rate, format and channels are the real
            // ones.
            if (!m_resampler && !openResampler(*m_frame)) return;
            // A stream that changes its rate or layout midway ends there.
            if (m_frame->sample_rate != m_inputRate || m_frame->format != m_inputFormat ||
                m_frame->ch_layout.nb_channels != m_inputChannels) {
                // Makes full() true, which ends both loops; what was written so far is kept as the
                // result.
                m_endOfUsableSound = true;
            } else {
                convert(m_frame.get());
            }
            av_frame_unref(m_frame.get());
        }
    }

    // The limit depends on the sample rate, which is known only once the converter is set up, so
    // that is tested first.
    bool full() const { return m_endOfUsableSound || (m_resampler && m_outcome.frames >= maxFrames()); }
    qint64 maxFrames() const { return qint64(SoundFileDecoder::kMaxSeconds) * m_outcome.sampleRate; }

    bool openResampler(const AVFrame& frame) {
        if (frame.sample_rate < kMinSampleRate || frame.sample_rate > kMaxSampleRate)
            return fail("its sample rate is outside what a sound server plays");
        if (frame.ch_layout.nb_channels <= 0) return fail("it has no channels");
        AVChannelLayout input{};
        // Some streams give only a channel count; the usual layout for that count stands in, so
        // the converter knows how to mix.
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&input, frame.ch_layout.nb_channels);
        else if (av_channel_layout_copy(&input, &frame.ch_layout) < 0)
            return fail("out of memory");
        AVChannelLayout output{};
        // Mono stays mono and anything wider is mixed down to two: 6 channels become 2. The rate
        // is left as it is.
        av_channel_layout_default(&output, std::min(frame.ch_layout.nb_channels, 2));
        SwrContext* resampler = nullptr;
        const bool ready = swr_alloc_set_opts2(&resampler, &output, AV_SAMPLE_FMT_S16, frame.sample_rate, &input,
                                               AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr) >= 0 &&
                           swr_init(resampler) >= 0;
        // Taken into ownership before the result is checked, so a converter that failed to start
        // is freed as well.
        m_resampler.reset(resampler);
        // Must be read before the layout is released below, which resets it. Both layouts are
        // released on success and failure alike.
        m_outcome.channels = output.nb_channels;
        av_channel_layout_uninit(&input);
        av_channel_layout_uninit(&output);
        if (!ready) return fail("its samples cannot be converted");
        m_outcome.sampleRate = frame.sample_rate;
        // Kept for receiveFrames, which compares each later frame with the form the converter was
        // built for.
        m_inputRate = frame.sample_rate;
        m_inputFormat = frame.format;
        m_inputChannels = frame.ch_layout.nb_channels;
        return true;
    }

    // Converts one frame (or, given none, what the converter still holds)
    // to 16-bit samples and appends them, up to the length limit.
    void convert(const AVFrame* frame) {
        // An upper bound including samples held back earlier, so the buffer is large enough;
        // swr_convert reports the true number. For 1024 stereo samples the buffer takes 1024 × 2 ×
        // 2 = 4096 bytes.
        const int room = swr_get_out_samples(m_resampler.get(), frame ? frame->nb_samples : 0);
        if (room <= 0) return;
        QByteArray samples(room * m_outcome.channels * kBytesPerSample, Qt::Uninitialized);
        auto* out = reinterpret_cast<uint8_t*>(samples.data());
        // The output is interleaved, so a single plane pointer does. A null input asks for the
        // samples still held.
        const int converted =
            swr_convert(m_resampler.get(), &out, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                        frame ? frame->nb_samples : 0);
        if (converted < 0) {
            fail("its samples cannot be converted");
            return;
        }
        // Cuts the last block at the limit: with room for 100 more and 1152 converted, 100 are
        // kept and full() turns true.
        const qint64 kept = std::min<qint64>(converted, maxFrames() - m_outcome.frames);
        const qint64 bytes = kept * m_outcome.channels * kBytesPerSample;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
            auto* values = reinterpret_cast<qint16*>(samples.data());
            for (qint64 i = 0; i < bytes / kBytesPerSample; ++i) values[i] = qToLittleEndian(values[i]);
        }
        // A short write, as on a full disk, is a failure. Frames are counted only after they are
        // written, so the header matches the data.
        if (m_output.write(samples.constData(), bytes) != bytes) {
            fail("the sound file cannot be written");
            return;
        }
        m_outcome.frames += kept;
    }

    // The header is exactly as long as the reserved space, so no sample is overwritten. The flush
    // brings out write errors before the file is closed; on failure it stays open, which is how
    // run knows to remove it.
    void finishOutput() {
        const QByteArray header = waveHeader(m_outcome.sampleRate, m_outcome.channels, m_outcome.frames);
        if (!m_output.seek(0) || m_output.write(header) != header.size() || !m_output.flush()) {
            fail("the sound file cannot be written");
            return;
        }
        m_output.close();
    }

    // Members are destroyed in reverse order, so the converter and the decoder go before the input
    // they were fed from.
    QFile m_output;
    FFmpegInput::Context m_format;
    std::unique_ptr<AVCodecContext, CodecFreer> m_codec;
    std::unique_ptr<AVFrame, FrameFreer> m_frame;
    std::unique_ptr<AVPacket, PacketFreer> m_packet;
    std::unique_ptr<SwrContext, ResamplerFreer> m_resampler;
    int m_stream = -1;
    int m_inputRate = 0;
    int m_inputFormat = -1;
    int m_inputChannels = 0;
    bool m_endOfUsableSound = false;
    SoundFileDecoder::Outcome m_outcome;
};

}  // namespace

SoundFileDecoder::Outcome SoundFileDecoder::decodeToWave(const QString& source, const QString& target) {
    // A pipe or a device named like a sound would block the reader or never end.
    struct stat facts {};
    // Relative paths are refused, so the result does not depend on the working directory. A link
    // is followed, and its target must be a regular file.
    if (!source.startsWith(QLatin1Char('/')) || ::stat(QFile::encodeName(source).constData(), &facts) != 0 ||
        !S_ISREG(facts.st_mode)) {
        Outcome outcome;
        outcome.problem = QStringLiteral("not a file that can be read");
        return outcome;
    }
    Decoding decoding(target);
    return decoding.run(source);
}
