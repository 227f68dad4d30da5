#pragma once

#include "extras/SoundPlayer.h"

#include <mutex>

struct ca_context;

// Sounds through libcanberra, which plays the freedesktop sound theme and
// WAV files through PulseAudio, PipeWire or ALSA. The context is opened on
// first use, so a process that never plays never connects.
class CanberraSoundPlayer : public SoundPlayer {
public:
    CanberraSoundPlayer() = default;
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void playThemeSound(const QString& name, double volume) override;
    void playFile(const QString& path, double volume) override;

    // Linear volume as the decibel text libcanberra takes; nothing for silence.
    static QString decibelText(double volume);

private:
    ca_context* context();

    std::mutex m_mutex;
    ca_context* m_context = nullptr;
    bool m_failed = false;
};
