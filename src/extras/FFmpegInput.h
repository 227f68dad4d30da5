#pragma once

#include <QString>

#include <cstddef>
#include <memory>

struct AVFormatContext;

// A local file opened by libavformat's demuxers under the caller's limits.
// The address is always a `file:` one, so with a `protocol_whitelist` of
// `file` and a `format_whitelist` of demuxers that follow no references, a
// file dressed up as a playlist cannot make the library open another file or
// an address. The libraries' own messages about odd files are silenced: the
// callers report what matters.
namespace FFmpegInput {

struct Closer {
    void operator()(AVFormatContext* context) const;
};
using Context = std::unique_ptr<AVFormatContext, Closer>;

// `options` are demuxer options as {name, value} pairs. Null when the file
// does not open; nothing is left to free then.
Context open(const QString& path, const char* const (*options)[2], std::size_t count);

template <std::size_t N>
Context open(const QString& path, const char* const (&options)[N][2]) {
    return open(path, options, N);
}

}  // namespace FFmpegInput
