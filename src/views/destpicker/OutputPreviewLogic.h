#pragma once

#include "views/destpicker/DestinationPickerLogic.h"

#include "model/FolderStructureTemplate.h"

#include <QList>
#include <QString>

#include <optional>

// Texts of the advanced options and of the batch preview rows, free of
// widgets. The folder names themselves always come from
// DestinationPickerLogic::cardTreeRows, which asks the copy engine.
namespace OutputPreviewLogic {

// ---- Advanced options ----

// The example line under a template in the template menu: the flat text, the
// "enter a pattern" text for an empty custom pattern, or an example path
// resolved with "ProjectA" and "A-CAM" for today's date. The custom template
// follows what is typed into the custom pattern field.
QString templateExampleLine(const FolderStructureTemplate& folderTemplate, const QString& customPattern);

struct TemplateMenuItem {
    QString key;  // what choosing the item stores
    QString icon;
    QString name;
    QString descriptionLine;  // "— " and the description, also when it is empty
    QString exampleLine;
};
// One item per listed template, in list order; read afresh each call.
QList<TemplateMenuItem> templateMenuItems(const QString& customPattern);

struct SeparatorOption {
    QString label;
    QString value;  // what choosing the item stores
};
QList<SeparatorOption> separatorOptions();

// The sample of the prefix and suffix around the fixed name "A-CAM"; none
// while both trimmed texts are empty.
std::optional<QString> affixSample(const QString& prefix, const QString& suffix, const QString& separator);

// ---- Batch preview rows ----

// The card's remark trimmed of spaces and tabs; none when nothing is left.
std::optional<QString> shownRemark(const DestinationPickerLogic::PreviewCard& card);

// Where a card's files land below the destination: the card folder and the
// template folders of its tree, joined by "/".
QString cardOutputPath(const QList<DestinationPickerLogic::TreeRow>& rows);
// The row header's path text: "…/", the output path, "/".
QString accordionPathText(const QString& outputPath);
// The header's tooltip: the destination, then the output path and a "/".
QString accordionTooltip(const QString& destPath, const QString& outputPath);

// One card of the batch preview with everything its row shows.
struct AccordionCard {
    QUuid id;
    QString name;                   // the volume name, verbatim
    QString shownName;              // as the card goes by (VolumeInfo::shownName)
    std::optional<QString> remark;  // trimmed; none when blank
    QList<DestinationPickerLogic::TreeRow> rows;
    QString outputPath;
    QString destPath;  // the card's own destination (the root row's text)
    bool expanded = false;
    bool dividerAfter = false;
};
// The listed selected cards in identifier order, each with the outline of its
// tree below `destPath` (the window then draws each card's own tree below its
// own destination from its placement plan).
QList<AccordionCard> accordionCards(const QSet<QUuid>& batchSelectedVolumes,
                                    const QHash<QUuid, QString>& batchCardNames, const QList<VolumeInfo>& volumes,
                                    const QString& destPath, const DestinationPickerLogic::PickerSettings& settings,
                                    const QString& folderNameOverride, const QSet<QUuid>& expandedCardIDs,
                                    const QDateTime& now);

}  // namespace OutputPreviewLogic
