#include "engine/ChecksumManifestWriter.h"
#include "platform/FencedCalls.h"

#include "platform/AtomicFile.h"
#include "platform/BeneathRoot.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ChecksumManifestWriter {
namespace {

// The temporary file of a manifest whose writer was cut off before its
// rename (a share that dropped): ".SHA256_MANIFEST 2.json.tmp-3fa9…".
bool isLeftTemporary(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(SHA256|MD5)_MANIFEST( [0-9]+)?\\.json\\.tmp-[0-9a-f]+$"));
    return pattern.match(name).hasMatch();
}

// The most names of a folder looked at for them: a destination decides
// what its listing gives, and one that never ends must not hold the copy.
constexpr int kMostNamesLookedAt = 1 << 18;
// Names read between two looks at the drive, which may take a call to reach.
constexpr int kNamesBetweenLooks = 256;

bool cancelled(const Stops& stops) { return stops.cancel && stops.cancel->load(); }

// Removes them (never through a link: unlink takes the entry itself). The
// names are taken one at a time as the listing gives them, none kept. Cancel
// is looked at for every name: a slow server gives few at a time.
void removeLeftTemporaries(const QString& folder, const Stops& stops) {
    const int fd = BeneathRoot::openPath(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    for (int seen = 0; seen < kMostNamesLookedAt; ++seen) {
        if (cancelled(stops) || (seen % kNamesBetweenLooks == 0 && stops.driveThere && !stops.driveThere())) break;
        const struct dirent* entry = ::readdir(dir);
        if (!entry) break;
        if (entry->d_name[0] != '.' || !isLeftTemporary(QFile::decodeName(entry->d_name))) continue;
        Fenced::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The writers' turn in `folder`, known by its device and inode (each job
// names its folder through a root of its own). Kept for the process: a
// writer let go of while it waited on its drive may hold one for good.
std::timed_mutex& turnOf(const QString& folder) {
    struct stat info {};
    const QString key = BeneathRoot::statPath(folder, &info) == 0
                            ? QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino))
                            : QDir::cleanPath(folder);
    static std::mutex guard;
    static auto* turns = new std::map<QString, std::unique_ptr<std::timed_mutex>>;
    std::lock_guard<std::mutex> lock(guard);
    std::unique_ptr<std::timed_mutex>& turn = (*turns)[key];
    if (!turn) turn = std::make_unique<std::timed_mutex>();
    return *turn;
}

bool stopped(const Stops& stops) { return cancelled(stops) || (stops.driveThere && !stops.driveThere()); }

// The numbered names tried before the writer gives up.
constexpr int kMostNumbersTried = 1000;

// Writes `document` under each of `names` (all seen free), never replacing
// anything: each file takes its name only where nothing stands by then. None
// when a name was taken meanwhile, and what this call wrote of the set is
// taken back; otherwise the names written (a failed write leaves a name out).
std::optional<QStringList> writeAllNew(const QString& prefix, const QStringList& names, const QByteArray& document) {
    QStringList written;
    for (const QString& name : names) {
        const QString path = prefix + name;
        const AtomicFile::Result result = AtomicFile::createWhole(path, document, 0644, true);
        if (result) {
            written << name;
            continue;
        }
        if (result.code != EEXIST) continue;
        for (const QString& own : std::as_const(written)) BeneathRoot::unlinkPath(prefix + own);
        return std::nullopt;
    }
    return written;
}

QString jsonString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '/': out += QStringLiteral("\\/"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString jsonBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString member(int indent, const QString& key, const QString& value) {
    return QString(indent, QLatin1Char(' ')) + jsonString(key) + QStringLiteral(" : ") + value;
}

}  // namespace

QStringList fileNames(FullVerifyAlgorithm algorithm) {
    switch (algorithm) {
    case FullVerifyAlgorithm::md5: return {QStringLiteral("MD5_MANIFEST.json")};
    case FullVerifyAlgorithm::sha256: return {QStringLiteral("SHA256_MANIFEST.json")};
    case FullVerifyAlgorithm::both: break;
    }
    return {QStringLiteral("SHA256_MANIFEST.json"), QStringLiteral("MD5_MANIFEST.json")};
}

QByteArray encode(const Input& input, FullVerifyAlgorithm algorithm, const QDateTime& generatedAt) {
    // Written straight into the one document, entry by entry, in room asked
    // for once: a card of 200,000 files makes a document of some 50 MB, and
    // building it from parts (or letting it grow by doubling) held several
    // times that at once.
    auto line = [](const QString& key, const QString& value) { return member(2, key, value).toUtf8(); };
    // Each entry's fixed text, its digests and its path (which escaping or
    // UTF-8 may lengthen: the document then grows past this on its own).
    constexpr qsizetype kEntryFrame = 110;
    qsizetype room = 1024;
    for (const FileVerifyResult& result : input.results)
        room += kEntryFrame + result.sourceMD5.size() + result.sourceSHA256.size() + result.relativePath.size();
    QByteArray document;
    document.reserve(room);
    document += "{\n";
    document += line(QStringLiteral("algorithm"), jsonString(toRawValue(algorithm)));
    document += ",\n";
    document += line(QStringLiteral("checksum_errors"), QString::number(input.checksumErrors));
    document += ",\n";
    document += member(2, QStringLiteral("files"), QString()).toUtf8();
    if (input.results.isEmpty()) {
        document += "[]";
    } else {
        document += "[\n";
        bool first = true;
        for (const FileVerifyResult& result : input.results) {
            if (!first) document += ",\n";
            first = false;
            document += "    {\n";
            document += member(6, QStringLiteral("md5"), jsonString(result.sourceMD5)).toUtf8();
            document += ",\n";
            document += member(6, QStringLiteral("path"), jsonString(result.relativePath)).toUtf8();
            document += ",\n";
            document += member(6, QStringLiteral("sha256"), jsonString(result.sourceSHA256)).toUtf8();
            document += ",\n";
            document += member(6, QStringLiteral("verified"), jsonBool(result.passed(algorithm))).toUtf8();
            document += "\n    }";
        }
        document += "\n  ]";
    }
    document += ",\n";
    document += line(QStringLiteral("generated_at"),
                     jsonString(generatedAt.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))));
    document += ",\n";
    document += line(QStringLiteral("source"), jsonString(input.sourceName));
    document += ",\n";
    document += line(QStringLiteral("total_files"), QString::number(input.totalFiles));
    document += ",\n";
    document += line(QStringLiteral("verification_passed"), jsonBool(input.checksumErrors == 0));
    document += "\n}";
    return document;
}

QStringList fileNames(FullVerifyAlgorithm algorithm, int n) {
    QStringList names = fileNames(algorithm);
    if (n > 0)
        for (QString& name : names) name.insert(name.size() - 5, QLatin1Char(' ') + QString::number(n));
    return names;
}

QStringList writeBeside(const QString& folder, const Input& input, FullVerifyAlgorithm algorithm,
                        const QDateTime& generatedAt, QStringList* linksMet, const Stops& stops) {
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Anything at a name holds it, a manifest of an earlier copy of this very
    // card too: that copy's report names it, and a manifest is never read
    // back to be judged (a destination decides what such a file holds and
    // how big it is).
    auto taken = [&](const QString& name) {
        struct stat info {};
        if (BeneathRoot::statPath(prefix + name, &info) == 0) return true;
        const int error = errno;
        // A link at the name is neither followed nor replaced, and the
        // caller names it.
        if (error == ELOOP && linksMet && !linksMet->contains(prefix + name)) linksMet->append(prefix + name);
        return error != ENOENT;
    };
    // One document for every file, so the two files of "SHA-256+MD5" are
    // identical to the byte.
    const QByteArray document = encode(input, algorithm, generatedAt);
    // Cards copying at once into one folder ("keep parent folder") finish at
    // once too: one writer at a time, so two never take the same free number.
    // The turn is waited for with an eye on `stops`: the writer before may
    // be reading a slow listing, or wait on a drive that stopped answering
    // (which is why the turn is the folder's, not every writer's).
    std::unique_lock<std::timed_mutex> lock(turnOf(folder), std::defer_lock);
    while (!lock.try_lock_for(std::chrono::milliseconds(50)))
        if (stopped(stops)) return {};
    removeLeftTemporaries(folder, stops);
    for (int n = 0; n < kMostNumbersTried; ++n) {
        // Each number costs a look at each name: a folder planted with
        // numbered names must not hold Cancel or a drive that went.
        if (stopped(stops)) return {};
        const QStringList names = fileNames(algorithm, n);
        // Every name is looked at, so each link among them is named.
        const auto isTaken = std::count_if(names.begin(), names.end(), taken);
        if (isTaken > 0) continue;
        const std::optional<QStringList> written = writeAllNew(prefix, names, document);
        if (written) return *written;
        // A name was taken meanwhile: the next number.
    }
    return {};
}

}  // namespace ChecksumManifestWriter
