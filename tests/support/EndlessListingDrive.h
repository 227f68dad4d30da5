#pragma once

#include "support/MountPoint.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

#include <sys/mount.h>
#include <unistd.h>

// A destination whose folders list their real names and then go on giving
// made-up ones, or "." again and again (see support/fuse/EndlessListingFs.cpp),
// mounted at a folder over a backing folder that holds what is written. Unmounted when it goes.
// `skipReason()` is set when this machine cannot mount one.
class EndlessListingDrive {
public:
    struct Pace {
        int namesPerCall = 4096;  // as many as the kernel's buffer takes
        int pauseMicros = 0;      // before each listing call
        // Ends each listing after this many made-up names: a reader that
        // never stops must not take the machine's memory.
        qint64 cap = 0;
        // The made-up entries are "." again and again, not new names.
        bool dots = false;
        // Listings give their real names only.
        bool plain = false;
        // A file outside the mount naming the calls that wait unanswered
        // (see hold()); none: every call is answered.
        QString holdFile = {};
    };

    // `counts`: a file outside the mount where the server keeps its counts.
    EndlessListingDrive(const QString& backing, const QString& mountPoint, const QString& counts, Pace pace)
        : m_mountPoint(mountPoint), m_counts(counts) {
        m_skipReason = missingPrerequisite();
        if (!m_skipReason.isEmpty()) return;
        QDir().mkpath(backing);
        QDir().mkpath(mountPoint);
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList arguments{backing, mountPoint, QString::number(pace.namesPerCall),
                              QString::number(pace.pauseMicros), QString::number(pace.cap), counts};
        if (pace.dots) arguments << QStringLiteral("dots");
        if (pace.plain) arguments << QStringLiteral("plain");
        if (!pace.holdFile.isEmpty()) arguments << QStringLiteral("hold=") + pace.holdFile;
        m_holdFile = pace.holdFile;
        m_server.start(program(), arguments);
        QElapsedTimer waited;
        waited.start();
        while (!isMountPoint(mountPoint) && m_server.state() != QProcess::NotRunning && waited.elapsed() < 20000)
            QThread::msleep(20);
        m_mounted = isMountPoint(mountPoint);
        if (!m_mounted)
            m_skipReason = QStringLiteral("the FUSE server did not mount: ") +
                           QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed();
    }
    ~EndlessListingDrive() { unmount(); }
    EndlessListingDrive(const EndlessListingDrive&) = delete;
    EndlessListingDrive& operator=(const EndlessListingDrive&) = delete;

    struct Counts {
        qint64 madeUp = -1;  // made-up names given so far
        qint64 capped = -1;  // listings read as far as the cap
        qint64 held = -1;    // calls waiting unanswered now
    };
    Counts counts() const {
        QFile file(m_counts);
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        if (fields.size() != 3) return {};
        return {fields[0].toLongLong(), fields[1].toLongLong(), fields[2].toLongLong()};
    }

    // From now on, every `operation` call (getattr, readdir, open, create,
    // read, write, mkdir, rename) on a path holding `fragment` waits
    // unanswered, as on a server that stopped answering, until release().
    void hold(const QString& operation, const QString& fragment = {}) {
        QFile file(m_holdFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        file.write((fragment.isEmpty() ? operation : operation + QLatin1Char(' ') + fragment).toUtf8() + '\n');
    }
    // Every call held answers, and none is held again.
    void release() { QFile::remove(m_holdFile); }
    // Whether the calls held, once released, fail with EIO unmade instead of
    // being answered as asked.
    void failHeldCalls(bool fail) {
        if (!fail) {
            QFile::remove(m_holdFile + QStringLiteral(".fail"));
            return;
        }
        QFile file(m_holdFile + QStringLiteral(".fail"));
        if (file.open(QIODevice::WriteOnly)) file.close();
    }

    // Unmounts; a server held by a reader that never lets go is killed,
    // which fails whatever the reader waits for.
    void unmount() {
        release();
        detach();
        if (m_server.state() != QProcess::NotRunning && !m_server.waitForFinished(5000)) kill();
    }
    // The drive goes as a lazy unmount takes it: the mount point shows the
    // folder beneath at once, while what is open on the drive goes on being
    // served until it is closed.
    void detach() {
        if (!m_mounted) return;
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
        m_mounted = false;
    }
    void kill() {
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    static QString missingPrerequisite() {
        if (::geteuid() != 0) return QStringLiteral("mounting a FUSE file system here needs root");
        if (::access("/dev/fuse", R_OK | W_OK) != 0) return QStringLiteral("no /dev/fuse here");
        if (!QFileInfo(program()).isExecutable())
            return QStringLiteral("EndlessListingFs was not built (libfuse3-dev missing when configured)");
        return {};
    }

    const QString& skipReason() const { return m_skipReason; }
    // The server's process, for a watchdog on another thread to kill it by.
    qint64 serverPid() const { return m_server.processId(); }

private:
    static QString program() { return QStringLiteral(REDOROZ_TEST_BIN_DIR "/EndlessListingFs"); }

    QString m_mountPoint;
    QString m_counts;
    QString m_holdFile;
    QProcess m_server;
    QString m_skipReason;
    bool m_mounted = false;
};
