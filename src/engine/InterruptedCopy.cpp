#include "engine/InterruptedCopy.h"

#include "engine/CardIdentity.h"
#include "model/CopyManifestState.h"
#include "platform/NameLimit.h"
#include "platform/PathSafety.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

std::optional<InterruptedCopy> InterruptedCopy::find(const CopyRequest& request, const QList<FileEntry>& files,
                                                     const QString& namedFolder) {
    // A copy into the root itself has no folder of its own to choose.
    if (request.keepParentDir || request.destination.isEmpty()) return std::nullopt;
    const QString root = QDir::cleanPath(request.destination);
    const QString label = request.source.name;
    const std::shared_ptr<CopyManifestState> record =
        CopyManifestState::load(QDir(root).filePath(CardIdentity::recordName(label, request.source.url)));
    if (!record || !record->cardFolder()) return std::nullopt;
    const QString folder = *record->cardFolder();
    if (folder.isEmpty() || folder == namedFolder) return std::nullopt;
    if (PathSafety::safeSegment(folder) != folder || !QFileInfo(root + QLatin1Char('/') + folder).isDir())
        return std::nullopt;
    if (!isOwnRecord(record.get(), label, CardIdentity::of(request.source.url, files))) return std::nullopt;
    return InterruptedCopy{folder, record->completedCount(), record->totalFiles(), sameNaming(folder, namedFolder),
                           leftSomething(*record)};
}

bool InterruptedCopy::isOwnRecord(const CopyManifestState* record, const QString& label, const QString& identity) {
    return record &&
           record->sourceName().normalized(QString::NormalizationForm_C) ==
               label.normalized(QString::NormalizationForm_C) &&
           record->cardIdentity() == identity;
}

bool InterruptedCopy::leftSomething(const CopyManifestState& record) {
    if (record.completedCount() > 0) return true;
    const auto partial = record.getPartialInfo();
    return partial && partial->second > 0;
}

bool InterruptedCopy::sameNaming(const QString& recorded, const QString& named) {
    if (recorded == named) return true;
    static const QRegularExpression numbered(QStringLiteral("^.* \\((\\d+)\\)$"));
    const QRegularExpressionMatch match = numbered.match(recorded);
    if (!match.hasMatch()) return false;
    const QString tail = QStringLiteral(" (%1)").arg(match.captured(1));
    return match.captured(1).toInt() >= 2 && NameLimit::fit(named, tail, NameLimit::kDefault) == recorded;
}
