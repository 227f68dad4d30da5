/*
 * Turns the results of a full verification into a record with one entry per file, and converts
 * that record to and from line-based text. Building it sorts the files by path, encoding writes a
 * folder line whenever the folder changes, and decoding rebuilds each path from the latest folder
 * line. Decoding stops at the first line it cannot read, so a caller gets the whole record or
 * none.
 */
#include "model/CardProofRecord.h"

#include "model/FileVerifyResult.h"
#include "model/RecordLine.h"

#include <QByteArrayView>

#include <algorithm>

namespace {

using namespace RecordLine;

constexpr QByteArrayView kHeader = "Redoroz card proof 1";
const QString kExtension = QStringLiteral(".proof");

// Device, inode and mounting numbers use all 64 bits.
std::optional<quint64> unsignedNumber(QByteArrayView field) {
    // A leading sign is refused before the conversion sees it; a value beyond 64 bits fails in
    // toULongLong.
    if (field.isEmpty() || field[0] == '-' || field[0] == '+') return std::nullopt;
    bool ok = false;
    const quint64 value = field.toULongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// The folder part and the name of a card-relative path.
std::pair<QStringView, QStringView> splitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Both views point into `path`, which must outlive them. "DCIM/100/a.mov" splits into
    // "DCIM/100" and "a.mov"; "a.mov" gets an empty folder.
    if (slash < 0) return {QStringView(), QStringView(path)};
    return {QStringView(path).left(slash), QStringView(path).mid(slash + 1)};
}

}  // namespace

CardProofRecord CardProofRecord::fromResults(const QUuid& jobId, const QList<FileVerifyResult>& results,
                                             FullVerifyAlgorithm algorithm) {
    CardProofRecord record;
    record.jobId = jobId;
    record.files.reserve(results.size());
    for (const FileVerifyResult& result : results) {
        // An unknown size is stored as -1, and such a file counts as failed whatever the algorithm
        // judges.
        File file{result.relativePath, result.sourceSize.value_or(-1), std::nullopt,
                  result.sourceSize.has_value() && result.passed(algorithm), result.sourceIdentity};
        if (result.sourceModifiedAt) file.modifiedMs = result.sourceModifiedAt->toMSecsSinceEpoch();
        record.files << file;
    }
    std::sort(record.files.begin(), record.files.end(),
              [](const File& a, const File& b) { return a.relativePath < b.relativePath; });
    return record;
}

QByteArray CardProofRecord::encode() const {
    QByteArray out;
    // Only an estimate: 100,000 files reserve 4,000,064 bytes.
    out.reserve(files.size() * 40 + 64);
    out += kHeader.toByteArray() + '\t' + jobId.toByteArray(QUuid::WithoutBraces) + '\t' +
           QByteArray::number(files.size()) + '\n';
    std::optional<QStringView> folder;
    // `folder` keeps a view into an earlier file's path, so the loop must go by reference; a copy
    // per turn would leave it dangling.
    for (const File& file : files) {
        const auto [fileFolder, name] = splitPath(file.relativePath);
        // The empty optional makes even a first file in the root write its "/" line, which decode
        // requires. A folder can come up twice: a/b, a/c/x, a/d give the lines a, a/c and a again.
        if (!folder || *folder != fileFolder) {
            out += '/';
            appendEscaped(out, fileFolder);
            out += '\n';
            folder = fileFolder;
        }
        appendEscaped(out, name);
        out += '\t' + QByteArray::number(file.size) + '\t' +
               (file.modifiedMs ? QByteArray::number(*file.modifiedMs) : QByteArray("-")) + '\t' +
               (file.passed ? '1' : '0');
        // The identity's size is not written; decode takes it from the file's size field, so the
        // two must agree to survive a round trip.
        if (const std::optional<CardFileIdentity>& id = file.identity)
            out += '\t' + QByteArray::number(id->device) + '\t' + QByteArray::number(id->inode) + '\t' +
                   QByteArray::number(id->modifiedNs) + '\t' + QByteArray::number(id->changedNs) + '\t' +
                   QByteArray::number(id->mounting);
        out += '\n';
    }
    return out;
}

std::optional<CardProofRecord> CardProofRecord::decode(const QByteArray& bytes) {
    // Refuses empty input and a last line cut short, and guarantees that every search for a line
    // end below finds one.
    if (!bytes.endsWith('\n')) return std::nullopt;
    const QByteArrayView all(bytes);
    qsizetype at = all.indexOf('\n');
    const QList<QByteArrayView> header = fieldsOf(all.first(at));
    if (header.size() != 3 || header[0] != kHeader) return std::nullopt;
    CardProofRecord record;
    record.jobId = QUuid::fromString(header[1]);
    const std::optional<qint64> count = number(header[2]);
    // A null id also means the text was no UUID, so a record encoded with a null job id cannot be
    // read back.
    if (record.jobId.isNull() || !count) return std::nullopt;
    // The count comes from the stored text, so it may reserve room for 10 million files at most.
    record.files.reserve(qsizetype(std::min<qint64>(*count, 10'000'000)));

    QString folderPrefix;  // "" for the root, else the folder and "/"
    bool inFolder = false;
    for (++at; at < all.size();) {
        const qsizetype end = all.indexOf('\n', at);
        const QByteArrayView line = all.sliced(at, end - at);
        at = end + 1;
        if (line.startsWith('/')) {
            const std::optional<QString> folder = unescaped(line.sliced(1));
            if (!folder) return std::nullopt;
            // The root gets no slash, so its files keep bare names; "/DCIM" gives the prefix
            // "DCIM/".
            folderPrefix = folder->isEmpty() ? QString() : *folder + QLatin1Char('/');
            inFolder = true;
            continue;
        }
        const QList<QByteArrayView> fields = fieldsOf(line);
        // Four fields make an entry without identity, nine one with it.
        if (!inFolder || (fields.size() != 4 && fields.size() != 9) || fields[0].isEmpty()) return std::nullopt;
        const std::optional<QString> name = unescaped(fields[0]);
        const std::optional<qint64> size = number(fields[1], true);
        std::optional<qint64> modifiedMs;
        if (fields[2] != "-") {
            modifiedMs = number(fields[2], true);
            if (!modifiedMs) return std::nullopt;
        }
        if (!name || !size || (fields[3] != "1" && fields[3] != "0")) return std::nullopt;
        std::optional<CardFileIdentity> identity;
        if (fields.size() == 9) {
            const std::optional<quint64> device = unsignedNumber(fields[4]);
            const std::optional<quint64> inode = unsignedNumber(fields[5]);
            const std::optional<qint64> modifiedNs = number(fields[6], true);
            const std::optional<qint64> changedNs = number(fields[7], true);
            const std::optional<quint64> mounting = unsignedNumber(fields[8]);
            if (!device || !inode || !modifiedNs || !changedNs || !mounting) return std::nullopt;
            identity = CardFileIdentity{*device, *inode, *size, *modifiedNs, *changedNs, *mounting};
        }
        record.files.append({folderPrefix + *name, *size, modifiedMs, fields[3] == "1", identity});
    }
    // A record cut exactly at a line end passes every check above; only the count reveals it.
    if (record.files.size() != *count) return std::nullopt;
    return record;
}

QString CardProofRecord::fileNameFor(const QUuid& jobId) {
    return jobId.toString(QUuid::WithoutBraces) + kExtension;
}

bool CardProofRecord::isRecordFileName(const QString& name) {
    // The suffix test must come first, as chopped needs a name at least that long. ".proof" alone
    // leaves an empty id and is refused.
    return name.endsWith(kExtension) && !QUuid::fromString(name.chopped(kExtension.size())).isNull();
}
