#include "platform/WebPageOpener.h"

#include "platform/Console.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace WebPageOpener {

void open(const QUrl& url, QObject* context, std::function<void()> failed) {
    QPointer<QObject> guard(context);
    auto report = [guard, failed = std::move(failed), url] {
        Console::line(QStringLiteral("⚠️ [WebPage] no browser opened %1").arg(url.toString()));
        if (guard && failed) failed();
    };
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (tool.isEmpty() || !QFileInfo(tool).isAbsolute()) {
        QTimer::singleShot(0, context, report);
        return;
    }
    // No parent: the window closing must not end a browser started here.
    auto* process = new QProcess;
    process->setProgram(tool);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        report();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) report();
                         process->deleteLater();
                     });
    process->start();
}

}  // namespace WebPageOpener
