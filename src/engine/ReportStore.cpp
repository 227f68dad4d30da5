#include "engine/ReportStore.h"

#include "engine/EngineLog.h"
#include "engine/PartFileSweeper.h"
#include "engine/WritingRoots.h"
#include "l10n/HistoryTexts.h"
#include "l10n/L10n.h"
#include "l10n/RecordKeepingTexts.h"
#include "l10n/SystemErrorTexts.h"
#include "model/CopyJob.h"
#include "model/ReportSummaryReader.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Console.h"
#include "platform/MainThread.h"
#include "platform/RegularFile.h"
#include "platform/SetAsideNotices.h"
#include "platform/VisibleText.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <tuple>
#include <stdio.h>  // renameat2
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above any real report (a report keeps at most a few thousand file
// results); a larger file is not read into memory.
constexpr qint64 kMaxReportSize = 256LL * 1024 * 1024;

// A record of every file is some 40 bytes a file: this allows millions.
constexpr qint64 kMaxProofRecordSize = 512LL * 1024 * 1024;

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
// Why a record could not be written, in both languages: the system's reason
// by its errno, or the refusal of a linked folder.
RecordedText reasonTexts(const AtomicFile::Result& written, bool refused) {
    if (refused) return RecordedText::made([] { return RecordKeepingTexts::reportsFolderIsLink(); });
    if (written.code) return RecordedText::made([code = written.code] { return SystemErrorTexts::text(code); });
    return RecordedText::same(written.error);
}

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

// Why the folder at `folder` cannot be read as the app's own, judged from
// what stands at its name and the `code` its opening failed with; none for a
// folder that is not there (a history that is empty).
std::pair<ReportStore::FolderProblem, QString> problemOf(const QString& folder, int code) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return errno == ENOENT ? std::pair{ReportStore::FolderProblem::none, QString()}
                               : std::pair{ReportStore::FolderProblem::other, systemError(errno)};
    if (S_ISLNK(info.st_mode)) return {ReportStore::FolderProblem::isLink, QString()};
    if (!S_ISDIR(info.st_mode)) return {ReportStore::FolderProblem::notAFolder, QString()};
    return {ReportStore::FolderProblem::other, systemError(code)};
}

// "\xFF" for every byte of `raw` that is not part of valid UTF-8, the rest
// as it reads: a name that cannot be shown as it is still names its file.
QString shownBytes(const QByteArray& raw) {
    QString shown;
    qsizetype i = 0;
    while (i < raw.size()) {
        const uchar lead = uchar(raw.at(i));
        const qsizetype length = lead < 0x80                     ? 1
                                 : lead >= 0xC2 && lead <= 0xDF ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 0;
        if (length > 0 && i + length <= raw.size()) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString character = utf8.decode(raw.mid(i, length));
            if (!utf8.hasError()) {
                shown += character;
                i += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x") + QStringLiteral("%1").arg(uint(lead), 2, 16, QLatin1Char('0')).toUpper();
        ++i;
    }
    return shown;
}

// A copy writes its records moments before its report, in this window or
// another: a record is taken for one whose report is missing only once it
// has not changed for this long.
constexpr qint64 kRecordSettledSeconds = 600;

bool isSettledRecord(int fd, const QByteArray& name) {
    struct stat info {};
    if (::fstatat(fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return false;
    return qint64(info.st_mtim.tv_sec) < QDateTime::currentSecsSinceEpoch() - kRecordSettledSeconds;
}

bool isRecordName(const QString& name) {
    return CardProofRecord::isRecordFileName(name) || CopyPlaceRecord::isRecordFileName(name);
}

// The entries of the folder held by `fd` by their bytes: a name that is not
// UTF-8 reads back as another name through Qt's listing, and would be
// passed over without a word.
struct Listing {
    QStringList reports;      // "*.json" entries that are no link
    QStringList linked;       // "*.json" links
    QStringList undecodable;  // "*.json" entries whose names are not UTF-8, shown
    QStringList records;      // record files of every verified file, settled
};

Listing listHeldFolder(int fd) {
    Listing listing;
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return listing;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return listing;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..") continue;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = utf8.decode(raw);
        const bool decodes = !utf8.hasError();
        const int dot = int(raw.lastIndexOf('.'));
        if (dot <= 0 || raw.mid(dot + 1) != "json") {
            if (decodes && isRecordName(name) && isSettledRecord(fd, raw)) listing.records << name;
            continue;
        }
        if (!decodes) {
            listing.undecodable << shownBytes(raw);
            continue;
        }
        struct stat info {};
        if (::fstatat(fd, raw.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
            listing.linked << name;
            continue;
        }
        listing.reports << name;
    }
    ::closedir(dir);
    listing.reports.sort();
    listing.linked.sort();
    listing.undecodable.sort();
    return listing;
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
    if (!job.errorMessage().isEmpty()) {
        report.errorMessage = job.errorMessage();
        report.errorTexts = job.errorTexts();
    }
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
    // What else the copy met, which its completion card says.
    report.unguardedReason = job.unguardedReason();
    report.unguardedTexts = job.unguardedTexts();
    report.manifestLinks = job.manifestLinks();
    report.manifestNamesTaken = job.manifestNamesTaken();
    report.earlierManifests = job.earlierManifests();
    report.manifestsWrittenAs = job.manifestsWrittenAs();
    report.rewrittenParts = job.rewrittenParts();
    report.rewrittenPartCount = job.rewrittenPartCount();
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
    if (unkept.records) report.recordsUnwrittenTexts = unkept.recordsTexts;
    if (unkept.marker) report.markerNotWrittenTexts = unkept.markerTexts;
    AppPaths::ensureDir(m_directory);
    QString error;
    int code = 0;
    const std::optional<QString> refusal = folderRefusal(m_directory);
    const QString path = refusal ? QString() : report.writeToFolder(m_directory, &error, &code);
    if (path.isEmpty()) {
        // Its file is the only other place its lists could be read from.
        report.reportNotSaved = refusal ? *refusal : error;
        report.reportNotSavedTexts = reasonTexts({false, *report.reportNotSaved, code}, refusal.has_value());
        Console::line(QStringLiteral("⚠️ [Copy] Could not write the delivery report of ") + report.sourceName +
                      QStringLiteral(" to ") + m_directory + QStringLiteral(": ") + *report.reportNotSaved);
        insertFront(report);
        return report.reportNotSaved;
    }
    report.storedPath = path;
    insertFront(report.withoutLists());
    return std::nullopt;
}

QString ReportStore::writeProofRecord(const CardProofRecord& record, bool* wrote, QString* error,
                                      RecordedText* reason) const {
    const QString name = CardProofRecord::fileNameFor(record.jobId);
    AppPaths::ensureDir(m_directory);
    AtomicFile::Result written;
    const std::optional<QString> refusal = folderRefusal(m_directory);
    if (refusal)
        written.error = *refusal;
    else
        written = AtomicFile::write(QDir(m_directory).filePath(name), record.encode());
    if (wrote) *wrote = bool(written);
    if (!written) {
        if (error) *error = written.error;
        if (reason) *reason = reasonTexts(written, refusal.has_value());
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

std::optional<QString> ReportStore::writeCopyPlaces(const CopyPlaceRecord& places, QString* error,
                                                    RecordedText* reason) const {
    const QString name = CopyPlaceRecord::fileNameFor(places.jobId);
    AppPaths::ensureDir(m_directory);
    AtomicFile::Result written;
    const std::optional<QString> refusal = folderRefusal(m_directory);
    if (refusal)
        written.error = *refusal;
    else
        written = AtomicFile::write(QDir(m_directory).filePath(name), places.encode());
    if (written) return name;
    if (error) *error = written.error;
    if (reason) *reason = reasonTexts(written, refusal.has_value());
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
        std::tie(contents.problem, contents.problemReason) = problemOf(folder, errno);
        return contents;
    }
    const Listing listing = listHeldFolder(fd);
    const QStringList& names = listing.reports;
    contents.linkedReports = listing.linked;
    contents.undecodableNames = listing.undecodable;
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
    QSet<QString> jobs;
    for (const Read& read : reads) {
        if (read.report) {
            contents.reports << *read.report;
            jobs.insert(read.report->jobId.toString(QUuid::WithoutBraces));
        } else if (read.damaged) {
            contents.unreadable << read.name;
        }
    }
    // Only where every report was read: the records of one that was not
    // (damaged, a link, a name that is not UTF-8) may be its own.
    const bool allRead = contents.unreadable.isEmpty() && listing.linked.isEmpty() && listing.undecodable.isEmpty() &&
                         contents.reports.size() == names.size();
    if (allRead)
        for (const QString& record : listing.records)
            if (!jobs.contains(record.left(record.lastIndexOf(QLatin1Char('.')))))
                contents.recordsWithoutReport << record;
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
    EngineLog::append(L10n::copierAppLaunchLog());
    if (!QFileInfo(m_directory).isDir()) {
        // Nothing to read; the history says why where something stands in
        // the folder's place.
        ReadNotes notes;
        std::tie(notes.problem, notes.problemReason) = problemOf(m_directory, ENOTDIR);
        m_readNotes = notes;
        emit reportsChanged();
        return;
    }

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

QStringList ReportStore::readNoteLines() const {
    QStringList lines;
    switch (m_readNotes.problem) {
    case FolderProblem::none: break;
    case FolderProblem::isLink: lines << HistoryTexts::folderNotRead(HistoryTexts::folderIsLink(), m_directory); break;
    case FolderProblem::notAFolder:
        lines << HistoryTexts::folderNotRead(HistoryTexts::folderIsNoFolder(), m_directory);
        break;
    case FolderProblem::other: lines << HistoryTexts::folderNotRead(m_readNotes.problemReason, m_directory); break;
    }
    QStringList named;
    for (const QString& name : m_readNotes.linkedReports) named << HistoryTexts::passedOverLink(VisibleText::ofName(name));
    for (const QString& name : m_readNotes.undecodableNames) named << HistoryTexts::passedOverName(VisibleText::ofName(name));
    if (!named.isEmpty()) lines << HistoryTexts::passedOver(named.size(), named);
    return lines;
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
    m_readNotes = {contents.problem, contents.problemReason, contents.linkedReports, contents.undecodableNames};
    // A report saved meanwhile may be the one a record was found without.
    QSet<QString> listedJobs;
    for (const CopyReport& report : std::as_const(m_reports))
        listedJobs.insert(report.jobId.toString(QUuid::WithoutBraces));
    m_recordsWithoutReport.clear();
    for (const QString& record : std::as_const(contents.recordsWithoutReport))
        if (!listedJobs.contains(record.left(record.lastIndexOf(QLatin1Char('.'))))) m_recordsWithoutReport << record;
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
        if (!report.storedPath.isEmpty()) {
            const QFileInfo stored(report.storedPath);
            if (QDir::cleanPath(stored.absolutePath()) != folder) continue;
            files.names << stored.fileName();
        } else if (!report.reportNotSaved) {
            continue;
        }
        // A report that could not be saved is listed all the same: the
        // records its job wrote before it go with it.
        if (!report.jobId.isNull())
            files.names << CardProofRecord::fileNameFor(report.jobId) << CopyPlaceRecord::fileNameFor(report.jobId);
    }
    // And those an earlier run's unsaved report left, found at the last read.
    files.names << std::exchange(m_recordsWithoutReport, {});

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
