#pragma once

#include <QByteArray>
#include <QString>

// Short tones written by the tests themselves with FFmpeg's own encoders and
// muxers, and a reader for the WAV files the sound decoder writes.
namespace SoundFixtures {

enum class Written { ok, encoderMissing, failed };

// `seconds` of a 440 Hz sine at half of full scale, encoded with `encoder`
// ("libmp3lame", "aac", "pcm_s16le", …) into the container `muxer` ("mp3",
// "ipod", "adts", "wav", "aiff").
Written writeTone(const QString& path, const char* muxer, const char* encoder, double seconds, int sampleRate,
                  int channels);

// A 16-bit PCM WAV as the decoder writes it.
struct Wave {
    bool valid = false;
    int channels = 0;
    int sampleRate = 0;
    qint64 frames = 0;
    double rms = 0;  // of all samples, as a fraction of full scale
};
Wave readWave(const QString& path);

}  // namespace SoundFixtures
