/*
 * Joins a stem and a tail into a file name that fits the byte limit of the destination. A short
 * pair is joined at once; for a longer one the file system is asked for its limit, and a stem that
 * does not fit gives way to a prefix of itself and a digest mark. The tail is never cut, so an
 * extension survives.
 */
#include "platform/NameLimit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace NameLimit {
namespace {

constexpr int kAlwaysFits = 128;

int utf8Length(char32_t codePoint) {
    if (codePoint < 0x80) return 1;
    if (codePoint < 0x800) return 2;
    if (codePoint < 0x10000) return 3;
    return 4;
}

// The longest prefix of `text` whose UTF-8 form takes at most `bytes` bytes,
// ending between two characters.
QString cutToBytes(const QString& text, int bytes) {
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is measured and taken as one character: four bytes, two code units.
        // With 5 bytes allowed, "ab" and an emoji (2 + 4) stop after "ab".
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(text.at(end), text.at(end + 1)) : text.at(end).unicode();
        const int length = utf8Length(codePoint);
        if (used + length > bytes) break;
        used += length;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

}  // namespace

int of(const QString& folder) {
    // For a folder not made yet, pathconf fails and the loop climbs: "/a/b/new", then "/a/b",
    // until a level answers. The bound on levels also ends a relative path, whose parent settles
    // at ".".
    QString probe = QDir::cleanPath(folder);
    for (int level = 0; level < 64 && !probe.isEmpty(); ++level) {
        const long limit = ::pathconf(QFile::encodeName(probe).constData(), _PC_NAME_MAX);
        // FAT and exFAT report six bytes per character (1530) but take 255
        // characters: no more than 255 bytes fits every file system.
        if (limit > 0) return int(std::min<long>(limit, kDefault));
        if (probe == QLatin1String("/")) break;
        probe = QFileInfo(probe).path();
    }
    return kDefault;
}

int byteLength(const QString& name) { return int(name.toUtf8().size()); }

QString fit(const QString& stem, const QString& tail, int limit) {
    const int tailBytes = byteLength(tail);
    if (byteLength(stem) + tailBytes <= limit) return stem + tail;
    // The digest is taken of the whole stem, not of what is left after the cut, and the same stem
    // gets the same mark each time.
    const QString mark = QLatin1Char('~') +
                         QString::fromLatin1(QCryptographicHash::hash(stem.toUtf8(), QCryptographicHash::Sha256)
                                                 .toHex()
                                                 .left(8));
    // With a limit of 255 and a tail of 5 bytes, the 9 of the mark leave 241 for the stem.
    const int room = std::max(0, limit - tailBytes - int(mark.size()));
    return cutToBytes(stem, room) + mark + tail;
}

QString fitInFolder(const QString& folder, const QString& stem, const QString& tail) {
    if (byteLength(stem) + byteLength(tail) <= kAlwaysFits) return stem + tail;
    return fit(stem, tail, of(folder));
}

}  // namespace NameLimit
