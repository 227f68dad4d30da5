#include "model/PresetNames.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

QStringList shownNames(const QList<DestinationPreset>& presets) {
    QStringList names;
    for (const DestinationPreset& preset : presets) names << PresetNames::shown(preset, presets);
    return names;
}

}  // namespace

// Presets that read alike are told apart by the fewest folders above them
// that differ; a name of its own is left as it is.
TEST(PresetNames, PresetsThatReadAlikeShowWhatTellsThemApart) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    const QString share = QStringLiteral("/run/user/0/gvfs/smb-share:server=nas,share=footage");
    const struct {
        const char* label;
        QList<DestinationPreset> presets;
        QStringList expected;
    } cases[] = {
        {"two drives of one name",
         {DestinationPreset(QStringLiteral("SHUTTLE"), QStringLiteral("/media/anna/SHUTTLE")),
          DestinationPreset(QStringLiteral("SHUTTLE"), QStringLiteral("/media/bob/SHUTTLE")),
          DestinationPreset(QStringLiteral("RAID"), QStringLiteral("/mnt/RAID"))},
         {QStringLiteral("SHUTTLE (anna)"), QStringLiteral("SHUTTLE (bob)"), QStringLiteral("RAID")}},
        {"the same parent name, further up",
         {DestinationPreset(QStringLiteral("Day 1"), QStringLiteral("/srv/a/x/Day 1")),
          DestinationPreset(QStringLiteral("Day 1"), QStringLiteral("/srv/b/x/Day 1"))},
         {QStringLiteral("Day 1 (a/x)"), QStringLiteral("Day 1 (b/x)")}},
        {"one parent inside the other's",
         {DestinationPreset(QStringLiteral("Day 1"), QStringLiteral("/x/Day 1")),
          DestinationPreset(QStringLiteral("Day 1"), QStringLiteral("/srv/x/Day 1")),
          DestinationPreset(QStringLiteral("Day 1"), QStringLiteral("/Day 1"))},
         {QStringLiteral("Day 1 (/x)"), QStringLiteral("Day 1 (/srv/x)"), QStringLiteral("Day 1 (/)")}},
        {"a share's raw folder name reads as the share",
         {DestinationPreset(QStringLiteral("smb-share:server=nas,share=footage"), share),
          DestinationPreset(QStringLiteral("footage"), QStringLiteral("/media/footage"))},
         {QStringLiteral("footage on nas"), QStringLiteral("footage")}},
        {"names the user gave differ", {DestinationPreset(QStringLiteral("A"), QStringLiteral("/m/a/SHUTTLE")),
                                        DestinationPreset(QStringLiteral("B"), QStringLiteral("/m/b/SHUTTLE"))},
         {QStringLiteral("A"), QStringLiteral("B")}},
    };
    for (const auto& c : cases) EXPECT_EQ(shownNames(c.presets), c.expected) << c.label;
    L10n::setCurrent(AppLanguage::system);
}
