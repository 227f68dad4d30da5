#pragma once

#include "engine/FileCopier.h"
#include "views/progress/CopyProgressView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A host for the copy progress view, as a window would be: it copies a
// temporary card with a real FileCopier and embeds a view for the job the
// engine makes, with cancel wired to the engine. Each write to the
// destination waits `writeDelay`, so the copy lasts long enough for the
// engine to measure speeds. A test that needs a moment to have happened
// before the copy moves on holds the writes until it has (holdWritesAfter).
class CopyProgressHost {
    // First, so it outlives the engine whose workers pass through it.
    struct WriteGate {
        std::mutex mutex;
        std::condition_variable opened;
        bool holding = false;
        int freeWrites = 0;
        void pass() {
            std::unique_lock lock(mutex);
            if (!holding) return;
            if (freeWrites > 0) {
                --freeWrites;
                return;
            }
            opened.wait_for(lock, std::chrono::minutes(1), [this] { return !holding; });
        }
    };

    WriteGate m_gate;

public:
    explicit CopyProgressHost(std::chrono::milliseconds writeDelay = std::chrono::milliseconds(0)) {
        QDir().mkpath(card());
        QDir().mkpath(destination());
        tuning.isNetworkVolume = [](const QString&) { return false; };
        tuning.writeFault = [this, writeDelay](const QString& target, qint64, char*, qint64) {
            if (writeDelay.count() > 0) std::this_thread::sleep_for(writeDelay);
            if (beforeWrite) beforeWrite(target);
            m_gate.pass();
        };
        copier.setTuning(tuning);
        QObject::connect(&copier, &FileCopier::currentJobChanged, &copier, [this] {
            const FileCopier::JobPtr job = copier.currentJob();
            if (!job) return;
            if (view) {
                view->setJob(job);
                return;
            }
            view = std::make_unique<CopyProgressView>(job, [this] { copier.cancelCopy(); });
            view->resize(460, 640);
            view->show();
            if (onView) onView(*view);
        });
        QObject::connect(&copier, &FileCopier::copyFinished, &copier, [this](FileCopier::JobPtr) { finished = true; });
    }

    QString card() const { return m_dir.filePath(QStringLiteral("A001")); }
    QString destination() const { return m_dir.filePath(QStringLiteral("dest")); }

    // `count` clips of `size` bytes, each with different content.
    void fillCard(int count, qint64 size) {
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("%1/PRIVATE/M4ROOT/CLIP/C%2.MP4").arg(card()).arg(i, 4, 10, QLatin1Char('0'));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) continue;
            QByteArray data(qsizetype(size), char('a' + i % 26));
            data[0] = char(i);
            file.write(data);
        }
    }

    QString backup() const { return m_dir.filePath(QStringLiteral("backup")); }

    // `withBackup`: the copy goes on to backup().
    void start(VerificationMode mode = VerificationMode::full, bool withBackup = false) {
        const VolumeInfo volume(card(), QStringLiteral("A001"), 0, 0, true, true, false, std::nullopt, std::nullopt);
        if (withBackup) QDir().mkpath(backup());
        copier.startCopy({.source = volume,
                          .destination = destination(),
                          .verificationMode = mode,
                          .backupURL = withBackup ? std::optional<QString>(backup()) : std::nullopt});
    }
    // The engine's tuning, for a test to change before start() (retune()).
    void retune() { copier.setTuning(tuning); }

    // Lets `writes` writes through, then holds every later one (on the
    // engine's workers) until releaseWrites(). A gate nobody opens opens by
    // itself after a minute, so a broken test fails instead of hanging.
    void holdWritesAfter(int writes) {
        std::lock_guard lock(m_gate.mutex);
        m_gate.freeWrites = writes;
        m_gate.holding = true;
    }
    void releaseWrites() {
        {
            std::lock_guard lock(m_gate.mutex);
            m_gate.holding = false;
        }
        m_gate.opened.notify_all();
    }

    FileCopier::Tuning tuning;
    // Called on the engine's worker before each write to the destination
    // or the backup, with the file written. Before the engine, which it outlives.
    std::function<void(const QString& target)> beforeWrite;
    FileCopier copier;
    std::unique_ptr<CopyProgressView> view;
    // Called once, right after the view was made for the first job.
    std::function<void(CopyProgressView&)> onView;
    bool finished = false;

private:
    QTemporaryDir m_dir;
};
