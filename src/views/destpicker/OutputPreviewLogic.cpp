/*
 * Builds the strings and records behind the template menu, the affix sample and the batch preview,
 * without touching widgets. On the options side, templateMenuItems() asks templateExampleLine()
 * for each preset's example. On the preview side, accordionCards() takes the chosen cards from
 * DestinationPickerLogic, gets each one's tree rows and derives the output path from those rows.
 * The functions keep no state between calls; what they need comes in as arguments or from the
 * preset list.
 */
#include "views/destpicker/OutputPreviewLogic.h"

#include "l10n/L10n.h"
#include "model/TemplateResolver.h"
#include "platform/TextUtil.h"

namespace OutputPreviewLogic {

using DestinationPickerLogic::PreviewCard;
using DestinationPickerLogic::TreeRow;

namespace {

const QString kExampleProject = QStringLiteral("ProjectA");
const QString kExampleCamera = QStringLiteral("A-CAM");

}  // namespace

// A flat template returns before its pattern is looked at. For the custom one the typed text
// replaces the template's own pattern, and text of only spaces or tabs counts as empty.
QString templateExampleLine(const FolderStructureTemplate& folderTemplate, const QString& customPattern) {
    if (folderTemplate.isFlat) return L10n::destPickerFlatNoSubfolders();
    QString pattern = folderTemplate.pattern;
    if (folderTemplate.key == QLatin1String("custom")) {
        pattern = TextUtil::trimSpacesAndTabs(customPattern);
        if (pattern.isEmpty()) return L10n::destPickerEnterCustomTemplate();
    }
    // The menu never upper-cases, whatever the template says.
    return L10n::destPickerExamplePath(
        TemplateResolver::previewPath(pattern, kExampleProject, kExampleCamera, folderTemplate.dateFormat, false));
}

QList<TemplateMenuItem> templateMenuItems(const QString& customPattern) {
    QList<TemplateMenuItem> items;
    for (const FolderStructureTemplate& t : FolderStructureTemplate::allPresets())
        items.append({t.key, t.iconName, t.name, QStringLiteral("— ") + t.description,
                      templateExampleLine(t, customPattern)});
    return items;
}

QList<SeparatorOption> separatorOptions() {
    // The empty value means no separator, which affixSample() relies on when it joins the parts.
    return {{L10n::destPickerSepNone(), QString()},
            {L10n::destPickerSepUnderscore(), QStringLiteral("_")},
            {L10n::destPickerSepHyphen(), QStringLiteral("-")}};
}

// The separator goes only beside a text that is there: "X", "" and "_" give "X_A-CAM", while "X",
// "Y" and "-" give "X-A-CAM-Y".
std::optional<QString> affixSample(const QString& prefix, const QString& suffix, const QString& separator) {
    const QString p = TextUtil::trimSpacesAndTabs(prefix);
    const QString s = TextUtil::trimSpacesAndTabs(suffix);
    if (p.isEmpty() && s.isEmpty()) return std::nullopt;
    const QString left = !p.isEmpty() && !separator.isEmpty() ? p + separator : p;
    const QString right = !s.isEmpty() && !separator.isEmpty() ? separator + s : s;
    return left + kExampleCamera + right;
}

std::optional<QString> shownRemark(const PreviewCard& card) {
    if (!card.remark) return std::nullopt;
    const QString trimmed = TextUtil::trimSpacesAndTabs(*card.remark);
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QString cardOutputPath(const QList<TreeRow>& rows) {
    QStringList parts;
    for (const TreeRow& row : rows) {
        // Rows of other kinds, such as the root and the media folders, are left out. The labels
        // are joined in row order, so "CardA" followed by "2024" gives "CardA/2024", and no
        // matching row gives an empty path.
        if (row.kind == TreeRow::Kind::cardFolder || row.kind == TreeRow::Kind::templateFolder)
            parts.append(row.label);
    }
    return parts.join(QLatin1Char('/'));
}

QString accordionPathText(const QString& outputPath) {
    return QStringLiteral("…/") + outputPath + QLatin1Char('/');
}

QString accordionTooltip(const QString& destPath, const QString& outputPath) {
    // A destination of "/" must not read as "//card/".
    const QString root = destPath.endsWith(QLatin1Char('/')) ? destPath : destPath + QLatin1Char('/');
    return root + outputPath + QLatin1Char('/');
}

QList<AccordionCard> accordionCards(const QSet<QUuid>& batchSelectedVolumes,
                                    const QHash<QUuid, QString>& batchCardNames, const QList<VolumeInfo>& volumes,
                                    const QString& destPath, const DestinationPickerLogic::PickerSettings& settings,
                                    const QString& folderNameOverride, const QSet<QUuid>& expandedCardIDs,
                                    const QDateTime& now) {
    QList<AccordionCard> cards;
    for (const auto& entry : DestinationPickerLogic::batchPreviewEntries(batchSelectedVolumes, batchCardNames, volumes)) {
        AccordionCard card;
        card.id = entry.volume.id;
        card.name = entry.volume.name;
        card.shownName = entry.volume.shownName();
        card.remark = shownRemark(entry.card);
        // The caller passes one `now` for the whole batch, so the cards' dates cannot differ by
        // the moment each was built. The rows must be set before the output path, which is read
        // from them.
        card.rows = DestinationPickerLogic::cardTreeRows(entry.card, destPath, settings, folderNameOverride, now);
        card.outputPath = cardOutputPath(card.rows);
        card.destPath = destPath;
        card.expanded = expandedCardIDs.contains(card.id);
        card.dividerAfter = entry.dividerAfter;
        cards.append(card);
    }
    return cards;
}

}  // namespace OutputPreviewLogic
