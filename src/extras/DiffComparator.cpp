/*
 * Compares two folder trees by file metadata and writes the result as JSON. quickDiff() walks both
 * roots into maps keyed by normalized relative path, sorts the union of the keys and asks
 * verdict() about each path, counting matches on the way. The verdict's texts, id prefix, icon and
 * colour come from one table, kTypes, which the JSON reading and writing share. exportJSON() takes
 * a finished report, makes sure of its target folder first and then writes the encoded verdicts.
 */
#include "extras/DiffComparator.h"

#include "extras/JsonFields.h"
#include "model/JsonRead.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/ByteFormatter.h"
#include "platform/JsonDates.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using DiffType = DiffComparator::DiffType;

struct TypeInfo {
    DiffType type;
    const char* raw;
    const char* prefix;
    const char* description;
    const char* icon;
    const char* color;
};

// The raw text is what the JSON stores, so changing one makes fromJson() reject objects written
// earlier. The match row must stay first, as info() falls back to it for a value with no row.
constexpr TypeInfo kTypes[] = {
    {DiffType::match, "match", "ok-", "Match", "checkmark.circle.fill", "green"},
    {DiffType::missingInDest, "missingInDest", "miss-", "Missing in dest", "xmark.circle.fill", "red"},
    {DiffType::missingInSource, "missingInSource", "extra-", "Extra in dest", "plus.circle.fill", "blue"},
    {DiffType::sizeMismatch, "sizeMismatch", "size-", "Size mismatch", "exclamationmark.circle.fill", "orange"},
    {DiffType::dateMismatch, "dateMismatch", "date-", "Date mismatch", "clock.badge.exclamationmark.fill", "orange"},
    {DiffType::hashMismatch, "hashMismatch", "hash-", "Hash mismatch", "exclamationmark.circle.fill", "red"},
    {DiffType::destNewer, "destNewer", "newer-", "Dest newer", "arrow.up.circle.fill", "blue"},
};

const TypeInfo& info(DiffType type) {
    for (const TypeInfo& entry : kTypes)
        if (entry.type == type) return entry;
    return kTypes[0];
}

// Two times this close count as the same: FAT and exFAT cards keep
// modification times in 2-second steps.
constexpr double kDateToleranceSeconds = 2.0;

// Stands for a missing modification time: one fixed time far before any file.
constexpr double kDistantPastSeconds = -63114076800.0;  // 0001-01-01, seconds since 2001

struct FileFacts {
    qint64 size = 0;
    double modified = kDistantPastSeconds;  // seconds since 2001, nanosecond precision
};

using FileMap = QHash<QString, FileFacts>;

bool skippedName(const QString& name) {
    return name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1String(".Dazovoda")) ||
           name == QLatin1String(".DS_Store");
}

// Adds every file below `root` that qualifies. Hidden entries are passed over
// and hidden folders not entered; linked folders are not followed.
void collectFiles(const QString& root, FileMap& map) {
    const QString base = QDir::cleanPath(root);
    const QFileInfo rootInfo(base);
    if (!rootInfo.isDir() || !rootInfo.isReadable()) return;
    // Hidden entries are left out because QDir::Hidden is not among the filters, and linked
    // folders are not entered because FollowSymlinks is not given. QDir::System keeps dangling
    // links in the listing; the stat call below drops them.
    QDirIterator walk(base, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    // Length to cut off so that keys are relative without a leading separator: for "/media/card"
    // it is 11 + 1 = 12, turning "/media/card/a.jpg" into "a.jpg". The root "/" already ends in
    // the separator, so its length is used as it is.
    const qsizetype prefix = base.endsWith(QLatin1Char('/')) ? base.size() : base.size() + 1;
    while (walk.hasNext()) {
        const QString path = walk.next();
        struct stat facts {};
        // Follows links: a dangling link or a link to a folder is no file.
        if (::stat(QFile::encodeName(path).constData(), &facts) != 0 || S_ISDIR(facts.st_mode)) continue;
        if (skippedName(walk.fileName())) continue;
        FileFacts entry;
        entry.size = qint64(facts.st_size);
        entry.modified = double(facts.st_mtim.tv_sec) + double(facts.st_mtim.tv_nsec) / 1e9 -
                         double(JsonDates::kUnixSecondsAt2001);
        // One spelling per name: a card written by one system and a copy made
        // by another may hold the same accent composed or decomposed.
        map.insert(path.mid(prefix).normalized(QString::NormalizationForm_C), entry);
    }
}

QDateTime toDate(double referenceSeconds) { return JsonDates::fromReferenceSeconds(referenceSeconds); }

// Ascending by Unicode code point, no locale and no case folding.
bool codePointLess(const QList<uint>& a, const QList<uint>& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

// Each path comes out once: all source keys go in, then the dest keys that the source lacks. Code
// points are worked out once per path, before sorting, instead of in each comparison. They differ
// from QString's own order, which compares UTF-16 units: U+1F600 starts with the unit D83D and
// would sort before U+FF5E, while here it comes after.
QStringList sortedUnion(const FileMap& source, const FileMap& dest) {
    QList<std::pair<QList<uint>, QString>> keyed;
    keyed.reserve(source.size() + dest.size());
    for (auto it = source.cbegin(); it != source.cend(); ++it) keyed.append({it.key().toUcs4(), it.key()});
    for (auto it = dest.cbegin(); it != dest.cend(); ++it)
        if (!source.contains(it.key())) keyed.append({it.key().toUcs4(), it.key()});
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return codePointLess(a.first, b.first); });
    QStringList paths;
    paths.reserve(keyed.size());
    for (const auto& entry : keyed) paths.append(entry.second);
    return paths;
}

// At least one of the two pointers must be set, as quickDiff() ensures by passing paths from the
// union. The first test that applies decides, so a file differing in both size and time is a
// sizeMismatch. Times 2.0 seconds apart still match, and 2.5 seconds apart give dateMismatch.
DiffComparator::FileDiff verdict(const QString& path, const FileFacts* source, const FileFacts* dest) {
    DiffComparator::FileDiff diff;
    diff.relativePath = path;
    if (source) {
        diff.sourceSize = source->size;
        diff.sourceDate = toDate(source->modified);
    }
    if (dest) {
        diff.destSize = dest->size;
        diff.destDate = toDate(dest->modified);
    }
    if (!source)
        diff.diffType = DiffType::missingInSource;
    else if (!dest)
        diff.diffType = DiffType::missingInDest;
    else if (source->size != dest->size)
        diff.diffType = DiffType::sizeMismatch;
    else if (std::fabs(source->modified - dest->modified) > kDateToleranceSeconds)
        diff.diffType = DiffType::dateMismatch;
    else
        diff.diffType = DiffType::match;
    // The prefix makes the id depend on the verdict too: DCIM/a.jpg gives "miss-DCIM/a.jpg" when
    // the destination lacks it and "ok-DCIM/a.jpg" when it matches.
    diff.id = QLatin1String(info(diff.diffType).prefix) + path;
    return diff;
}

}  // namespace

QString DiffComparator::rawValue(DiffType type) { return QLatin1String(info(type).raw); }

std::optional<DiffComparator::DiffType> DiffComparator::diffTypeFromRawValue(const QString& raw) {
    for (const TypeInfo& entry : kTypes)
        if (raw == QLatin1String(entry.raw)) return entry.type;
    return std::nullopt;
}

QString DiffComparator::FileDiff::icon() const { return QLatin1String(info(diffType).icon); }

QString DiffComparator::FileDiff::color() const { return QLatin1String(info(diffType).color); }

QString DiffComparator::FileDiff::description() const {
    if (diffType != DiffType::sizeMismatch) return QLatin1String(info(diffType).description);
    const auto size = [](const std::optional<qint64>& bytes) {
        return bytes ? ByteFormatter::format(*bytes) : QStringLiteral("?");
    };
    return QStringLiteral("Size mismatch: src ") + size(sourceSize) + QStringLiteral(" → dst ") + size(destSize);
}

QJsonObject DiffComparator::FileDiff::toJson() const {
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("relativePath"), relativePath},
                       {QStringLiteral("diffType"), rawValue(diffType)}};
    JsonFields::insertOptional(object, QStringLiteral("sourceSize"), sourceSize);
    JsonFields::insertOptional(object, QStringLiteral("destSize"), destSize);
    JsonFields::insertOptional(object, QStringLiteral("sourceDate"), sourceDate);
    JsonFields::insertOptional(object, QStringLiteral("destDate"), destDate);
    JsonFields::insertOptional(object, QStringLiteral("sourceHash"), sourceHash);
    JsonFields::insertOptional(object, QStringLiteral("destHash"), destHash);
    return object;
}

std::optional<DiffComparator::FileDiff> DiffComparator::FileDiff::fromJson(const QJsonObject& object) {
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue path = object.value(QStringLiteral("relativePath"));
    const QJsonValue type = object.value(QStringLiteral("diffType"));
    if (!id.isString() || !path.isString() || !type.isString()) return std::nullopt;
    const auto diffType = diffTypeFromRawValue(type.toString());
    if (!diffType) return std::nullopt;
    FileDiff diff;
    // The id is taken as stored, not rebuilt from the verdict and the path, so an object whose
    // parts disagree keeps its own id.
    diff.id = id.toString();
    diff.relativePath = path.toString();
    diff.diffType = *diffType;
    using namespace JsonRead;
    // The chain stops at the first field that fails, and the half-filled diff is then thrown away.
    const bool ok = optionalInt64(object, "sourceSize", &diff.sourceSize) &&
                    optionalInt64(object, "destSize", &diff.destSize) &&
                    optionalDate(object, "sourceDate", &diff.sourceDate) &&
                    optionalDate(object, "destDate", &diff.destDate) &&
                    optionalString(object, "sourceHash", &diff.sourceHash) &&
                    optionalString(object, "destHash", &diff.destHash);
    if (!ok) return std::nullopt;
    return diff;
}

qint64 DiffComparator::DiffReport::missingCount() const {
    return std::count_if(diffs.begin(), diffs.end(),
                         [](const FileDiff& d) { return d.diffType == DiffType::missingInDest; });
}

qint64 DiffComparator::DiffReport::extraCount() const {
    return std::count_if(diffs.begin(), diffs.end(),
                         [](const FileDiff& d) { return d.diffType == DiffType::missingInSource; });
}

// A date mismatch belongs to none of the three counts, so matches, missing, extra and mismatches
// can add up to less than totalFiles.
qint64 DiffComparator::DiffReport::mismatchCount() const {
    return std::count_if(diffs.begin(), diffs.end(), [](const FileDiff& d) {
        return d.diffType == DiffType::sizeMismatch || d.diffType == DiffType::hashMismatch;
    });
}

// In a report from quickDiff(), totalFiles covers the union of both trees, so extra files in the
// destination lower the rate: 3 matches, 1 missing and 1 extra give 3 / 5 = 0.6. The test avoids
// dividing by zero when both trees are empty.
double DiffComparator::DiffReport::matchRate() const {
    return totalFiles > 0 ? double(matchedFiles) / double(totalFiles) : 0.0;
}

DiffComparator::DiffReport DiffComparator::quickDiff(const QString& sourceRoot, const QString& destRoot) {
    FileMap source;
    FileMap dest;
    collectFiles(sourceRoot, source);
    collectFiles(destRoot, dest);

    DiffReport report;
    report.sourceRoot = sourceRoot;
    report.destRoot = destRoot;
    for (const QString& path : sortedUnion(source, dest)) {
        const auto s = source.constFind(path);
        const auto d = dest.constFind(path);
        report.diffs.append(verdict(path, s == source.cend() ? nullptr : &*s, d == dest.cend() ? nullptr : &*d));
        if (report.diffs.last().diffType == DiffType::match) ++report.matchedFiles;
    }
    report.totalFiles = report.diffs.size();
    report.comparedAt = QDateTime::currentDateTime();
    return report;
}

QByteArray DiffComparator::encodeDiffs(const QList<FileDiff>& diffs) {
    QJsonArray array;
    for (const FileDiff& diff : diffs) array.append(diff.toJson());
    // QJsonObject keeps its keys sorted, so every object comes out key-sorted.
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QString DiffComparator::exportFolder() {
    const QString base = AppPaths::privateTempDir();
    // An empty result means no folder; returning early keeps the suffix from forming a path
    // directly under the filesystem root.
    if (base.isEmpty()) return {};
    return base + QStringLiteral("/ZedoDurizOvezur_Iraz");
}

std::optional<QString> DiffComparator::exportJSON(const DiffReport& report) {
    const QString folder = exportFolder();
    if (folder.isEmpty()) return std::nullopt;
    const QByteArray native = QFile::encodeName(folder);
    // A folder left by an earlier export is fine, so EEXIST passes, and whatever already bears the
    // name is examined below. Mode 0700 keeps other users out of a new folder.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    // The folder must be our own real folder: a link or a foreign folder
    // planted under the name would redirect the write.
    struct stat facts {};
    // lstat looks at the entry itself, where stat would follow a link and report the folder behind
    // it.
    if (::lstat(native.constData(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != ::getuid())
        return std::nullopt;
    // Named after the time of the comparison, not of the export, so exporting one report again
    // gives the same path while the time zone stays the same.
    const QString path = folder + QStringLiteral("/diff_") +
                         report.comparedAt.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                         QStringLiteral(".json");
    if (!AtomicFile::write(path, encodeDiffs(report.diffs), 0600, false)) return std::nullopt;
    return path;
}
