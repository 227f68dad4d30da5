// Opens the settings pane and each of its sheets and saves a picture of each.
// Usage: SettingsScreenshotDriver <en|zh> <output folder>
// Writes settings-pane, settings-pane-more, shortcut-picker, template-manager,
// template-editor, camera-presets and camera-preset-editor, each -<en|zh>.png.
#include "services/ShortcutConflictDetector.h"
#include "l10n/L10n.h"
#include "model/FolderStructureTemplate.h"
#include "platform/SettingsStore.h"
#include "views/settings/CameraPresetManagerView.h"
#include "views/settings/EditPresetView.h"
#include "views/settings/SettingsView.h"
#include "views/settings/ShortcutPickerView.h"
#include "views/settings/TemplateManagerView.h"

#include "support/ScreenshotRun.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The combination the picture shows as taken.
class OneTakenKey : public HotKeyProbe {
public:
    // Refuses exactly one pair, a capital C with modifier value 16, and accepts every other. The
    // comparison is case-sensitive, so a lowercase c passed here would count as free.
    bool canRegister(QChar key, int modifierRaw) override { return !(key == QLatin1Char('C') && modifierRaw == 16); }
};

// Shows the widget first, then lets the event loop run for 300 ms before the grab, so pending
// layout and paint work is done. False means the grab was empty or the PNG could not be written.
bool save(const ScreenshotRun& run, QWidget* widget, const QString& name) {
    widget->show();
    return run.save(*widget, name, 300);
}

}  // namespace

// The pictures are taken in a fixed order, and the first failure ends the run with exit code 1,
// leaving the files already written in place.
int main(int argc, char** argv) {
    ScreenshotRun run("SettingsScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();
    // Fetched only after `run` has set up its throw-away home, because the steps below write
    // settings, templates and camera presets.
    SettingsStore& store = SettingsStore::standard();

    // The pane as the right-hand column holds it, then with "More Settings" open.
    std::optional<QString> backup = QStringLiteral("/srv/Backup/Shoot_01");
    SettingsViewBindings bindings;
    // Captures `backup` by reference, so that variable has to outlive the pane.
    bindings.backupURL = [&] { return backup; };
    store.setInt(QStringLiteral("ioThrottleMB"), 256);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* pane = new SettingsView(bindings, store, scroll);
    scroll->setWidget(pane);
    scroll->resize(300, 640);
    if (!save(run, scroll, QStringLiteral("settings-pane"))) return run.fail("could not save the pane");
    pane->findChild<QPushButton*>(QStringLiteral("moreSettingsHeader"))->click();
    // Same width, but 1180 high instead of 640, to give the opened section more room in the
    // picture.
    scroll->resize(300, 1180);
    if (!save(run, scroll, QStringLiteral("settings-pane-more"))) return run.fail("could not save the pane");

    // The probe is shared by the whole detector, so it is set before the picker is built with the
    // taken combination.
    ShortcutConflictDetector::setProbe(std::make_shared<OneTakenKey>());
    QString key = QStringLiteral("c");
    int modifiers = 16;
    ShortcutPickerView picker({[&] { return key; }, [&](const QString& k) { key = k; }, [&] { return modifiers; },
                               [&](int m) { modifiers = m; }});
    if (!save(run, &picker, QStringLiteral("shortcut-picker"))) return run.fail("could not save the picker");

    FolderStructureTemplate mine;
    mine.key = QStringLiteral("user_1A2B3C4D");
    mine.name = run.language() == QLatin1String("zh") ? QStringLiteral("外景素材") : QStringLiteral("Location Reels");
    mine.description = mine.name;
    mine.pattern = QStringLiteral("{project}/{camera}/{date}");
    mine.userDefined = true;
    FolderStructureTemplate changed = *FolderStructureTemplate::find(QStringLiteral("date"));
    // Only the pattern and the user flag change: the copy keeps the key of the built-in it came
    // from, unlike `mine`, which has its own.
    changed.userDefined = true;
    changed.pattern = QStringLiteral("{year}/{date}");
    FolderStructureTemplate::saveUserTemplates({changed, mine});
    FolderStructureTemplate::saveDeletedBuiltInKeys({QStringLiteral("cardname")});
    QString chosen = QStringLiteral("camera-date");
    TemplateManagerView templates({[&] { return chosen; }, [&](const QString& k) { chosen = k; }});
    templates.resize(530, 560);
    if (!save(run, &templates, QStringLiteral("template-manager"))) return run.fail("could not save templates");
    // The null test comes first in the condition below, so a missing editor ends the run instead
    // of being shown.
    templates.prepareEdit(mine);
    if (!templates.editor() || !save(run, templates.editor(), QStringLiteral("template-editor")))
        return run.fail("could not save the template editor");
    templates.editor()->close();

    CameraPosition::resetToDefaults();
    CameraPresetManagerView presets;
    if (!save(run, &presets, QStringLiteral("camera-presets"))) return run.fail("could not save presets");
    // at(0) needs a non-empty list, which the reset to defaults above prepares.
    presets.openEdit(presets.allPresets().at(0));
    if (!presets.editor() || !save(run, presets.editor(), QStringLiteral("camera-preset-editor")))
        return run.fail("could not save the preset editor");
    ShortcutConflictDetector::setProbe(nullptr);
    return 0;
}
