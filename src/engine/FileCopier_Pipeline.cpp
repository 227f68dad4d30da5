// What the job pipeline (FileCopier_CopyRun.cpp) asks of the engine: the
// drives' room, the card's marker, the backup's log line, the notes on the
// checksum manifests and the sweep of stale part files.

#include "engine/FileCopier.h"

#include "engine/ChecksumManifestWriter.h"
#include "engine/CopyRoom.h"
#include "engine/DestinationChecks.h"
#include "engine/FileCopier_p.h"
#include "engine/PartFileSweeper.h"
#include "l10n/CountText.h"
#include "l10n/OutcomeTexts.h"
#include "l10n/RecordedText.h"
#include "platform/AtomicFile.h"
#include "platform/BeneathRoot.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/DetachedWork.h"
#include "platform/PathText.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <tuple>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using FileCopierDetail::onMain;

namespace {

const QString kMarkerName = QStringLiteral(".Vovi_COPIED_OK");

// Far above the manifests of a card of 200,000 files.
constexpr qint64 kMaxManifestBytes = 512LL * 1024 * 1024;

// Whether the file at `path` reads as a checksum manifest of the card
// `sourceName`: a report naming a manifest at that name says only what stood
// there once, and somebody's file may stand there since. A manifest too large
// to read whole is taken at the report's word.
bool readsAsManifestOf(const QString& path, const QString& sourceName) {
    const int fd = BeneathRoot::openPath(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    QByteArray data;
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && info.st_size > kMaxManifestBytes) {
        ::close(fd);
        return true;
    }
    if (regular) {
        data.resize(qsizetype(info.st_size));
        qsizetype got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        regular = got == data.size();
    }
    ::close(fd);
    if (!regular) return false;
    const QJsonObject manifest = QJsonDocument::fromJson(data).object();
    return manifest.value(QLatin1String("files")).isArray() &&
           manifest.value(QLatin1String("source")).toString() == sourceName;
}

// The room of the file system the copy will write to, not of whatever its
// mount point shows now.
DestinationChecks::SpaceFigures spaceOf(const BoundDestination& bound) {
    return bound.isBound() ? DestinationChecks::probeSpaceOf(bound.descriptor())
                           : DestinationChecks::probeSpace(bound.root());
}

// A plain PASS only where every copy's content was compared by digest and
// found whole: cleanup may take it for that. A quick copy's pass says that it
// checked sizes only; a copy that was not verified says so, whatever its
// count of errors (none were looked for).
QString markerVerdict(VerificationMode mode, qint64 errors) {
    if (mode == VerificationMode::none) return QStringLiteral("NOT VERIFIED (copied only)");
    if (errors != 0) return QStringLiteral("WARN (%1 errors)").arg(errors);
    return mode == VerificationMode::full ? QStringLiteral("PASS") : QStringLiteral("PASS (sizes only)");
}

// What a refusal for room says the copy still writes: the room its drive
// allocates, or on a share, which tells no unit, its bytes, said as such.
QString writesText(qint64 writes, bool inBytes) {
    const QString figure = ByteFormatter::format(writes);
    return inBytes ? OutcomeTexts::countedInBytes(figure) : figure;
}

// The free space a refusal for room names; a drive that would not tell has none.
QString roomText(const std::optional<qint64>& available) {
    return available ? ByteFormatter::format(*available) : QStringLiteral("?");
}

}  // namespace

bool FileCopier::isLocalDestination(const QString& root) const {
    return !(m_tuning.isNetworkVolume ? m_tuning.isNetworkVolume(root) : DestinationChecks::isNetworkVolume(root));
}

std::optional<qint64> FileCopier::allocationUnitAt(const QString& folder) const {
    return CopyRoom::unitAt(folder, m_tuning.isNetworkVolume ? std::optional<bool>(!m_tuning.isNetworkVolume(folder))
                                                             : std::nullopt);
}

DriveRoots FileCopier::driveRoots() const {
    return m_tuning.userVolumeRoots.isEmpty() ? DriveRoots::system()
                                              : DriveRoots{m_tuning.userVolumeRoots, m_tuning.plainFolderRoots};
}

bool FileCopier::reserveSpace(const JobPtr& job, const BoundDestination& bound, qint64 totalBytes,
                              SpaceReservations::Written written, DestinationChecks::SpaceShortfall* shortfall) {
    const QString& root = bound.root();
    DestinationChecks::SpaceFigures figures = spaceOf(bound);
    if (m_tuning.isNetworkVolume) figures.isLocal = !m_tuning.isNetworkVolume(root);
    auto check = [&](qint64 keptForOthers) {
        return DestinationChecks::checkSpace(root, totalBytes, figures, &FileCopier::appendLog, keptForOthers,
                                            shortfall);
    };
    if (!figures.device) return check(0);
    return m_space.reserve(job.get(), *figures.device, totalBytes, std::move(written), check);
}

bool FileCopier::checkDestinationSpace(const JobPtr& job, const BoundDestination& destination, qint64 totalBytes) {
    // What the job has written to its destination shows in the job's bytes.
    DestinationChecks::SpaceShortfall shortfall;
    if (reserveSpace(job, destination, totalBytes, [job] { return job->copiedBytes(); }, &shortfall)) return true;
    const bool inBytes = !allocationUnitAt(destination.writePath());
    const RecordedText texts = RecordedText::made([&] {
        return OutcomeTexts::destinationLacksRoom(destination.root(), ByteFormatter::format(shortfall.need),
                                                  roomText(shortfall.available), writesText(shortfall.writes, inBytes));
    });
    onMain([&] { job->setError(texts); });
    return false;
}

std::function<bool(qint64)> FileCopier::fitsOnDrive(const BoundDestination& bound) {
    const DestinationChecks::SpaceFigures figures = spaceOf(bound);
    const qint64 kept = figures.device ? m_space.stillToWrite(*figures.device) : 0;
    return [figures, kept](qint64 bytes) {
        return !figures.available || *figures.available >= DestinationChecks::spaceNeeded(bytes) + kept;
    };
}

RecordedText FileCopier::backupLacksRoom(const QString& backupRoot,
                                         const DestinationChecks::SpaceShortfall& shortfall, bool inBytes) {
    return RecordedText::made([&] {
        return OutcomeTexts::backupLacksRoom(backupRoot, ByteFormatter::format(shortfall.need),
                                             roomText(shortfall.available), writesText(shortfall.writes, inBytes));
    });
}

std::optional<QString> FileCopier::writeCardMarker(const JobPtr& job, VerificationMode mode, int* code) {
    const QString path = QDir(job->sourceVolume().url).filePath(kMarkerName);
    const auto [copied, total, errors] = onMain([&] {
        return std::tuple<qint64, qint64, qint64>(job->copiedFileCount(), job->totalFileCount(), job->checksumErrors());
    });
    const QString text = QStringLiteral("card: ") + job->sourceVolume().name + QLatin1Char('\n') +
                         QStringLiteral("copied_at: ") +
                         QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QLatin1Char('\n') +
                         QStringLiteral("files: %1/%2").arg(copied).arg(total) + QLatin1Char('\n') +
                         QStringLiteral("destination: ") + job->destinationURL() + QLatin1Char('\n') +
                         QStringLiteral("verified: ") + markerVerdict(mode, errors) + QLatin1Char('\n') +
                         QStringLiteral("level: ") + toRawValue(mode) + QLatin1Char('\n') +
                         QStringLiteral("folder: ") + cardFolder(job, job->destinationURL());
    const AtomicFile::Result written = AtomicFile::write(path, text.toUtf8(), 0644, true);
    if (written) {
        Console::line(QStringLiteral("🛡️ [Copy] Source card marked with read-only safety marker: ") + path);
        return std::nullopt;
    }
    Console::line(QStringLiteral("⚠️ [Copy] Cannot write source card safety marker: ") + written.error);
    if (code) *code = written.code;
    return written.error;
}

void FileCopier::logBackup(const BackupCopy& backup) {
    const QString figures = QStringLiteral("%1/%2 files, ").arg(CountText::grouped(backup.files), CountText::grouped(backup.totalFiles)) +
                            ByteFormatter::format(backup.bytes) + QStringLiteral(", not verified");
    QString heading;
    switch (backup.state) {
    case BackupCopy::State::complete: heading = QStringLiteral("💾 Backup copy made: "); break;
    case BackupCopy::State::failed: heading = QStringLiteral("❌ Backup copy failed: "); break;
    case BackupCopy::State::stopped: heading = QStringLiteral("⏹ Backup copy stopped: "); break;
    case BackupCopy::State::notMade:
        appendLog(QStringLiteral("💾 Backup copy not made: ") + PathText::marked(backup.path));
        return;
    }
    appendLog(heading + PathText::marked(backup.path) + QStringLiteral(" — ") + figures);
}

void FileCopier::sweepPartFilesApart(const QStringList& roots) {
    // The walk meets every earlier copy below the roots as well: minutes on a
    // share that holds many. A job that waited for it would keep its
    // completion card away, and the quit question would speak of a copy that
    // ended. It holds neither the job, nor a pool, nor the engine's end: the
    // copies running meanwhile are kept by the writing roots, and the engine
    // going away stops it.
    ++*m_sweepsRunning;
    std::thread([roots, sweepTime = m_tuning.partFileSweepTime, inUse = m_writingRoots, stop = m_sweepStop,
                 running = m_sweepsRunning, token = DetachedWork::Token()] {
        const QDateTime now = sweepTime ? sweepTime() : QDateTime::currentDateTimeUtc();
        PartFileSweeper::cleanupStalePartFiles(roots, now, inUse.get(), stop.get());
        --*running;
    }).detach();
}

void FileCopier::noteManifestsBeside(const JobPtr& job, const BoundDestination& destination, const QString& folder,
                                     FullVerifyAlgorithm algorithm, const QStringList& linksMet,
                                     const QStringList& written) {
    // Numbered names were taken only where the plain ones were: what stands
    // there that is no link is an earlier copy's manifest (its report names
    // it, and it reads as this card's manifest) or somebody's file (another
    // card's manifest from a report since cleared, a file put in its place,
    // or a link that a share's server follows and shows as a plain file).
    struct Standing {
        QString shown;     // as the destination names it
        QString relative;  // below the root, as a report names its manifests
        bool manifestOfThisCard = false;
    };
    QList<Standing> standing;
    const QStringList plain = ChecksumManifestWriter::fileNames(algorithm, 0);
    const QDir root(QDir::cleanPath(destination.writePath()));
    if (!written.isEmpty() && written != plain)
        for (const QString& name : plain) {
            const QString path = folder + QLatin1Char('/') + name;
            struct stat info {};
            if (!linksMet.contains(path) && BeneathRoot::statPath(path, &info) == 0)
                standing.append({destination.shown(path), root.relativeFilePath(path),
                                 readsAsManifestOf(path, job->sourceVolume().name)});
        }
    if (linksMet.isEmpty() && standing.isEmpty()) return;
    QStringList links;
    for (const QString& link : linksMet) links << destination.shown(link);
    QStringList taken;
    QStringList earlier;
    onMain([&] {
        const QString destinationRoot = QDir::cleanPath(job->destinationURL());
        for (const Standing& file : std::as_const(standing)) {
            const bool named = std::any_of(reports().cbegin(), reports().cend(), [&](const CopyReport& report) {
                return report.jobId != job->id() && QDir::cleanPath(report.destinationPath) == destinationRoot &&
                       report.checksumManifests.contains(file.relative);
            });
            (named && file.manifestOfThisCard ? earlier : taken) << file.shown;
        }
    });
    const QString writtenAs = written.join(QStringLiteral(", "));
    auto note = [&](const QString& line) {
        Console::line(QStringLiteral("⚠️ [Copy] ") + line);
        appendLog(QStringLiteral("⚠ ") + line);
    };
    for (const QString& link : std::as_const(links))
        note(QStringLiteral("A link stands at a checksum manifest's name: ") + PathText::marked(link) +
             QStringLiteral("; not followed, the manifest was written as ") + writtenAs);
    for (const QString& file : std::as_const(taken))
        note(QStringLiteral("A file that is no manifest of this copy stands at a checksum manifest's name: ") +
             PathText::marked(file) + QStringLiteral("; left as it is, the manifest was written as ") + writtenAs);
    if (!earlier.isEmpty()) {
        QStringList marked;
        for (const QString& file : std::as_const(earlier)) marked << PathText::marked(file);
        appendLog(QStringLiteral("ℹ Checksum manifests of an earlier copy stand at their names: ") +
                  marked.join(QStringLiteral(", ")) + QStringLiteral("; this copy's were written as ") + writtenAs);
    }
    onMain([&] {
        job->setManifestLinks(links);
        job->setManifestNamesTaken(taken);
        job->setEarlierManifests(earlier);
        job->setManifestsWrittenAs(written);
    });
}
