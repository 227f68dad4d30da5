#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

// A stand-in for a tool that never answers (a listing or an unmount stuck on
// a card or a share): a program that notes its process id, then sleeps far
// longer than any test runs. Tests hand its path to the code under test and
// check afterwards that the child was stopped.
class HangingChild {
public:
    HangingChild() {
        QFile script(program());
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile()) + "'\nexec sleep 600\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString program() const { return m_dir.filePath(QStringLiteral("hanging-tool")); }
    // The child's process id once it runs, 0 before.
    pid_t pid() const {
        QFile file(pidFile());
        if (!file.open(QIODevice::ReadOnly)) return 0;
        return pid_t(file.readAll().trimmed().toLong());
    }
    // Whether the child has ended and been reaped by its parent.
    bool gone() const {
        const pid_t id = pid();
        return id > 0 && ::kill(id, 0) != 0 && errno == ESRCH;
    }
    ~HangingChild() {
        // Whatever the outcome of the test, no sleeper is left behind.
        if (const pid_t id = pid(); id > 0 && !gone()) ::kill(id, SIGKILL);
    }

private:
    QString pidFile() const { return m_dir.filePath(QStringLiteral("pid")); }
    QTemporaryDir m_dir;
};
