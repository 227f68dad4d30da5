#include "model/CopyManifest.h"

#include <algorithm>

#include "model/JsonRead.h"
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

std::optional<CopyManifest> CopyManifest::decode(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();

    CopyManifest manifest;
    if (!JsonRead::uuid(object, "jobId", &manifest.jobId) ||
        !JsonRead::string(object, "sourceName", &manifest.sourceName) ||
        !JsonRead::string(object, "destinationPath", &manifest.destinationPath) ||
        !JsonRead::int64(object, "totalFiles", &manifest.totalFiles) ||
        !JsonRead::int64(object, "totalBytes", &manifest.totalBytes) ||
        !JsonRead::int64(object, "partialBytes", &manifest.partialBytes) ||
        !JsonRead::date(object, "createdAt", &manifest.createdAt) ||
        !JsonRead::date(object, "updatedAt", &manifest.updatedAt))
        return std::nullopt;

    const QJsonValue completed = object.value(QLatin1String("completedFiles"));
    if (!completed.isObject()) return std::nullopt;
    const QJsonObject completedObject = completed.toObject();
    for (auto it = completedObject.constBegin(); it != completedObject.constEnd(); ++it) {
        if (!it.value().isObject()) return std::nullopt;
        const QJsonObject entry = it.value().toObject();
        CompletedFileRecord record;
        if (!JsonRead::int64(entry, "size", &record.size) ||
            !JsonRead::date(entry, "sourceModificationDate", &record.sourceModificationDate))
            return std::nullopt;
        // Optional (records before it put every copy at its planned target).
        const QJsonValue placedAs = entry.value(QLatin1String("placedAs"));
        if (placedAs.isString()) record.placedAs = placedAs.toString();
        manifest.completedFiles.insert(it.key(), record);
    }

    const QJsonValue identity = object.value(QLatin1String("cardIdentity"));
    if (identity.isString()) manifest.cardIdentity = identity.toString();
    const QJsonValue folder = object.value(QLatin1String("cardFolder"));
    if (folder.isString()) manifest.cardFolder = folder.toString();

    const QJsonValue partial = object.value(QLatin1String("partialFile"));
    if (partial.isString())
        manifest.partialFile = partial.toString();
    else if (!partial.isUndefined() && !partial.isNull())
        return std::nullopt;
    // Optional, and read leniently: an entry that is not a path with a byte
    // count names no part file, and the record stays readable. A path named
    // twice counts once, its first entry kept; the names seen are looked up
    // in a set, since the record lies on a drive others write to and a
    // planted list of a hundred thousand entries must not take minutes.
    const QJsonArray parts = object.value(QLatin1String("partialFiles")).toArray();
    QSet<QString> named;
    named.reserve(parts.size());
    for (const QJsonValue& part : parts) {
        const QJsonObject entry = part.toObject();
        QString path;
        qint64 bytes = 0;
        if (!JsonRead::string(entry, "path", &path) || !JsonRead::int64(entry, "bytes", &bytes)) continue;
        if (named.contains(path)) continue;
        named.insert(path);
        manifest.partialFiles.append({path, bytes});
    }
    // A record of a version that kept only the one field.
    if (manifest.partialFile && !object.contains(QLatin1String("partialFiles")))
        manifest.partialFiles.append({*manifest.partialFile, manifest.partialBytes});
    // A card leaves at most one part file per file: a record naming more
    // was not written by a copy of its card, and is damaged.
    if (manifest.partialFiles.size() > manifest.totalFiles) return std::nullopt;
    return manifest;
}
