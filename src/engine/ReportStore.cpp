#include "engine/ReportStore.h"

#include "engine/EngineLog.h"
#include "engine/PartFileSweeper.h"
#include "engine/WritingRoots.h"
#include "l10n/L10n.h"
#include "l10n/RecordKeepingTexts.h"
#include "model/CopyJob.h"
#include "model/ReportSummaryReader.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Console.h"
#include "platform/MainThread.h"
#include "platform/RegularFile.h"
#include "platform/SetAsideNotices.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdio.h>  // renameat2
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above any real report (a report keeps at most a few thousand file
// results); a larger file is not read into memory.
constexpr qint64 kMaxReportSize = 256LL * 1024 * 1024;

bool hasJsonExtension(const QString& name) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.mid(dot + 1) == QLatin1String("json");
}

// A record of every file is some 40 bytes a file: this allows millions.
constexpr qint64 kMaxProofRecordSize = 512LL * 1024 * 1024;

// The files of `folder` whose names `wanted` takes, hidden ones included.
QStringList filesIn(const QString& folder, bool (*wanted)(const QString& name)) {
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (wanted(name)) paths << dir.filePath(name);
    return paths;
}

QStringList jsonFiles(const QString& folder) { return filesIn(folder, hasJsonExtension); }

// The bytes of a record file in the reports folder; none when it is no
// regular file or larger than any record.
std::optional<QByteArray> readRecordFile(const QString& path) {
    RegularFile::Contents file = RegularFile::read(path, RegularFile::Links::refuse, kMaxProofRecordSize);
    if (!file.ok()) return std::nullopt;
    return std::move(file.data);
}

// The bytes of a regular file no larger than a report can be; none otherwise.
std::optional<QByteArray> readReportFile(const QString& path) {
    // Opened as a regular file, not only checked as one first: a FIFO put
    // in its place in between would hold the history's reader for ever.
    RegularFile::Contents file = RegularFile::read(path, RegularFile::Links::refuse, kMaxReportSize);
    if (!file.ok()) return std::nullopt;
    return std::move(file.data);
}

// The reports folder, opened without following a link at its own name: a
// link there leads into files that are not the app's, which it neither
// lists, sets aside, writes nor clears. -1 (errno ELOOP or ENOTDIR for a
// link) when it cannot be reached so.
int openFolder(const QString& folder) {
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// A name in the folder held by `fd`, as a path that reaches it through the
// descriptor: the folder is not looked up again by its name.
QString inHeldFolder(int fd, const QString& name) {
    return QStringLiteral("/proc/self/fd/%1/").arg(fd) + name;
}

// Why nothing can be written into `folder` as the app's own, or none.
std::optional<QString> folderRefusal(const QString& folder) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return RecordKeepingTexts::reportsFolderIsLink();
    return std::nullopt;
}

// What a clear removes: the report files the history lists, by their own
// names, and the records of every file those reports' jobs left.
struct ClearedFiles {
    QString folder;
    QStringList names;
};

void removeClearedFiles(const ClearedFiles& files) {
    const int fd = openFolder(files.folder);
    if (fd < 0) {
        Console::line(QStringLiteral("⚠️ [Copy] The history was emptied, but its files stay: the reports folder "
                                     "cannot be opened as a folder of its own (") +
                      systemError(errno) + QStringLiteral("): ") + files.folder);
        return;
    }
    for (const QString& name : files.names) {
        const QByteArray leaf = QFile::encodeName(name);
        struct stat info {};
        // Only a regular file standing under that name; a link put there is no report.
        if (::fstatat(fd, leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        ::unlinkat(fd, leaf.constData(), 0);
    }
    ::close(fd);
}

// Reading a report whole this long (a few milliseconds) is kept off the GUI thread.
constexpr qint64 kLargeListEntries = 200;

// Several files at once: reading is mostly decoding, and a history of
// thousands of reports should be there within a second or two.
constexpr int kMaxReadThreads = 4;

}  // namespace

ReportStore::ReportStore(QString directory, QObject* parent)
    : QObject(parent), m_directory(directory.isEmpty() ? AppPaths::reportsDir() : std::move(directory)) {
    AppPaths::ensureDir(m_directory);
}

ReportStore::~ReportStore() {
    *m_sweepStop = true;
    m_clearing.waitForFinished();
}

CopyReport ReportStore::makeReport(const CopyJob& job, VerificationMode mode,
                                   std::optional<FullVerifyAlgorithm> algorithm) {
    CopyReport report;
    report.id = QUuid::createUuid();
    report.jobId = job.id();
    report.sourceName = job.sourceVolume().name;
    report.destinationPath = job.destinationURL();
    report.createdAt = job.createdAt();
    // The job's own end, which its completion card reads too: both give the
    // same duration and speed.
    report.completedAt = job.endedAt().isValid() ? job.endedAt() : QDateTime::currentDateTimeUtc();
    report.totalFiles = job.totalFileCount();
    report.copiedFiles = job.copiedFileCount();
    report.failedFiles = job.failedFiles();
    report.totalBytes = job.totalBytes();
    report.checksumErrors = job.checksumErrors();
    report.status = job.status();
    report.fileResults = job.fileResults();
    report.verificationMode = toRawValue(mode);
    if (algorithm) report.checksumAlgorithm = toRawValue(*algorithm);
    // What the job really did, stored for every ending.
    if (!job.errorMessage().isEmpty()) report.errorMessage = job.errorMessage();
    report.copiedBytes = job.copiedBytes();
    report.alreadyPresentByRecord = job.alreadyPresentByRecord();
    report.alreadyPresentByContent = job.alreadyPresentByContent();
    report.writtenBesideFiles = job.writtenBesideCount();
    report.besidePlacements = job.besidePlacements();
    report.failureReasons = job.failureReasons();
    report.cardListed = job.cardListed();
    report.alreadyPresentBytes = job.alreadyPresentBytes();
    if (job.continuedFiles() > 0) {
        report.continuedFiles = job.continuedFiles();
        report.continuedBytes = job.continuedBytes();
    }
    // The counters cover every file; the kept results only the first few thousand.
    report.validatedFiles = job.validatedFileCount();
    report.backup = job.backupCopy();
    report.mediaCounts = job.mediaCounts();
    report.nothingToCopy = job.nothingToCopy();
    return report;
}

void ReportStore::insertFront(const CopyReport& report) {
    if (m_loading) m_savedWhileLoading.insert(report.id);
    m_reports.prepend(report);
    emit reportsChanged();
}

std::optional<QString> ReportStore::saveReport(const CopyJob& job, VerificationMode mode,
                                              std::optional<FullVerifyAlgorithm> algorithm,
                                              const std::optional<QString>& cardFolderName,
                                              const QStringList& checksumManifests,
                                              const std::optional<QString>& proofRecord,
                                              const std::optional<QString>& copyPlaces, const UnkeptRecords& unkept) {
    if (!MainThread::isCurrent() && QCoreApplication::instance()) {
        std::optional<QString> failure;
        MainThread::run([&] {
            failure = saveReport(job, mode, algorithm, cardFolderName, checksumManifests, proofRecord, copyPlaces,
                                 unkept);
        });
        return failure;
    }
    CopyReport report = makeReport(job, mode, algorithm);
    report.cardFolderName = cardFolderName;
    report.checksumManifests = checksumManifests;
    report.proofRecord = proofRecord;
    report.copyPlaces = copyPlaces;
    report.recordsUnwritten = unkept.records.has_value();
    report.recordsUnwrittenReason = unkept.records;
    report.markerNotWritten = unkept.marker;
    AppPaths::ensureDir(m_directory);
    QString error;
    const std::optional<QString> refusal = folderRefusal(m_directory);
    const QString path = refusal ? QString() : report.writeToFolder(m_directory, &error);
    if (path.isEmpty()) {
        // Its file is the only other place its lists could be read from.
        report.reportNotSaved = refusal ? *refusal : error;
        Console::line(QStringLiteral("⚠️ [Copy] Could not write the delivery report of ") + report.sourceName +
                      QStringLiteral(" to ") + m_directory + QStringLiteral(": ") + *report.reportNotSaved);
        insertFront(report);
        return report.reportNotSaved;
    }
    report.storedPath = path;
    insertFront(report.withoutLists());
    return std::nullopt;
}

QString ReportStore::writeProofRecord(const CardProofRecord& record, bool* wrote, QString* error) const {
    const QString name = CardProofRecord::fileNameFor(record.jobId);
    AppPaths::ensureDir(m_directory);
    AtomicFile::Result written;
    if (const std::optional<QString> refusal = folderRefusal(m_directory))
        written.error = *refusal;
    else
        written = AtomicFile::write(QDir(m_directory).filePath(name), record.encode());
    if (wrote) *wrote = bool(written);
    if (!written) {
        if (error) *error = written.error;
        Console::line(QStringLiteral("⚠️ [Copy] Could not write the record of every verified file to ") + m_directory +
                      QStringLiteral(": ") + written.error);
    }
    return name;
}

std::optional<CardProofRecord> ReportStore::readProofRecord(const QString& folder, const CopyReport& report) {
    // Only the name the job's own id gives: a name read from a report file
    // never leads outside the folder.
    const QString name = CardProofRecord::fileNameFor(report.jobId);
    if (report.proofRecord != name) return std::nullopt;
    const std::optional<QByteArray> bytes = readRecordFile(QDir(folder).filePath(name));
    if (!bytes) return std::nullopt;
    std::optional<CardProofRecord> record = CardProofRecord::decode(*bytes);
    if (!record || record->jobId != report.jobId) return std::nullopt;
    return record;
}

std::optional<CopyReport> ReportStore::readFull(const CopyReport& report) {
    if (report.holdsLists()) return report;
    const std::optional<QByteArray> bytes = readReportFile(report.storedPath);
    if (!bytes) return std::nullopt;
    std::optional<CopyReport> full = CopyReport::decode(*bytes);
    if (!full || full->id != report.id) return std::nullopt;
    full->storedPath = report.storedPath;
    return full;
}

bool ReportStore::isLarge(const CopyReport& report) {
    return report.keptResultCount() + report.failedFileCount() > kLargeListEntries;
}

std::optional<QString> ReportStore::writeCopyPlaces(const CopyPlaceRecord& places, QString* error) const {
    const QString name = CopyPlaceRecord::fileNameFor(places.jobId);
    AppPaths::ensureDir(m_directory);
    AtomicFile::Result written;
    if (const std::optional<QString> refusal = folderRefusal(m_directory))
        written.error = *refusal;
    else
        written = AtomicFile::write(QDir(m_directory).filePath(name), places.encode());
    if (written) return name;
    if (error) *error = written.error;
    Console::line(QStringLiteral("⚠️ [Copy] Could not write where every verified file was copied to ") + m_directory +
                  QStringLiteral(": ") + written.error);
    return std::nullopt;
}

bool ReportStore::hasCopyPlaces(const QString& folder, const CopyReport& report) {
    if (report.jobId.isNull()) return false;
    struct stat info {};
    return ::lstat(QFile::encodeName(QDir(folder).filePath(CopyPlaceRecord::fileNameFor(report.jobId))).constData(),
                   &info) == 0 || errno != ENOENT;
}

std::optional<CopyPlaceRecord> ReportStore::readCopyPlaces(const QString& folder, const CopyReport& report) {
    // Only beside a proof record the report names, under the job's own id.
    if (!report.proofRecord || report.jobId.isNull()) return std::nullopt;
    if (report.copyPlaces && *report.copyPlaces != CopyPlaceRecord::fileNameFor(report.jobId)) return std::nullopt;
    const std::optional<QByteArray> bytes = readRecordFile(QDir(folder).filePath(CopyPlaceRecord::fileNameFor(report.jobId)));
    if (!bytes) return std::nullopt;
    std::optional<CopyPlaceRecord> places = CopyPlaceRecord::decode(*bytes);
    if (!places || places->jobId != report.jobId) return std::nullopt;
    return places;
}

ReportStore::FolderContents ReportStore::readFolder(const QString& folder) {
    struct Read {
        QString name;
        std::optional<CopyReport> report;
        bool damaged = false;  // a regular file whose bytes are no report
    };
    FolderContents contents;
    const int fd = openFolder(folder);
    if (fd < 0) {
        contents.reached = false;
        return contents;
    }
    QStringList names;
    for (const QString& path : jsonFiles(inHeldFolder(fd, QString()))) names << QFileInfo(path).fileName();
    QThreadPool pool;
    pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, kMaxReadThreads));
    const QList<Read> reads = QtConcurrent::blockingMapped<QList<Read>>(&pool, names, [&](const QString& name) {
        Read read{name, std::nullopt};
        // Opened as a regular file, not only checked as one first: a FIFO
        // put in its place in between would hold the history's reader for ever.
        const RegularFile::Contents file =
            RegularFile::read(inHeldFolder(fd, name), RegularFile::Links::refuse, kMaxReportSize);
        if (file.ok()) {
            read.report = ReportSummaryReader::read(file.data);
            if (read.report)
                read.report->storedPath = QDir(folder).filePath(name);
            else
                read.damaged = true;
        } else {
            // Too large to be any report; a link, a folder or a FIFO named
            // "*.json" is no report file at all.
            read.damaged = file.outcome == RegularFile::Outcome::tooLarge;
        }
        return read;
    });
    ::close(fd);
    for (const Read& read : reads) {
        if (read.report)
            contents.reports << *read.report;
        else if (read.damaged)
            contents.unreadable << read.name;
    }
    return contents;
}

QStringList ReportStore::setAsideUnreadable(const QString& folder, const QStringList& names) {
    QStringList kept;
    const int fd = openFolder(folder);
    if (fd < 0) return kept;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const QString& name : names) {
        // Renamed in place, bytes untouched, to a name the history never
        // reads (nor a clear removes): the user's or support's to look at.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString aside = name + QStringLiteral(".corrupt-") + stamp +
                                  (attempt == 0 ? QString() : QLatin1Char('-') + QString::number(attempt));
            if (::renameat2(fd, QFile::encodeName(name).constData(), fd, QFile::encodeName(aside).constData(),
                            RENAME_NOREPLACE) == 0) {
                const QString path = QDir(folder).filePath(aside);
                Console::line(QStringLiteral("⚠️ [Copy] Set aside a report file that cannot be read: ") + path);
                SetAsideNotices::noteReport(name, path);
                kept << path;
                break;
            }
            if (errno != EEXIST) {
                Console::line(QStringLiteral("⚠️ [Copy] Skipped a report file that cannot be read (kept): ") +
                              QDir(folder).filePath(name));
                break;
            }
        }
    }
    ::close(fd);
    return kept;
}

void ReportStore::loadReports() {
    EngineLog::pruneOld();
    EngineLog::append(L10n::copierAppLaunchLog());
    if (!QFileInfo(m_directory).isDir()) return;

    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_savedWhileLoading.clear();
    emit loadingChanged();
    QPointer<ReportStore> self(this);
    (void)QtConcurrent::run([folder = m_directory, self, generation, clearing = m_clearing] {
        // Files a clear is still removing are no history to read.
        QFuture<void>(clearing).waitForFinished();
        FolderContents contents = readFolder(folder);
        if (!contents.reached)
            Console::line(QStringLiteral("⚠️ [Copy] The reports folder was not read: it cannot be reached without "
                                         "following a link: ") + folder);
        setAsideUnreadable(folder, contents.unreadable);
        std::stable_sort(contents.reports.begin(), contents.reports.end(),
                         [](const CopyReport& a, const CopyReport& b) { return a.createdAt > b.createdAt; });
        MainThread::post([self, generation, contents = std::move(contents)]() mutable {
            if (self) self->finishLoad(generation, std::move(contents));
        });
    });
}

void ReportStore::finishLoad(int generation, FolderContents contents) {
    if (generation != m_loadGeneration) return;
    // The folder's reports replace the list, behind those saved while it was
    // read (whose files the read may have found as well).
    QList<CopyReport> reports;
    for (const CopyReport& report : std::as_const(m_reports))
        if (m_savedWhileLoading.contains(report.id)) reports << report;
    for (CopyReport& report : contents.reports)
        if (!m_savedWhileLoading.contains(report.id)) reports << std::move(report);
    m_reports = std::move(reports);
    m_savedWhileLoading.clear();
    m_loading = false;
    emit reportsChanged();
    emit loadingChanged();
    sweepPartFiles();
}

void ReportStore::sweepPartFiles() {
    // Whole destination trees, possibly on a slow share: never on the GUI thread.
    QStringList destinations;
    for (const CopyReport& report : std::as_const(m_reports)) destinations << report.destinationPath;
    const QStringList roots = PartFileSweeper::rootsFromReports(destinations, m_directory);
    QPointer<ReportStore> self(this);
    const QDateTime now = m_sweepTime ? m_sweepTime() : QDateTime::currentDateTimeUtc();
    (void)QtConcurrent::run([roots, self, now, inUse = m_writingRoots, stop = m_sweepStop] {
        const int removed = PartFileSweeper::cleanupStalePartFiles(roots, now, inUse.get(), stop.get()).removed;
        MainThread::post([self, removed] {
            if (self) emit self->partFileSweepFinished(removed);
        });
    });
}

void ReportStore::clearReports() {
    // Thousands of reports take seconds to remove: the history empties now,
    // and only the names of the files to remove are taken here. Exactly the
    // reports the history lists go, by their own names, with the records
    // their jobs left; nothing else in the folder is touched.
    ClearedFiles files;
    files.folder = m_directory;
    const QString folder = QDir::cleanPath(QFileInfo(m_directory).absoluteFilePath());
    for (const CopyReport& report : std::as_const(m_reports)) {
        if (report.storedPath.isEmpty()) continue;
        const QFileInfo stored(report.storedPath);
        if (QDir::cleanPath(stored.absolutePath()) != folder) continue;
        files.names << stored.fileName();
        if (!report.jobId.isNull())
            files.names << CardProofRecord::fileNameFor(report.jobId) << CopyPlaceRecord::fileNameFor(report.jobId);
    }

    m_reports.clear();
    // A load still reading the folder would bring back what is deleted here.
    ++m_loadGeneration;
    m_savedWhileLoading.clear();
    const bool wasLoading = std::exchange(m_loading, false);
    emit reportsChanged();
    if (wasLoading) emit loadingChanged();

    ++m_clearsRunning;
    QPointer<ReportStore> self(this);
    // One clear after another: each removes only what it listed.
    m_clearing = QtConcurrent::run([files = std::move(files), self, before = m_clearing] {
        QFuture<void>(before).waitForFinished();
        removeClearedFiles(files);
        MainThread::post([self] {
            if (!self) return;
            --self->m_clearsRunning;
            emit self->clearFinished();
        });
    });
}
