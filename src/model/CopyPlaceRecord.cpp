/*
 * Turns a copy's placement record into tab-separated text lines and back, and names the file that
 * holds it. encode writes a header with the job id and entry count, then a line for each target,
 * joined with its verified copy if there is one. decode reads the same lines into both maps and
 * gives up the whole record at the first field that doesn't fit. The two share the header text,
 * the digest check and the field positions, so a change to the line form has to be made in both.
 */
#include "model/CopyPlaceRecord.h"

#include "model/RecordLine.h"

#include <QByteArrayView>
#include <QList>

#include <algorithm>

namespace {

using namespace RecordLine;

constexpr QByteArrayView kHeader = "Redoroz copy places 1";
const QString kExtension = QStringLiteral(".places");

// Device and inode numbers use all 64 bits on some file systems.
std::optional<quint64> unsignedNumber(QByteArrayView field) {
    // Qt's parser alone would also take a leading space or plus sign, so the first character must
    // be a digit. A value past 64 bits fails through `ok`.
    if (field.isEmpty() || field[0] < '0' || field[0] > '9') return std::nullopt;
    bool ok = false;
    const quint64 value = field.toULongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

CopyPlaceRecord::VerifiedCopy CopyPlaceRecord::VerifiedCopy::of(const struct stat& info, quint64 mountId) {
    // The digest stays empty here. Until the caller fills it in, encode leaves the identity out.
    // Seconds are widened before the multiplication: 2 s and 5 ns give 2000000005.
    const Identity identity{quint64(info.st_dev), quint64(info.st_ino),
                            qint64(info.st_ctim.tv_sec) * 1'000'000'000 + qint64(info.st_ctim.tv_nsec), {}, mountId};
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + qint64(info.st_mtim.tv_nsec), identity};
}

namespace {

bool isLowerHexDigest(QByteArrayView text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

QByteArray CopyPlaceRecord::encode() const {
    QByteArray out;
    out.reserve(targets.size() * 64 + 64);
    out += kHeader.toByteArray() + '\t' + jobId.toByteArray(QUuid::WithoutBraces) + '\t' +
           QByteArray::number(targets.size()) + '\n';
    // Sorted, so the same copy always writes the same bytes.
    QList<QString> paths = targets.keys();
    std::sort(paths.begin(), paths.end());
    for (const QString& path : paths) {
        appendEscaped(out, path);
        out += '\t';
        appendEscaped(out, targets.value(path));
        // The loop runs over targets, so a verified copy whose path has no target is not written.
        const auto verified = verifiedCopies.constFind(path);
        if (verified != verifiedCopies.cend()) {
            out += '\t' + QByteArray::number(verified->size) + '\t' + QByteArray::number(verified->modifiedNs);
            // An identity without the digest it was read with could prove
            // nothing a read found: it is written only with one.
            if (verified->identity && isLowerHexDigest(verified->identity->sha256))
                out += '\t' + QByteArray::number(verified->identity->device) + '\t' +
                       QByteArray::number(verified->identity->inode) + '\t' +
                       QByteArray::number(verified->identity->changedNs) + '\t' + verified->identity->sha256 +
                       (verified->identity->mountId != 0 ? '\t' + QByteArray::number(verified->identity->mountId)
                                                         : QByteArray());
        }
        out += '\n';
    }
    return out;
}

std::optional<CopyPlaceRecord> CopyPlaceRecord::decode(const QByteArray& bytes) {
    // Every line must end in a line break. This also guarantees that each search for one below
    // succeeds, so `end` is never -1.
    if (!bytes.endsWith('\n')) return std::nullopt;
    const QByteArrayView all(bytes);
    qsizetype at = all.indexOf('\n');
    const QList<QByteArrayView> header = fieldsOf(all.first(at));
    if (header.size() != 3 || header[0] != kHeader) return std::nullopt;
    CopyPlaceRecord record;
    record.jobId = QUuid::fromString(header[1]);
    const std::optional<qint64> count = number(header[2]);
    if (record.jobId.isNull() || !count) return std::nullopt;
    // The count comes from the stored text, so it only sizes the table up to a cap. Whether it is
    // true is checked at the end.
    record.targets.reserve(qsizetype(std::min<qint64>(*count, 10'000'000)));
    for (++at; at < all.size();) {
        const qsizetype end = all.indexOf('\n', at);
        const QList<QByteArrayView> fields = fieldsOf(all.sliced(at, end - at));
        at = end + 1;
        // Path and target make 2 fields, size and time 4, the identity 8, its mounting 9. Any
        // other number means a damaged line.
        const bool knownForm = fields.size() == 2 || fields.size() == 4 || fields.size() == 8 || fields.size() == 9;
        if (!knownForm || fields[0].isEmpty() || fields[1].isEmpty())
            return std::nullopt;
        const std::optional<QString> path = unescaped(fields[0]);
        const std::optional<QString> target = unescaped(fields[1]);
        if (!path || !target) return std::nullopt;
        record.targets.insert(*path, *target);
        if (fields.size() >= 4) {
            const std::optional<qint64> size = number(fields[2]);
            const std::optional<qint64> modifiedNs = number(fields[3], true);
            if (!size || !modifiedNs) return std::nullopt;
            VerifiedCopy verified{*size, *modifiedNs, std::nullopt};
            if (fields.size() >= 8) {
                const std::optional<quint64> device = unsignedNumber(fields[4]);
                const std::optional<quint64> inode = unsignedNumber(fields[5]);
                const std::optional<qint64> changedNs = number(fields[6], true);
                // A mounting is written only where known: a 0 written out is no record's.
                const std::optional<quint64> mountId =
                    fields.size() == 9 ? unsignedNumber(fields[8]) : std::optional<quint64>(0);
                if (!device || !inode || !changedNs || !isLowerHexDigest(fields[7]) || !mountId ||
                    (fields.size() == 9 && *mountId == 0))
                    return std::nullopt;
                verified.identity = VerifiedCopy::Identity{*device, *inode, *changedNs,
                                                           fields[7].toByteArray(), *mountId};
            }
            record.verifiedCopies.insert(*path, verified);
        }
    }
    // Catches lines lost at a line boundary, and repeated paths, since insert replaces the earlier
    // entry: a count of 3 over lines for A, B and A leaves two targets, so there is no record.
    if (record.targets.size() != *count) return std::nullopt;
    return record;
}

QString CopyPlaceRecord::fileNameFor(const QUuid& jobId) {
    return jobId.toString(QUuid::WithoutBraces) + kExtension;
}

bool CopyPlaceRecord::isRecordFileName(const QString& name) {
    // The suffix test must come first, as chopping needs a name at least that long. A bare
    // ".places" leaves no id and is refused.
    return name.endsWith(kExtension) && !QUuid::fromString(name.chopped(kExtension.size())).isNull();
}
