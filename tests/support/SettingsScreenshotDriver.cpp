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

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

#include <cstdio>

namespace {

// The combination the picture shows as taken.
class OneTakenKey : public HotKeyProbe {
public:
    bool canRegister(QChar key, int modifierRaw) override { return !(key == QLatin1Char('C') && modifierRaw == 16); }
};

bool save(QWidget* widget, const QString& folder, const QString& name, const QString& language) {
    widget->show();
    waitUntil([] { return false; }, 300);
    const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name, language));
    const QPixmap shot = widget->grab();
    if (shot.isNull() || !shot.save(path, "PNG")) return false;
    std::printf("%s: %dx%d\n", qPrintable(path), shot.width(), shot.height());
    return true;
}

int fail(const char* message) {
    std::fprintf(stderr, "SettingsScreenshotDriver: %s\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: SettingsScreenshotDriver <en|zh> <output folder>");
    const QString language = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    if (language != QLatin1String("en") && language != QLatin1String("zh")) return fail("language must be en or zh");

    TempHome home;
    QApplication app(argc, argv);
    L10n::setCurrent(language == QLatin1String("zh") ? AppLanguage::chinese : AppLanguage::english);
    SettingsStore& store = SettingsStore::standard();

    // The pane as the right-hand column holds it, then with "More Settings" open.
    std::optional<QString> backup = QStringLiteral("/srv/Backup/Shoot_01");
    SettingsViewBindings bindings;
    bindings.backupURL = [&] { return backup; };
    store.setInt(QStringLiteral("ioThrottleMB"), 256);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* pane = new SettingsView(bindings, store, scroll);
    scroll->setWidget(pane);
    scroll->resize(300, 640);
    if (!save(scroll, output, QStringLiteral("settings-pane"), language)) return fail("could not save the pane");
    pane->findChild<QPushButton*>(QStringLiteral("moreSettingsHeader"))->click();
    scroll->resize(300, 1180);
    if (!save(scroll, output, QStringLiteral("settings-pane-more"), language)) return fail("could not save the pane");

    ShortcutConflictDetector::setProbe(std::make_shared<OneTakenKey>());
    QString key = QStringLiteral("c");
    int modifiers = 16;
    ShortcutPickerView picker({[&] { return key; }, [&](const QString& k) { key = k; }, [&] { return modifiers; },
                               [&](int m) { modifiers = m; }});
    if (!save(&picker, output, QStringLiteral("shortcut-picker"), language)) return fail("could not save the picker");

    FolderStructureTemplate mine;
    mine.key = QStringLiteral("user_1A2B3C4D");
    mine.name = language == QLatin1String("zh") ? QStringLiteral("外景素材") : QStringLiteral("Location Reels");
    mine.description = mine.name;
    mine.pattern = QStringLiteral("{project}/{camera}/{date}");
    mine.userDefined = true;
    FolderStructureTemplate changed = *FolderStructureTemplate::find(QStringLiteral("date"));
    changed.userDefined = true;
    changed.pattern = QStringLiteral("{year}/{date}");
    FolderStructureTemplate::saveUserTemplates({changed, mine});
    FolderStructureTemplate::saveDeletedBuiltInKeys({QStringLiteral("cardname")});
    QString chosen = QStringLiteral("camera-date");
    TemplateManagerView templates({[&] { return chosen; }, [&](const QString& k) { chosen = k; }});
    templates.resize(530, 560);
    if (!save(&templates, output, QStringLiteral("template-manager"), language)) return fail("could not save templates");
    templates.prepareEdit(mine);
    if (!templates.editor() || !save(templates.editor(), output, QStringLiteral("template-editor"), language))
        return fail("could not save the template editor");
    templates.editor()->close();

    CameraPosition::resetToDefaults();
    CameraPresetManagerView presets;
    if (!save(&presets, output, QStringLiteral("camera-presets"), language)) return fail("could not save presets");
    presets.openEdit(presets.allPresets().at(0));
    if (!presets.editor() || !save(presets.editor(), output, QStringLiteral("camera-preset-editor"), language))
        return fail("could not save the preset editor");
    ShortcutConflictDetector::setProbe(nullptr);
    return 0;
}
