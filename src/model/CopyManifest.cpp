#include "model/CopyManifest.h"

#include <algorithm>
#include <cmath>

#include "model/JsonCursor.h"
#include "model/JsonRead.h"
#include "platform/Int64Range.h"
#include "platform/JsonDates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

constexpr QByteArrayView kNoCompletedFiles = "\"completedFiles\":{}";

// One file's member of "completedFiles", as the JSON writer writes it.
QByteArray completedMember(const QString& path, const CompletedFileRecord& record) {
    QJsonObject entry{
        {QStringLiteral("size"), record.size},
        {QStringLiteral("sourceModificationDate"), JsonDates::toJson(record.sourceModificationDate)},
    };
    if (!record.placedAs.isEmpty()) entry.insert(QStringLiteral("placedAs"), record.placedAs);
    // {"path":{...}} without its braces.
    const QByteArray wrapped = QJsonDocument(QJsonObject{{path, entry}}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

QByteArray CopyManifest::encode() const {
    // The record is saved again and again while a card is copied, and holding
    // all of its files as JSON values at once took several times the text
    // (some 60 MB for 100,000 files). The JSON writer still writes every
    // part: the fixed fields around an empty "completedFiles", and each file
    // on its own, in the sorted order a JSON object keeps its keys in; the
    // files are then set into the empty object.
    QJsonObject object{
        {QStringLiteral("jobId"), JsonRead::uuidText(jobId)},
        {QStringLiteral("sourceName"), sourceName},
        {QStringLiteral("destinationPath"), destinationPath},
        {QStringLiteral("totalFiles"), totalFiles},
        {QStringLiteral("totalBytes"), totalBytes},
        {QStringLiteral("completedFiles"), QJsonObject()},
        {QStringLiteral("partialBytes"), partialBytes},
        {QStringLiteral("createdAt"), JsonDates::toJson(createdAt)},
        {QStringLiteral("updatedAt"), JsonDates::toJson(updatedAt)},
    };
    if (partialFile) object.insert(QStringLiteral("partialFile"), *partialFile);
    if (!partialFiles.isEmpty()) {
        QJsonArray parts;
        for (const auto& [path, bytes] : partialFiles)
            parts.append(QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("bytes"), bytes}});
        object.insert(QStringLiteral("partialFiles"), parts);
    }
    if (!cardIdentity.isEmpty()) object.insert(QStringLiteral("cardIdentity"), cardIdentity);
    if (cardFolder) object.insert(QStringLiteral("cardFolder"), *cardFolder);
    const QByteArray frame = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // The key's own text: within a string value every quote is escaped, so
    // it cannot stand there.
    const qsizetype opened = frame.indexOf(kNoCompletedFiles) + kNoCompletedFiles.size() - 1;

    QStringList paths = completedFiles.keys();
    std::sort(paths.begin(), paths.end());
    qsizetype room = frame.size();
    for (const QString& path : std::as_const(paths)) room += path.size() + 64;
    QByteArray document;
    document.reserve(room);
    document.append(frame.constData(), opened);
    bool first = true;
    for (const QString& path : std::as_const(paths)) {
        if (!first) document += ',';
        first = false;
        document += completedMember(path, *completedFiles.constFind(path));
    }
    document.append(frame.constData() + opened, frame.size() - opened);
    return document;
}

namespace {

// The readers of the record's fields, by the rules of JsonRead, on a cursor:
// false when the value is of another type (the record is then refused).
bool readString(JsonCursor& cursor, QString* out) {
    return cursor.next() == JsonCursor::Kind::string && cursor.readString(out);
}

bool readInt64(JsonCursor& cursor, qint64* out) {
    JsonCursor::Number number;
    if (cursor.next() != JsonCursor::Kind::number || !cursor.readNumber(&number)) return false;
    const std::optional<qint64> whole = Int64Range::truncated(number.value);
    if (!whole || std::trunc(number.value) != number.value) return false;
    *out = number.integer.value_or(*whole);
    return true;
}

bool readDate(JsonCursor& cursor, QDateTime* out) {
    JsonCursor::Number number;
    if (cursor.next() != JsonCursor::Kind::number || !cursor.readNumber(&number) || !std::isfinite(number.value))
        return false;
    const QDateTime date = JsonDates::fromReferenceSeconds(number.value);
    if (!date.isValid()) return false;
    *out = date;
    return true;
}

// A string where one stands; any other value is passed over (false).
bool readLenientString(JsonCursor& cursor, QString* out) {
    if (cursor.next() == JsonCursor::Kind::string) return cursor.readString(out);
    cursor.skip();
    return false;
}

// One member of "completedFiles": its size and date are required.
bool readCompleted(JsonCursor& cursor, CompletedFileRecord* record) {
    if (cursor.next() != JsonCursor::Kind::object || !cursor.enterObject()) return false;
    bool size = false, date = false;
    QString key;
    while (cursor.nextKey(&key)) {
        if (key == QLatin1String("size")) {
            if (!(size = readInt64(cursor, &record->size))) return false;
        } else if (key == QLatin1String("sourceModificationDate")) {
            if (!(date = readDate(cursor, &record->sourceModificationDate))) return false;
        } else if (key == QLatin1String("placedAs")) {
            // Optional (records before it put every copy at its planned target).
            readLenientString(cursor, &record->placedAs);
        } else if (!cursor.skip()) {
            return false;
        }
    }
    return !cursor.failed() && size && date;
}

bool readCompletedFiles(JsonCursor& cursor, QHash<QString, CompletedFileRecord>* files) {
    if (cursor.next() != JsonCursor::Kind::object || !cursor.enterObject()) return false;
    QString path;
    while (cursor.nextKey(&path)) {
        CompletedFileRecord record;
        if (!readCompleted(cursor, &record)) return false;
        files->insert(path, std::move(record));
    }
    return !cursor.failed();
}

// Read leniently: an entry that is not a path with a byte count names no
// part file, and the record stays readable. A path named twice counts once,
// its first entry kept; the names seen are looked up in a set, since the
// record lies on a drive others write to and a planted list of a hundred
// thousand entries must not take minutes.
bool readPartialFiles(JsonCursor& cursor, QList<std::pair<QString, qint64>>* parts) {
    if (cursor.next() != JsonCursor::Kind::array) return cursor.skip();
    if (!cursor.enterArray()) return false;
    QSet<QString> named;
    while (cursor.nextElement()) {
        if (cursor.next() != JsonCursor::Kind::object) {
            if (!cursor.skip()) return false;
            continue;
        }
        if (!cursor.enterObject()) return false;
        QString key, path;
        qint64 bytes = 0;
        bool hasPath = false, hasBytes = false, wrong = false;
        while (cursor.nextKey(&key)) {
            if (key == QLatin1String("path")) {
                hasPath = readLenientString(cursor, &path);
                wrong = wrong || !hasPath;
            } else if (key == QLatin1String("bytes") && cursor.next() == JsonCursor::Kind::number) {
                hasBytes = readInt64(cursor, &bytes);
                wrong = wrong || !hasBytes;
            } else {
                if (key == QLatin1String("bytes")) wrong = true;
                if (!cursor.skip()) return false;
            }
        }
        if (cursor.failed()) return false;
        if (wrong || !hasPath || !hasBytes || named.contains(path)) continue;
        named.insert(path);
        parts->append({path, bytes});
    }
    return !cursor.failed();
}

}  // namespace

std::optional<CopyManifest> CopyManifest::decode(const QByteArray& json) {
    // Read value by value, the record's own fields kept and nothing else: a
    // record is read back from a destination, whose size is the planter's to
    // choose, and the JSON document classes held nine times its size.
    JsonCursor cursor(json);
    if (cursor.next() != JsonCursor::Kind::object || !cursor.enterObject()) return std::nullopt;
    CopyManifest manifest;
    enum Required { jobId, sourceName, destinationPath, totalFiles, totalBytes, partialBytes, createdAt, updatedAt,
                    completedFiles, requiredCount };
    bool seen[requiredCount] = {};
    bool namesParts = false;
    QString key;
    while (cursor.nextKey(&key)) {
        bool ok = true;
        if (key == QLatin1String("jobId")) {
            QString text;
            ok = readString(cursor, &text) && text.size() == 36;
            if (ok) {
                manifest.jobId = QUuid::fromString(text);
                ok = !manifest.jobId.isNull() || text == QLatin1String("00000000-0000-0000-0000-000000000000");
            }
            seen[jobId] = ok;
        } else if (key == QLatin1String("sourceName")) {
            ok = seen[sourceName] = readString(cursor, &manifest.sourceName);
        } else if (key == QLatin1String("destinationPath")) {
            ok = seen[destinationPath] = readString(cursor, &manifest.destinationPath);
        } else if (key == QLatin1String("totalFiles")) {
            ok = seen[totalFiles] = readInt64(cursor, &manifest.totalFiles);
        } else if (key == QLatin1String("totalBytes")) {
            ok = seen[totalBytes] = readInt64(cursor, &manifest.totalBytes);
        } else if (key == QLatin1String("partialBytes")) {
            ok = seen[partialBytes] = readInt64(cursor, &manifest.partialBytes);
        } else if (key == QLatin1String("createdAt")) {
            ok = seen[createdAt] = readDate(cursor, &manifest.createdAt);
        } else if (key == QLatin1String("updatedAt")) {
            ok = seen[updatedAt] = readDate(cursor, &manifest.updatedAt);
        } else if (key == QLatin1String("completedFiles")) {
            manifest.completedFiles.clear();
            ok = seen[completedFiles] = readCompletedFiles(cursor, &manifest.completedFiles);
        } else if (key == QLatin1String("cardIdentity")) {
            readLenientString(cursor, &manifest.cardIdentity);
        } else if (key == QLatin1String("cardFolder")) {
            QString folder;
            if (readLenientString(cursor, &folder)) manifest.cardFolder = folder;
        } else if (key == QLatin1String("partialFile")) {
            const JsonCursor::Kind kind = cursor.next();
            QString path;
            if (kind == JsonCursor::Kind::string) {
                ok = cursor.readString(&path);
                manifest.partialFile = path;
            } else {
                ok = kind == JsonCursor::Kind::null && cursor.skip();
                manifest.partialFile.reset();
            }
        } else if (key == QLatin1String("partialFiles")) {
            namesParts = true;
            manifest.partialFiles.clear();
            ok = readPartialFiles(cursor, &manifest.partialFiles);
        } else {
            ok = cursor.skip();
        }
        if (!ok || cursor.failed()) return std::nullopt;
    }
    if (cursor.failed() || !cursor.atEnd()) return std::nullopt;
    if (std::find(std::begin(seen), std::end(seen), false) != std::end(seen)) return std::nullopt;
    // A record of a version that kept only the one field.
    if (manifest.partialFile && !namesParts) manifest.partialFiles.append({*manifest.partialFile, manifest.partialBytes});
    // A card leaves at most one part file per file: a record naming more
    // was not written by a copy of its card, and is damaged.
    if (manifest.partialFiles.size() > manifest.totalFiles) return std::nullopt;
    return manifest;
}

qint64 CopyManifest::escapedSize(const QString& text) {
    qint64 size = 2;  // its quotes
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'"' || unit == u'\\' || unit == u'/') size += 2;
        else if (unit < 0x20) size += 6;
        else if (unit < 0x80) size += 1;
        else if (unit < 0x800 || c.isSurrogate()) size += 2;  // a pair takes 4
        else size += 3;
    }
    return size;
}

qint64 CopyManifest::mostEncodedSize(qint64 files, qint64 escapedPathBytes) {
    // Each file at most once among the completed files, with its size, date
    // and where it was placed (its path again, below the folder pattern's
    // folders and with a number), and once among the part files. A record
    // past this was not written by a copy of this card; were one ever, the
    // copy would only start afresh, every file proven by its content.
    constexpr qint64 kFixedText = 1 << 20;
    constexpr qint64 kEachFile = 512;
    const qint64 most = kFixedText + files * kEachFile + 3 * escapedPathBytes;
    return std::min(most, kMostStoredSize);
}
