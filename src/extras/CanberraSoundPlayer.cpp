/*
 * Plays theme sounds and sound files through one libcanberra context that both play methods share
 * and the destructor frees. Each method first turns the volume into decibel text; an empty text
 * ends the call before context() is asked, so a silent sound never opens the context.
 */
#include "extras/CanberraSoundPlayer.h"

#include <QFile>

#include <canberra.h>

#include <cmath>

namespace {

// One play id for the custom file, so a second completion cuts off the first.
constexpr uint32_t kFilePlayId = 1;
// Differs from the file's id, so the cancel in playFile() leaves theme sounds running.
constexpr uint32_t kThemePlayId = 2;

}  // namespace

CanberraSoundPlayer::~CanberraSoundPlayer() {
    if (m_context) ca_context_destroy(m_context);
}

ca_context* CanberraSoundPlayer::context() {
    std::lock_guard lock(m_mutex);
    // A failed creation is remembered and not tried again: later calls return null at once and the
    // play methods do nothing.
    if (m_context || m_failed) return m_context;
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        m_failed = true;
        return nullptr;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Redoroz", CA_PROP_APPLICATION_ID, "redoroz",
                            CA_PROP_APPLICATION_ICON_NAME, "redoroz", nullptr);
    return m_context;
}

QString CanberraSoundPlayer::decibelText(double volume) {
    // Written as a negation so that NaN is caught too; zero has no finite logarithm. A volume of 1
    // gives "0.00" and 0.5 gives "-6.02".
    if (!(volume > 0) || !std::isfinite(volume)) return {};
    return QString::number(20.0 * std::log10(volume), 'f', 2);
}

void CanberraSoundPlayer::playThemeSound(const QString& name, double volume) {
    const QString decibels = decibelText(volume);
    ca_context* c = decibels.isEmpty() ? nullptr : context();
    if (!c) return;
    // The temporary byte arrays live until the end of this full expression, so their pointers stay
    // valid throughout the call.
    ca_context_play(c, kThemePlayId, CA_PROP_EVENT_ID, name.toUtf8().constData(), CA_PROP_CANBERRA_VOLUME,
                    decibels.toUtf8().constData(), CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
}

void CanberraSoundPlayer::playFile(const QString& path, double volume) {
    const QString decibels = decibelText(volume);
    ca_context* c = decibels.isEmpty() ? nullptr : context();
    if (!c) return;
    ca_context_cancel(c, kFilePlayId);
    ca_context_play(c, kFilePlayId, CA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData(),
                    CA_PROP_CANBERRA_VOLUME, decibels.toUtf8().constData(), CA_PROP_CANBERRA_CACHE_CONTROL,
                    "never", nullptr);
}
