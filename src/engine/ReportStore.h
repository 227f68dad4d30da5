#pragma once

#include "model/CardProofRecord.h"
#include "model/CopyPlaceRecord.h"
#include "model/CopyReport.h"
#include "model/UnkeptRecords.h"
#include "model/VerificationMode.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QDateTime>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CopyJob;
class WritingRoots;

// The delivery reports: one JSON file per copy job in the user's reports
// folder, and the list of them, newest first, that the history and cleanup
// views read. Lives on the GUI thread; saveReport() may be called from a job's
// own thread and hops there.
//
// The list holds each report without its per-file lists (see
// CopyReport::listsOnDisk): what the history shows of every report, not the
// thousands of results each keeps. readFull() reads one report whole.
//
// A report file is never replaced by another report: each save takes a free
// name. A file that cannot be read as a report is set aside under another
// name, its bytes kept, and the window names it once.
class ReportStore : public QObject {
    Q_OBJECT
public:
    // `directory` empty: AppPaths::reportsDir(). The folder is created here.
    explicit ReportStore(QString directory = {}, QObject* parent = nullptr);
    // Stops a start-up sweep still under way, and waits for a clear still
    // removing files, so no worker touches the folder once its store is gone.
    ~ReportStore() override;

    // The roots the engine's running copies write into: the start-up sweep
    // leaves them alone (a copy may start before the sweep is through).
    void setWritingRoots(std::shared_ptr<WritingRoots> roots) { m_writingRoots = std::move(roots); }
    // Tests only: the time the start-up sweep judges ages by (now when empty).
    void setPartFileSweepTime(std::function<QDateTime()> now) { m_sweepTime = std::move(now); }

    const QString& reportsDirectory() const { return m_directory; }
    const QList<CopyReport>& reports() const { return m_reports; }
    // From loadReports() until the folder is read (loadingChanged() at both ends).
    bool isLoading() const { return m_loading; }

    // The report of a job as it stands now (read its fields on the GUI
    // thread), completed when the job ended (now, if it has not).
    static CopyReport makeReport(const CopyJob& job, VerificationMode mode,
                                 std::optional<FullVerifyAlgorithm> algorithm);

    // Puts the job's report first in the list, then writes its file.
    // `cardFolderName`: where the card's files went below the destination
    // (see CopyReport::cardFolderName); `checksumManifests`: the manifests
    // written for the job, below the destination; `unkept`: its records and
    // card marker that could not be written, which the report names.
    // Returns why the report's file could not be written (the list then
    // holds it, saying so, for the rest of the run), or none.
    std::optional<QString> saveReport(const CopyJob& job, VerificationMode mode = VerificationMode::none,
                                      std::optional<FullVerifyAlgorithm> algorithm = std::nullopt,
                                      const std::optional<QString>& cardFolderName = std::nullopt,
                                      const QStringList& checksumManifests = {},
                                      const std::optional<QString>& proofRecord = std::nullopt,
                                      const std::optional<QString>& copyPlaces = std::nullopt,
                                      const UnkeptRecords& unkept = {});

    // Writes the record of every file a content-verified copy proved into
    // the reports folder, atomically, before its report names it. Any
    // thread. Returns the record's file name (for CopyReport::proofRecord),
    // also when the write failed: the report then says a record is missing
    // instead of passing for one written before records existed. `written`
    // (when given) says whether the write went through, `error` why not.
    // `reason`, when given, gets why it could not be written in both languages.
    QString writeProofRecord(const CardProofRecord& record, bool* written = nullptr, QString* error = nullptr,
                             RecordedText* reason = nullptr) const;
    // The record `report` names, read from `folder`; none when the report
    // names none, or the record is missing, unreadable or another job's.
    // Read only when a card is being proven, never with the history.
    static std::optional<CardProofRecord> readProofRecord(const QString& folder, const CopyReport& report);
    // Where the copy of `report` put each file, written beside its proof
    // record (the same thread rules); none for a copy that wrote none, or
    // when it is missing, unreadable or another job's. Writing returns the
    // record's file name (for CopyReport::copyPlaces), or none when the
    // write failed.
    std::optional<QString> writeCopyPlaces(const CopyPlaceRecord& places, QString* error = nullptr,
                                           RecordedText* reason = nullptr) const;
    static std::optional<CopyPlaceRecord> readCopyPlaces(const QString& folder, const CopyReport& report);
    // Whether anything lies where the record of where the copy of `report`
    // went would be: a report from before that record has none there.
    static bool hasCopyPlaces(const QString& folder, const CopyReport& report);

    // At window start: prunes old logs, writes the launch line, then reads
    // every report on a worker thread and puts them in the list (newest
    // first, behind any saved meanwhile), then sweeps stale part files below
    // every known destination on a worker thread (partFileSweepFinished()
    // when done).
    void loadReports();

    // `report` with its per-file lists, read back from its file; any thread.
    // None when the file is gone or no longer holds that report. A report
    // that holds its lists comes back as it is.
    static std::optional<CopyReport> readFull(const CopyReport& report);
    // Whether reading it whole takes long enough to keep off the GUI thread.
    static bool isLarge(const CopyReport& report);

    // Empties the list at once and removes, on a worker thread, exactly the
    // report files it listed, by their own names, and the records of every
    // file their jobs left ("<id>.proof", "<id>.places"), also of a listed
    // report that could not be saved, and the records the last read found
    // without their report: regular files only, reached without following
    // a link; nothing else in the folder or at destinations, and no report
    // saved afterwards. clearFinished() once the
    // files are gone; a load started meanwhile reads the folder only after that.
    void clearReports();
    bool isClearing() const { return m_clearsRunning > 0; }

    // Why the folder could not be read as the app's own.
    enum class FolderProblem { none, isLink, notAFolder, other };
    struct FolderContents {
        QList<CopyReport> reports;  // in listing order, without their lists
        QStringList unreadable;     // names of ".json" regular files that are no report
        bool reached = true;        // false: the folder is missing or a link
        FolderProblem problem = FolderProblem::none;
        QString problemReason;      // the system's, for FolderProblem::other
        // ".json" entries passed over: links (never followed), and names
        // that are not UTF-8 (shown with their odd bytes as "\xFF").
        QStringList linkedReports;
        QStringList undecodableNames;
        // Records of every file ("<id>.proof", "<id>.places") whose job has
        // no report in the folder: a report that could not be saved left
        // them. Only where every report was read, and only records that have
        // not changed for a while (a copy writes them just before its report).
        QStringList recordsWithoutReport;
    };
    // What the last read of the folder could not read, for the history to say.
    struct ReadNotes {
        FolderProblem problem = FolderProblem::none;
        QString problemReason;
        QStringList linkedReports;
        QStringList undecodableNames;
        bool any() const {
            return problem != FolderProblem::none || !linkedReports.isEmpty() || !undecodableNames.isEmpty();
        }
    };
    const ReadNotes& readNotes() const { return m_readNotes; }
    // The texts the history shows for readNotes(), in the language in force;
    // empty when the folder was read whole.
    QStringList readNoteLines() const;
    // Reads every "*.json" regular file directly in `folder`, several at a
    // time, never through a link (a linked folder reads as not reached).
    // Any thread.
    static FolderContents readFolder(const QString& folder);
    // Renames each of `names` in `folder` to "<name>.corrupt-<time>", bytes
    // kept, and tells the window once of each (SetAsideNotices). Returns
    // the new paths. Any thread.
    static QStringList setAsideUnreadable(const QString& folder, const QStringList& names);

signals:
    void reportsChanged();
    void loadingChanged();
    void partFileSweepFinished(int removedCount);
    void clearFinished();

private:
    void insertFront(const CopyReport& report);
    void finishLoad(int generation, FolderContents contents);
    void sweepPartFiles();

    QString m_directory;
    QList<CopyReport> m_reports;
    bool m_loading = false;
    // Reports saved while the folder is read: they stay in front of it.
    QSet<QUuid> m_savedWhileLoading;
    // A load whose generation is no longer current (the history was cleared
    // meanwhile) is dropped.
    int m_loadGeneration = 0;
    std::shared_ptr<WritingRoots> m_writingRoots;
    std::function<QDateTime()> m_sweepTime;
    // Raised when the store goes away; the sweep on its worker thread stops at its next entry.
    std::shared_ptr<std::atomic<bool>> m_sweepStop = std::make_shared<std::atomic<bool>>(false);
    ReadNotes m_readNotes;
    // Records found without their report at the last read: they go with Clear.
    QStringList m_recordsWithoutReport;
    QFuture<void> m_clearing;
    int m_clearsRunning = 0;
};
