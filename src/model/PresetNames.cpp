#include "model/PresetNames.h"

#include "model/FolderDisplayName.h"
#include "platform/PathText.h"
#include "platform/VisibleText.h"

#include <QStringList>

#include <algorithm>

namespace PresetNames {
namespace {

// A direction mark or zero-width character in a name shows by its code, so
// no preset reads as another.
QString ownName(const DestinationPreset& preset) {
    return VisibleText::ofName(FolderDisplayName::named(preset.name, preset.path));
}

QStringList parentLevels(const QString& path) {
    QStringList levels = PathText::withoutTrailingSlash(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!levels.isEmpty()) levels.removeLast();
    return levels;
}

// The last `count` folders above a preset's folder (all of them when there
// are fewer).
QStringList lastLevels(const QStringList& levels, qsizetype count) {
    return levels.mid(std::max<qsizetype>(0, levels.size() - count));
}

// Those folders as shown: the whole parent path once they reach the top.
QString shownParents(const QStringList& levels, qsizetype count) {
    if (count >= levels.size()) return QLatin1Char('/') + levels.join(QLatin1Char('/'));
    return lastLevels(levels, count).join(QLatin1Char('/'));
}

}  // namespace

QString shown(const DestinationPreset& preset, const QList<DestinationPreset>& all) {
    const QString name = ownName(preset);
    QList<QStringList> alike;
    for (const DestinationPreset& other : all)
        if (other.id != preset.id && other.path != preset.path && ownName(other) == name)
            alike.append(parentLevels(other.path));
    if (alike.isEmpty()) return name;

    const QStringList levels = parentLevels(preset.path);
    const auto sharesLevels = [&](qsizetype count) {
        return std::any_of(alike.cbegin(), alike.cend(), [&](const QStringList& other) {
            return lastLevels(other, count) == lastLevels(levels, count);
        });
    };
    qsizetype count = 1;
    while (count < levels.size() && sharesLevels(count)) ++count;
    return name + QStringLiteral(" (") + shownParents(levels, count) + QLatin1Char(')');
}

}  // namespace PresetNames
