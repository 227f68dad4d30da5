// Pictures of the whole window at its default size, at its minimum and
// maximised, one set for each scene of the layout test (settings column,
// opened history entries, the feedback form, the card batch, every cleanup
// step, the completion card, cleanup over a copy changed since its
// verification, a copy that does not prove every file and a card unmounted,
// copies running with files failed, a batch onto a share with a card
// waiting its turn, a destination whose drive is not mounted, the cleanup's
// done step with what could not be removed) and for the moments of a copy only
// pictures show (a card with its own destination, the pre-copy sheet, a
// running and a cancelled copy, the sheet offering an interrupted copy's
// folder, the end of a copy that could not make some files, the completion
// card after Eject, the settings import's answer, the shortcut picker asked
// for Ctrl+Q). A sheet or alert open over the window is drawn where it
// stands over it.
// Usage: WindowLayoutScreenshotDriver <en|zh> <output folder>
//   writes layout-<scene>-<default|minimum|maximised>-<lang>.png
// scripts/screenshots runs it under a virtual X server for both languages.
#include "support/ScreenshotRun.h"
#include "support/WindowScenes.h"

#include <QPainter>

#include <cstdio>

namespace {

// The window with every sheet or alert over it, each where it stands on
// screen, kept inside the picture.
QPixmap grabWithSheets(WindowScenes& scenes) {
    QWidget& window = scenes.window();
    QPixmap shot = window.grab();
    QPainter painter(&shot);
    for (QWidget* sheet : scenes.overWindow()) {
        const QPixmap over = sheet->grab();
        QPoint at = sheet->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint());
        at.setX(std::clamp(at.x(), 0, std::max(0, shot.width() - over.width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, shot.height() - over.height())));
        painter.drawPixmap(at, over);
    }
    return shot;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotRun run("WindowLayoutScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();
    WindowScenes scenes(run.appLanguage());
    if (!scenes.open({1200, 640})) return run.fail(QStringLiteral("the fake card did not appear"));

    const QList<std::pair<QString, QSize>> sizes = {{QStringLiteral("default"), {1200, 640}},
                                                    {QStringLiteral("minimum"), scenes.window().minimumSize()},
                                                    {QStringLiteral("maximised"), {1920, 1080}}};
    const QList<WindowScenes::Scene> walked = scenes.scenes();
    const QList<WindowScenes::Scene> moments = scenes.pictureScenes();
    int missed = 0;
    for (const WindowScenes::Scene& scene : walked + moments) {
        if (const QString cannot = scene.cannotStageHere ? scene.cannotStageHere() : QString(); !cannot.isEmpty()) {
            std::fprintf(stderr, "WindowLayoutScreenshotDriver: passed by %s: %s\n", qPrintable(scene.name), qPrintable(cannot));
            continue;
        }
        QString why;
        if (!scene.show(why)) {
            // A moment that could not be reached is said, and the rest still taken.
            std::fprintf(stderr, "WindowLayoutScreenshotDriver: %s: %s\n", qPrintable(scene.name), qPrintable(why));
            ++missed;
            continue;
        }
        for (const auto& [sizeName, size] : sizes) {
            scenes.resize(size);
            if (scene.aim) scene.aim();
            const QString name = QStringLiteral("layout-%1-%2").arg(scene.file, sizeName);
            if (!run.save(grabWithSheets(scenes), name)) return run.fail(QStringLiteral("could not save ") + run.picturePath(name));
        }
    }
    return missed == 0 ? 0 : run.fail(QStringLiteral("%1 scenes could not be shown").arg(missed));
}
