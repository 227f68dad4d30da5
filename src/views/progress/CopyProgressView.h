#pragma once

#include "model/CopyJob.h"
#include "views/progress/CopyProgressLogic.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class BatchCardListView;
class BatchOverviewView;
class CompletionBlockView;
class ErrorBanner;
class FittedLabel;
class HashBlockView;
class ProgressBlockView;
class QLabel;
class QListWidget;
class QPushButton;
class SpeedHistoryChartView;
class SpeedHistoryRecorder;
class SpeedRecorderFeed;
class StatsCardView;

// The live progress of one copy job, or of a batch of jobs, from creation to
// the end: status header with a cancel button, copy or verify progress, the
// result once finished, figures and remaining time, a speed chart, the
// digests under verification, the current file, failed files, the batch's
// totals and cards, and the job's error.
//
// A host embeds it with the job to follow, the callback its cancel button
// calls and, for a batch, every job of the batch. The view owns a speed
// recorder for its whole life: it feeds it the job's speeds, clears it when a
// job starts scanning and saves a session when a job completes or fails.
//
// The engine changes a job many times a second; the view takes note of each
// change at once (speeds must not be missed) but redraws at most every
// kRefreshIntervalMs, and the chart at most every kChartIntervalMs. The last
// state is always shown.
class CopyProgressView : public QFrame {
    Q_OBJECT
public:
    using JobPtr = std::shared_ptr<CopyJob>;
    static constexpr int kRefreshIntervalMs = 50;
    static constexpr int kChartIntervalMs = 250;

    CopyProgressView(JobPtr job, std::function<void()> onCancel, QList<JobPtr> batchJobs = {},
                     bool isBatchMode = false, QWidget* parent = nullptr);
    ~CopyProgressView() override;

    // Follows another job (a new run in the same place); the recorder stays.
    void setJob(JobPtr job);
    void setBatch(QList<JobPtr> batchJobs, bool isBatchMode);

    const JobPtr& job() const { return m_job; }
    SpeedHistoryRecorder& speedRecorder() const { return *m_recorder; }

    // Shows the latest state at once instead of at the next refresh; the
    // chart too unless `chartAtItsOwnPace`, which keeps its slower rate.
    void refreshNow(bool chartAtItsOwnPace = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildHeader();
    void buildSections();
    void watchJob();
    void watchBatch();
    void onJobChanged();
    void scheduleRefresh();
    void refresh(bool forceChart);

    void refreshHeader(const CopyProgressLogic::Sections& sections);
    void refreshChart(bool force);
    void refreshFailedFiles();
    QList<const CopyJob*> batchJobPointers() const;

    JobPtr m_job;
    std::function<void()> m_onCancel;
    QList<JobPtr> m_batchJobs;
    bool m_isBatchMode = false;
    std::unique_ptr<SpeedHistoryRecorder> m_recorder;
    std::unique_ptr<SpeedRecorderFeed> m_feed;
    QList<QMetaObject::Connection> m_jobConnections;
    QList<QMetaObject::Connection> m_batchConnections;

    QTimer m_refreshTimer;
    QElapsedTimer m_sinceChartDrawn;
    bool m_chartDirty = true;
    int m_chartSource = -1;  // which window the chart showed last: 0 copy, 1 verify

    QLabel* m_statusIcon = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_cancel = nullptr;
    BatchOverviewView* m_batchOverview = nullptr;
    ProgressBlockView* m_copyBlock = nullptr;
    ProgressBlockView* m_verifyBlock = nullptr;
    ProgressBlockView* m_backupBlock = nullptr;
    CompletionBlockView* m_completion = nullptr;
    StatsCardView* m_stats = nullptr;
    QWidget* m_chartSection = nullptr;
    SpeedHistoryChartView* m_chart = nullptr;
    HashBlockView* m_hash = nullptr;
    QWidget* m_currentFileRow = nullptr;
    FittedLabel* m_currentFile = nullptr;
    QWidget* m_failedSection = nullptr;
    QLabel* m_failedHeading = nullptr;
    QListWidget* m_failedList = nullptr;
    QStringList m_shownFailedFiles;
    // The shown failures' lines with their reasons, by path, and how many of
    // the job's reasons they took in: a long run of failures adds only its
    // new ones at each refresh.
    QHash<QString, QString> m_failureLines;
    qsizetype m_failureReasonsTaken = 0;
    BatchCardListView* m_batchCards = nullptr;
    ErrorBanner* m_errorBanner = nullptr;
};

// The job's error message on a red-tinted rounded rectangle.
class ErrorBanner : public QWidget {
    Q_OBJECT
public:
    explicit ErrorBanner(QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_text;
};
