// Pictures of the whole window at its default size and at its minimum, one
// for each scene of the layout test (settings column, an opened history
// entry, the card batch and every cleanup step).
// Usage: WindowLayoutScreenshotDriver <en|zh> <output folder>
//   writes layout-<scene>-<default|minimum>-<lang>.png
// scripts/screenshots runs it under a virtual X server for both languages.
#include "support/ScreenshotRun.h"
#include "support/WindowScenes.h"

namespace {

// A file-name word for each scene, in the order of WindowScenes::scenes().
const char* const kSceneFiles[] = {"settings-history", "history-entry",   "cleanup-quick",   "cleanup-quick-confirm",
                                   "batch",            "cleanup-cards",   "cleanup-folders", "cleanup-confirm",
                                   "cleanup-done"};

}  // namespace

int main(int argc, char** argv) {
    ScreenshotRun run("WindowLayoutScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();
    WindowScenes scenes(run.appLanguage());
    if (!scenes.open({1200, 640})) return run.fail(QStringLiteral("the fake card did not appear"));

    const QList<WindowScenes::Scene> list = scenes.scenes();
    if (list.size() != int(std::size(kSceneFiles))) return run.fail(QStringLiteral("a scene has no file name"));
    const QList<std::pair<QString, QSize>> sizes = {{QStringLiteral("default"), {1200, 640}},
                                                    {QStringLiteral("minimum"), scenes.window().minimumSize()}};
    for (int i = 0; i < list.size(); ++i) {
        QString why;
        if (!list[i].show(why)) return run.fail(list[i].name + QStringLiteral(": ") + why);
        for (const auto& [sizeName, size] : sizes) {
            scenes.resize(size);
            const QString name = QStringLiteral("layout-%1-%2").arg(QLatin1String(kSceneFiles[i]), sizeName);
            if (!run.save(scenes.window(), name)) return run.fail(QStringLiteral("could not save ") + run.picturePath(name));
        }
    }
    return 0;
}
