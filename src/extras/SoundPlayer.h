#pragma once

#include <QString>

// What the completion-sound manager needs of the desktop's sound service:
// named sounds of the freedesktop sound theme and one prepared sound file (a
// 16-bit PCM WAV, which the manager makes from the file the user chose).
// Volumes are linear (1.0 is the sound as recorded). Playing never blocks and
// never reports: a desktop without sound simply stays silent.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Plays a sound of the theme by its name ("complete", "bell").
    virtual void playThemeSound(const QString& name, double volume) = 0;
    // Plays the prepared WAV file from its beginning, cutting off an earlier play of it.
    virtual void playFile(const QString& path, double volume) = 0;
};
