#include "model/CopyPlaceRecord.h"

#include "model/RecordLine.h"

#include <QByteArrayView>
#include <QList>

#include <algorithm>

namespace {

using namespace RecordLine;

constexpr QByteArrayView kHeader = "Redoroz copy places 1";
const QString kExtension = QStringLiteral(".places");

}  // namespace

CopyPlaceRecord::VerifiedCopy CopyPlaceRecord::VerifiedCopy::of(const struct stat& info) {
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + qint64(info.st_mtim.tv_nsec)};
}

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
        const auto verified = verifiedCopies.constFind(path);
        if (verified != verifiedCopies.cend())
            out += '\t' + QByteArray::number(verified->size) + '\t' + QByteArray::number(verified->modifiedNs);
        out += '\n';
    }
    return out;
}

std::optional<CopyPlaceRecord> CopyPlaceRecord::decode(const QByteArray& bytes) {
    if (!bytes.endsWith('\n')) return std::nullopt;
    const QByteArrayView all(bytes);
    qsizetype at = all.indexOf('\n');
    const QList<QByteArrayView> header = fieldsOf(all.first(at));
    if (header.size() != 3 || header[0] != kHeader) return std::nullopt;
    CopyPlaceRecord record;
    record.jobId = QUuid::fromString(header[1]);
    const std::optional<qint64> count = number(header[2]);
    if (record.jobId.isNull() || !count) return std::nullopt;
    record.targets.reserve(qsizetype(std::min<qint64>(*count, 10'000'000)));
    for (++at; at < all.size();) {
        const qsizetype end = all.indexOf('\n', at);
        const QList<QByteArrayView> fields = fieldsOf(all.sliced(at, end - at));
        at = end + 1;
        if ((fields.size() != 2 && fields.size() != 4) || fields[0].isEmpty() || fields[1].isEmpty())
            return std::nullopt;
        const std::optional<QString> path = unescaped(fields[0]);
        const std::optional<QString> target = unescaped(fields[1]);
        if (!path || !target) return std::nullopt;
        record.targets.insert(*path, *target);
        if (fields.size() == 4) {
            const std::optional<qint64> size = number(fields[2]);
            const std::optional<qint64> modifiedNs = number(fields[3], true);
            if (!size || !modifiedNs) return std::nullopt;
            record.verifiedCopies.insert(*path, {*size, *modifiedNs});
        }
    }
    if (record.targets.size() != *count) return std::nullopt;
    return record;
}

QString CopyPlaceRecord::fileNameFor(const QUuid& jobId) {
    return jobId.toString(QUuid::WithoutBraces) + kExtension;
}

bool CopyPlaceRecord::isRecordFileName(const QString& name) {
    return name.endsWith(kExtension) && !QUuid::fromString(name.chopped(kExtension.size())).isNull();
}
