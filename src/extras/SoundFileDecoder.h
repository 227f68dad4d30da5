#pragma once

#include <QString>

// Turns an audio file the user chose (MP3, WAV, AIFF, M4A, AAC, and Ogg as
// before) into a 16-bit PCM WAV file, the one kind every sound server plays.
// Decoding goes through the FFmpeg libraries, limited to local files and to
// audio formats, so a file dressed up as a playlist opens nothing else. Keeps
// no state: any thread may call it, also at once.
class SoundFileDecoder {
public:
    // A completion sound is a short sound: a longer file plays its beginning.
    static constexpr int kMaxSeconds = 30;

    struct Outcome {
        bool decoded = false;
        int sampleRate = 0;
        int channels = 0;   // 1 or 2: more are mixed down to two
        qint64 frames = 0;  // samples per channel written
        QString problem;    // why it failed, for the console (English)
    };

    // Writes the decoded sound to `target`, a new file (an existing one is
    // never replaced). On failure nothing is left at `target`.
    static Outcome decodeToWave(const QString& source, const QString& target);
};
