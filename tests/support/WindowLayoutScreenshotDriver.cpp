// Pictures of the whole window at its default size and at its minimum, one
// for each scene of the layout test (settings column, an opened history
// entry, the card batch and every cleanup step).
// Usage: WindowLayoutScreenshotDriver <en|zh> <output folder>
//   writes layout-<scene>-<default|minimum>-<lang>.png
// scripts/screenshots runs it under a virtual X server for both languages.
#include "support/WindowScenes.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "WindowLayoutScreenshotDriver: %s\n", qPrintable(message));
    return 1;
}

// A file-name word for each scene, in the order of WindowScenes::scenes().
const char* const kSceneFiles[] = {"settings-history", "history-entry",   "cleanup-quick",   "cleanup-quick-confirm",
                                   "batch",            "cleanup-cards",   "cleanup-folders", "cleanup-confirm",
                                   "cleanup-done"};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail(QStringLiteral("usage: WindowLayoutScreenshotDriver <en|zh> <output folder>"));
    const QString language = QString::fromLocal8Bit(argv[1]);
    const QDir output(QString::fromLocal8Bit(argv[2]));
    if (language != QLatin1String("en") && language != QLatin1String("zh")) return fail(QStringLiteral("language must be en or zh"));

    QApplication app(argc, argv);
    WindowScenes scenes(language == QLatin1String("zh") ? AppLanguage::chinese : AppLanguage::english);
    if (!scenes.open({1200, 640})) return fail(QStringLiteral("the fake card did not appear"));

    const QList<WindowScenes::Scene> list = scenes.scenes();
    if (list.size() != int(std::size(kSceneFiles))) return fail(QStringLiteral("a scene has no file name"));
    const QList<std::pair<QString, QSize>> sizes = {{QStringLiteral("default"), {1200, 640}},
                                                    {QStringLiteral("minimum"), scenes.window().minimumSize()}};
    for (int i = 0; i < list.size(); ++i) {
        QString why;
        if (!list[i].show(why)) return fail(list[i].name + QStringLiteral(": ") + why);
        for (const auto& [sizeName, size] : sizes) {
            scenes.resize(size);
            const QString path = output.filePath(
                QStringLiteral("layout-%1-%2-%3.png").arg(QLatin1String(kSceneFiles[i]), sizeName, language));
            const QPixmap shot = scenes.window().grab();
            if (shot.isNull() || !shot.save(path, "PNG")) return fail(QStringLiteral("could not save ") + path);
            std::printf("%s: %dx%d\n", qPrintable(path), shot.width(), shot.height());
        }
    }
    return 0;
}
