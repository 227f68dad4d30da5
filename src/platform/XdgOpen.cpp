/*
 * Finds xdg-open, runs it as a process without a parent that deletes itself when done, and reports
 * a missing tool, a failed start or a bad exit through failed.
 */
#include "platform/XdgOpen.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace XdgOpen {

void start(const QString& target, QObject* context, std::function<void()> failed) {
    QPointer<QObject> guard(context);
    auto report = [guard, failed = std::move(failed)] {
        // The guard turns null when context is destroyed, so a late result is dropped.
        if (guard && failed) failed();
    };
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (tool.isEmpty() || !QFileInfo(tool).isAbsolute()) {
        // Deferred to the event loop, so failed does not run while the caller is still inside
        // start.
        QTimer::singleShot(0, context, report);
        return;
    }
    // No parent: the window closing must not end what was started here.
    auto* process = new QProcess;
    process->setProgram(tool);
    process->setArguments({target});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        // A crash also emits finished, which reports it; handling it here too would call failed
        // twice.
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

}  // namespace XdgOpen
