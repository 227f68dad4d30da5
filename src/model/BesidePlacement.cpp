/*
 * Stores the pair of paths for a file placed under another name, and builds the list that reports
 * such files. The list relies on `count` for the total and on the placements only for names, as
 * fewer of them may be kept than were counted.
 */
#include "model/BesidePlacement.h"

#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/FileFailure.h"
#include "model/JsonRead.h"

#include <QJsonObject>

QString BesidePlacement::line() const { return OutcomeTexts::besidePlacement(path, placedAs); }

QJsonValue BesidePlacement::toJson() const {
    return QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("placedAs"), placedAs}};
}

std::optional<BesidePlacement> BesidePlacement::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    BesidePlacement placement;
    if (!JsonRead::string(object, "path", &placement.path) || !JsonRead::string(object, "placedAs", &placement.placedAs))
        return std::nullopt;
    return placement;
}

QStringList besideLines(const QList<BesidePlacement>& placements, qint64 count) {
    if (count <= 0) return {};
    // Kept before the placements were: the count alone, as it always read.
    if (placements.isEmpty()) return {L10n::verdictWrittenBeside(count)};
    QStringList lines{OutcomeTexts::besideHeading(count)};
    for (qsizetype i = 0; i < placements.size() && i < kNamedFilesAtMost; ++i) lines << placements[i].line();
    const qint64 named = std::min<qint64>(placements.size(), kNamedFilesAtMost);
    // With a count of 5 and 3 placements, all within the limit, three are named and this line says
    // 2 more. The remainder is taken from `count`, so it covers both placements past the limit and
    // those not kept.
    if (count > named) lines << OutcomeTexts::andMoreFiles(count - named);
    return lines;
}
