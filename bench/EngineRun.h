#pragma once

// What the copy benches share: the engine's run and the reference commands,
// each timed alone, and a home of the bench's own.

#include "engine/FileCopier.h"
#include "platform/SettingsStore.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The verifications the benches compare, by the --mode key that picks one;
// a full one with the algorithm its request names ("full" picks all three).
struct EngineRun {
    const char* key;
    const char* name;
    VerificationMode mode;
    const char* algorithm = nullptr;  // the raw value of a full verification's algorithm (none: both)
};
inline constexpr EngineRun kEngineRuns[] = {
    {"none", "engine, verification none", VerificationMode::none},
    {"quick", "engine, verification quick", VerificationMode::quick},
    {"full", "engine, full SHA-256+MD5", VerificationMode::full, "SHA-256+MD5"},
};
// Full verification by each algorithm the settings offer, the lightest first:
// none may cost more than one that computes more.
inline constexpr EngineRun kFullVerifyRuns[] = {
    {"full-md5", "engine, full MD5", VerificationMode::full, "MD5"},
    {"full-sha256", "engine, full SHA-256", VerificationMode::full, "SHA-256"},
    {"full", "engine, full SHA-256+MD5", VerificationMode::full, "SHA-256+MD5"},
};

// Seconds `program` takes to run to a clean end; a failed run ends the bench,
// as its time would mean nothing.
inline double runProcess(const QString& program, const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    // What it says when it fails is the reason the bench ends.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return double(timer.nsecsElapsed()) / 1e9;
}

// Seconds the engine takes to copy `card` into `destination` with `mode`; a
// run that does not complete cleanly ends the bench.
inline double runEngine(const QString& card, const QString& destination, VerificationMode mode,
                        const char* algorithm = nullptr) {
    FileCopier copier;
    FileCopier::JobPtr job;
    QEventLoop loop;
    QObject::connect(&copier, &FileCopier::copyFinished, &loop, [&](FileCopier::JobPtr finished) {
        job = finished;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    copier.startCopy(
        {.source = VolumeInfo(card, QStringLiteral("BENCH"), 0, 0, true, true, false, std::nullopt, std::nullopt),
         .destination = destination,
         .verificationMode = mode,
         .fullVerifyAlgorithm = fullVerifyAlgorithmFromRawValue(QString::fromLatin1(algorithm ? algorithm : ""))
                                    .value_or(FullVerifyAlgorithm::both)});
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (job->status() != CopyJobStatus::completed || job->checksumErrors() != 0)
        qFatal("engine run did not complete cleanly: %s", qPrintable(job->errorMessage()));
    return seconds;
}

// Points the home and the XDG folders into `work`: the bench never touches
// the user's settings or reports.
inline void useHomeIn(const QTemporaryDir& work) {
    qputenv("HOME", QFile::encodeName(work.filePath("home")));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(work.filePath(QStringLiteral("home/") + name)));
    SettingsStore::resetStandard();
}
