// Test-only program: copies one card through the engine's programmatic entry
// and prints the outcome, so tests can kill it mid-copy or run two at once.
//
//   CopyDriver --card DIR --name NAME --dest DIR [--mode none|quick|full]
//              [--throttle-mb N] [--large-threshold BYTES] [--chunk BYTES]
//              [--network]
//
// Prints one line "status=<status> copiedBytes=<n> copied=<n> errors=<n>"
// followed by "message=<error message>" and exits 0 once the job has ended.

#include "engine/EngineSettings.h"
#include "engine/FileCopier.h"
#include "platform/SettingsStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption card(QStringLiteral("card"), {}, QStringLiteral("dir"));
    const QCommandLineOption name(QStringLiteral("name"), {}, QStringLiteral("name"));
    const QCommandLineOption dest(QStringLiteral("dest"), {}, QStringLiteral("dir"));
    const QCommandLineOption mode(QStringLiteral("mode"), {}, QStringLiteral("mode"), QStringLiteral("full"));
    const QCommandLineOption throttle(QStringLiteral("throttle-mb"), {}, QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption threshold(QStringLiteral("large-threshold"), {}, QStringLiteral("bytes"));
    const QCommandLineOption chunk(QStringLiteral("chunk"), {}, QStringLiteral("bytes"));
    const QCommandLineOption network(QStringLiteral("network"));
    parser.addOptions({card, name, dest, mode, throttle, threshold, chunk, network});
    parser.process(app);

    SettingsStore::standard().setInt(EngineSettings::Keys::ioThrottleMB, parser.value(throttle).toLongLong());

    FileCopier copier;
    FileCopier::Tuning tuning;
    if (parser.isSet(threshold)) tuning.largeFileThreshold = parser.value(threshold).toLongLong();
    if (parser.isSet(chunk)) tuning.localChunkSize = tuning.networkChunkSize = parser.value(chunk).toLongLong();
    if (parser.isSet(network)) tuning.isNetworkVolume = [](const QString&) { return true; };
    copier.setTuning(tuning);

    const VerificationMode verification =
        verificationModeFromRawValue(parser.value(mode)).value_or(VerificationMode::full);
    const VolumeInfo volume(parser.value(card), parser.value(name), 0, 0, true, true, false, std::nullopt,
                            std::nullopt);
    QObject::connect(&copier, &FileCopier::batchFinished, &app, [&] {
        const FileCopier::JobPtr job = copier.batchJobs().value(0);
        QTextStream out(stdout);
        out << "status=" << toRawValue(job->status()) << " copiedBytes=" << job->copiedBytes()
            << " copied=" << job->copiedFileCount() << " errors=" << job->checksumErrors() << "\n"
            << "message=" << job->errorMessage() << "\n";
        out.flush();
        app.quit();
    });
    copier.startBatchCopy(
        {.sources = {volume}, .shared = {.destination = parser.value(dest), .verificationMode = verification}});
    return app.exec();
}
