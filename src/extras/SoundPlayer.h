#pragma once

#include <QString>

// What the completion-sound manager needs of the desktop's sound service:
// named sounds of the freedesktop sound theme and one audio file. Volumes are
// linear (1.0 is the sound as recorded). Playing never blocks and never
// reports: a desktop without sound simply stays silent.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Plays a sound of the theme by its name ("complete", "bell").
    virtual void playThemeSound(const QString& name, double volume) = 0;
    // Whether `path` is a local audio file this player can play; checked
    // ahead of time, so a completion sound starts without delay.
    virtual bool canPlayFile(const QString& path) = 0;
    // Plays the file from its beginning, cutting off an earlier play of it.
    virtual void playFile(const QString& path, double volume) = 0;
};
