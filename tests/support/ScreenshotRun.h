#pragma once

#include "l10n/L10n.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <optional>

// What every screenshot program shares. Each is called as
// `<program> <en|zh> <output folder>` (scripts/screenshots runs them on a
// virtual X server) and writes `<name>-<en|zh>.png` files there. The run
// keeps settings, camera tags and reports in a throw-away home, made before
// the application so nothing of the real home reaches the pictures, and
// chooses the text language before any pane is built.
class ScreenshotRun {
public:
    ScreenshotRun(const char* program, int& argc, char** argv) : m_program(program) {
        if (argc != 3) {
            m_problem = QStringLiteral("usage: %1 <en|zh> <output folder>").arg(QLatin1String(program));
            return;
        }
        m_language = QString::fromLocal8Bit(argv[1]);
        m_output = QDir(QString::fromLocal8Bit(argv[2]));
        if (m_language != QLatin1String("en") && m_language != QLatin1String("zh")) {
            m_problem = QStringLiteral("language must be en or zh");
            return;
        }
        m_home.emplace();
        m_app.emplace(argc, argv);
        L10n::setCurrent(appLanguage());
    }
    ScreenshotRun(const ScreenshotRun&) = delete;
    ScreenshotRun& operator=(const ScreenshotRun&) = delete;

    // False when the arguments were wrong; `failed()` then says why.
    bool ready() const { return m_problem.isEmpty(); }
    int failed() const { return fail(m_problem); }

    // Says what went wrong on standard error; the program's exit code.
    int fail(const QString& message) const {
        std::fprintf(stderr, "%s: %s\n", m_program, qPrintable(message));
        return 1;
    }
    int fail(const char* message) const { return fail(QString::fromUtf8(message)); }

    const QString& language() const { return m_language; }
    AppLanguage appLanguage() const {
        return m_language == QLatin1String("zh") ? AppLanguage::chinese : AppLanguage::english;
    }
    const QDir& output() const { return m_output; }
    const TempHome& home() const { return *m_home; }

    // `<output folder>/<name>-<en|zh>`, for a tool that adds its own suffix.
    QString fileStem(const QString& name) const { return m_output.filePath(name + QLatin1Char('-') + m_language); }
    QString picturePath(const QString& name) const { return fileStem(name) + QStringLiteral(".png"); }

    // Saves `shot` as `<name>-<en|zh>.png` and names the file written.
    bool save(const QPixmap& shot, const QString& name) const {
        const QString path = picturePath(name);
        if (shot.isNull() || !shot.save(path, "PNG")) return false;
        std::printf("%s: %dx%d\n", qPrintable(path), shot.width(), shot.height());
        return true;
    }

    // Lets layouts and animations run for `settleMs`, then saves a grab of `widget`.
    bool save(QWidget& widget, const QString& name, int settleMs = 0) const {
        if (settleMs > 0) waitUntil([] { return false; }, settleMs);
        return save(widget.grab(), name);
    }

private:
    const char* m_program;
    QString m_problem;
    QString m_language;
    QDir m_output;
    std::optional<TempHome> m_home;
    std::optional<QApplication> m_app;
};
