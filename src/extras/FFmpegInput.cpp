/*
 * Turns a path and a table of option pairs into an opened demuxer context that its owning pointer
 * closes on destruction.
 */
#include "extras/FFmpegInput.h"

#include <QFile>

#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace FFmpegInput {

namespace {

void quietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

void Closer::operator()(AVFormatContext* context) const { avformat_close_input(&context); }

Context open(const QString& path, const char* const (*options)[2], std::size_t count) {
    quietLibraries();
    AVDictionary* dictionary = nullptr;
    for (std::size_t i = 0; i < count; ++i) av_dict_set(&dictionary, options[i][0], options[i][1], 0);
    // The explicit prefix keeps a name with a colon in it from being parsed as a protocol.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    AVFormatContext* context = nullptr;
    const int opened = avformat_open_input(&context, url.constData(), nullptr, &dictionary);
    // The open leaves the options it did not use in the dictionary, so this is needed after
    // success and failure alike.
    av_dict_free(&dictionary);
    // A failed open frees the context itself.
    return Context(opened < 0 ? nullptr : context);
}

}  // namespace FFmpegInput
