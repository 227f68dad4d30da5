/*
 * Draws the progress of one copy job, and of the batch it may belong to, as a column of sections
 * that are built once and then shown, hidden and refilled. A change of the observed job goes to
 * the speed feed at once, while drawing waits on a single-shot timer that gathers many changes
 * into one refresh. Each refresh collects the job's values, lets CopyProgressLogic::sections()
 * decide which blocks are present, and fills those. The chart also has a slower pace of its own,
 * kept by a dirty flag, the last drawn source and an elapsed timer. The banner for a job's error
 * message is implemented here too.
 */
#include "views/progress/CopyProgressView.h"
#include "views/shared/ReadableText.h"

#include "l10n/BackupTexts.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "model/SpeedHistoryRecorder.h"
#include "views/shared/Palette.h"
#include "views/progress/BatchCardListView.h"
#include "views/progress/BatchOverviewView.h"
#include "views/progress/CompletionBlockView.h"
#include "views/progress/HashBlockView.h"
#include "views/progress/ProgressBlockView.h"
#include "views/progress/ProgressStyle.h"
#include "views/progress/SpeedHistoryChartView.h"
#include "views/progress/SpeedRecorderFeed.h"
#include "views/progress/StatsCardView.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/SymbolGlyphs.h"
#include "model/FolderDisplayName.h"
#include "platform/VisibleText.h"

#include <QApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;

namespace {

// The list grows with its rows up to this height in pixels; beyond it the remaining rows are
// reached by scrolling.
constexpr int kFailedListMaxHeight = 100;

}  // namespace

// The order in the body matters: the layout comes first, then the widgets, then the recorder's
// connections, then the jobs, and the first refresh last, since it writes to all the widgets. The
// feed works on the recorder by reference, so the recorder has to be constructed before it.
CopyProgressView::CopyProgressView(JobPtr job, std::function<void()> onCancel, QList<JobPtr> batchJobs,
                                   bool isBatchMode, QWidget* parent)
    : QFrame(parent),
      m_job(std::move(job)),
      m_onCancel(std::move(onCancel)),
      m_batchJobs(std::move(batchJobs)),
      m_isBatchMode(isBatchMode),
      m_recorder(std::make_unique<SpeedHistoryRecorder>()),
      m_feed(std::make_unique<SpeedRecorderFeed>(*m_recorder)) {
    setObjectName(QStringLiteral("copyProgressView"));
    // The view's card is the colour of a text field: its texts read on that.
    ReadableText::setGround(this, QApplication::palette().color(QPalette::Base));
    // Has to be installed before buildHeader() and buildSections(), which fetch it again through
    // layout() and cast it to QVBoxLayout.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(14);
    buildHeader();
    buildSections();

    // Single-shot, so the timer is inactive again once it fires; scheduleRefresh() relies on that
    // to know whether a refresh is already pending.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refresh(false); });
    // Samples only mark the chart as stale here. The flag stays set until refreshChart() really
    // draws, so samples that arrive while the chart is hidden or not yet due are not forgotten.
    const auto chartChanged = [this] {
        m_chartDirty = true;
        scheduleRefresh();
    };
    // Connected before watchJob() below, whose first observe() may already change the recorder.
    connect(m_recorder.get(), &SpeedHistoryRecorder::samplesChanged, this, chartChanged);
    connect(m_recorder.get(), &SpeedHistoryRecorder::verifySamplesChanged, this, chartChanged);
    connect(m_recorder.get(), &SpeedHistoryRecorder::baselineRecordsChanged, this, chartChanged);

    watchJob();
    watchBatch();
    refresh(true);
}

// QObject would drop these connections by itself, but only in its own destructor, after this
// class's members are gone. Cutting them here closes that gap, in which a change would reach a
// destroyed feed or timer.
CopyProgressView::~CopyProgressView() {
    // The jobs may outlive the view: nothing of theirs may call back into it.
    for (const QMetaObject::Connection& c : m_jobConnections) disconnect(c);
    for (const QMetaObject::Connection& c : m_batchConnections) disconnect(c);
}

void CopyProgressView::buildHeader() {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    m_statusIcon = ProgressStyle::label(this, "statusIcon", 20);
    m_title = ProgressStyle::label(this, "statusTitle", 15, QFont::Bold);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setFont(ProgressStyle::font(this, 12, QFont::Medium));
    m_cancel->setCursor(Qt::PointingHandCursor);
    // Set once here, never on a progress update.
    m_cancel->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton#cancelButton { color: white; background: %1; border: none;"
                                           " border-radius: 5px; padding: 3px 10px; }"
                                           "QPushButton#cancelButton:pressed { background: %2; }")
                                .arg(css(red()), css(red().darker(120))), m_cancel));
    // The click does nothing but call the callback, which may be empty. The button and header
    // change later, when the job reports a new status.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel) m_onCancel();
    });
    header->addWidget(m_statusIcon);
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_cancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(header);
}

// Creates every section up front and hides it, so refresh() merely toggles and fills widgets and
// never has to create or order them.
void CopyProgressView::buildSections() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    m_batchOverview = new BatchOverviewView(this);
    m_copyBlock = new ProgressBlockView("copyProgressBlock", this);
    m_verifyBlock = new ProgressBlockView("verifyProgressBlock", this);
    m_backupBlock = new ProgressBlockView("backupProgressBlock", this);
    m_completion = new CompletionBlockView(this);
    m_stats = new StatsCardView(this);

    m_chartSection = new QWidget(this);
    m_chartSection->setObjectName(QStringLiteral("speedChartSection"));
    auto* chartPadding = new QVBoxLayout(m_chartSection);
    chartPadding->setContentsMargins(0, 4, 0, 4);
    m_chart = new SpeedHistoryChartView(m_chartSection);
    chartPadding->addWidget(m_chart);

    m_hash = new HashBlockView(this);

    m_currentFileRow = new QWidget(this);
    m_currentFileRow->setObjectName(QStringLiteral("currentFileRow"));
    auto* fileRow = new QHBoxLayout(m_currentFileRow);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->setSpacing(6);
    auto* docSymbol = ProgressStyle::label(m_currentFileRow, "currentFileSymbol", 11);
    docSymbol->setText(SymbolGlyphs::glyph(QStringLiteral("doc")));
    ProgressStyle::setColor(docSymbol, secondary());
    m_currentFile = new FittedLabel(m_currentFileRow);
    m_currentFile->setObjectName(QStringLiteral("currentFileName"));
    m_currentFile->setFont(ProgressStyle::font(this, 11));
    m_currentFile->setElideMode(Qt::ElideMiddle);
    // An ignored horizontal size hint keeps a long file name from widening the whole view; the
    // name is elided in the middle to the width it gets.
    m_currentFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    fileRow->addWidget(docSymbol);
    fileRow->addWidget(m_currentFile, 1);

    m_failedSection = new QWidget(this);
    m_failedSection->setObjectName(QStringLiteral("failedFilesSection"));
    auto* failed = new QVBoxLayout(m_failedSection);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(4);
    m_failedHeading = ProgressStyle::label(m_failedSection, "failedFilesHeading", 11, QFont::Medium);
    ProgressStyle::setColor(m_failedHeading, red());
    m_failedList = new QListWidget(m_failedSection);
    m_failedList->setObjectName(QStringLiteral("failedFilesList"));
    m_failedList->setFrameShape(QFrame::NoFrame);
    m_failedList->setFont(ProgressStyle::font(this, 10));
    m_failedList->setSelectionMode(QAbstractItemView::NoSelection);
    m_failedList->setFocusPolicy(Qt::NoFocus);
    // Every item is one line in the same font. This also lets refreshFailedFiles() take the height
    // of row 0 for all rows.
    m_failedList->setUniformItemSizes(true);
    m_failedList->setTextElideMode(Qt::ElideMiddle);
    m_failedList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette listPalette = m_failedList->palette();
    listPalette.setColor(QPalette::Text, red());
    listPalette.setColor(QPalette::Base, Qt::transparent);
    m_failedList->setPalette(listPalette);
    failed->addWidget(m_failedHeading);
    failed->addWidget(m_failedList);

    m_batchCards = new BatchCardListView(this);
    m_errorBanner = new ErrorBanner(this);

    // The order of this list is the order of the sections on screen, from top to bottom.
    for (QWidget* section : {static_cast<QWidget*>(m_batchOverview), static_cast<QWidget*>(m_copyBlock),
                             static_cast<QWidget*>(m_verifyBlock), static_cast<QWidget*>(m_backupBlock),
                             static_cast<QWidget*>(m_completion),
                             static_cast<QWidget*>(m_stats), m_chartSection, static_cast<QWidget*>(m_hash),
                             m_currentFileRow, m_failedSection, static_cast<QWidget*>(m_batchCards),
                             static_cast<QWidget*>(m_errorBanner)}) {
        column->addWidget(section);
        section->hide();
    }
    // The statistics card has no flag in Sections and refresh() never toggles it, so it is made
    // visible once here.
    m_stats->show();
    // A host that offers more height than the sections need keeps them
    // packed at the top.
    column->addStretch(1);
}

// Drops the previous job's connection first, so that a replaced job can no longer trigger
// onJobChanged(). The closing observe() hands the feed the values the job already has, instead of
// waiting for its next change. With a null job nothing is connected.
void CopyProgressView::watchJob() {
    for (const QMetaObject::Connection& c : m_jobConnections) disconnect(c);
    m_jobConnections.clear();
    if (!m_job) return;
    m_jobConnections.append(connect(m_job.get(), &CopyJob::changed, this, &CopyProgressView::onJobChanged));
    m_feed->observe(*m_job);
}

// The observed job is left out because onJobChanged() already schedules a refresh for it. Which
// job is left out depends on m_job, so this has to run again whenever m_job changes, not just when
// the batch does.
void CopyProgressView::watchBatch() {
    for (const QMetaObject::Connection& c : m_batchConnections) disconnect(c);
    m_batchConnections.clear();
    // The blocks of the batch show every job, so any job's change redraws
    // them; only the observed job feeds the speed recorder.
    for (const JobPtr& job : m_batchJobs)
        if (job && job != m_job)
            m_batchConnections.append(connect(job.get(), &CopyJob::changed, this, &CopyProgressView::scheduleRefresh));
}

// The chart is marked stale as well as forced: if the new job's chart section is hidden now, the
// force is lost with this refresh, but the flag still makes it redraw once it appears.
void CopyProgressView::setJob(JobPtr job) {
    m_job = std::move(job);
    watchJob();
    watchBatch();
    m_chartDirty = true;
    refresh(true);
}

// The observed job stays the same, so the chart is not forced and keeps its pace.
void CopyProgressView::setBatch(QList<JobPtr> batchJobs, bool isBatchMode) {
    m_batchJobs = std::move(batchJobs);
    m_isBatchMode = isBatchMode;
    watchBatch();
    refresh(false);
}

void CopyProgressView::onJobChanged() {
    // Every change is looked at at once, so no speed the engine publishes is
    // missed; drawing waits for the next refresh.
    if (m_job) m_feed->observe(*m_job);
    scheduleRefresh();
}

// A running timer is left alone rather than restarted, so a steady stream of changes cannot keep
// pushing the refresh away. All changes that arrive until it fires share that one refresh.
void CopyProgressView::scheduleRefresh() {
    if (!m_refreshTimer.isActive()) m_refreshTimer.start(kRefreshIntervalMs);
}

// Draws without waiting for the timer. The pending refresh is stopped because this one covers it,
// though refreshChart() may start the timer again for a chart that is not due. Note the inversion:
// true here means the chart is not forced.
void CopyProgressView::refreshNow(bool chartAtItsOwnPace) {
    m_refreshTimer.stop();
    refresh(!chartAtItsOwnPace);
}

// Null entries are dropped, so the size of the result is the number of real jobs. The pointers are
// borrowed from m_batchJobs and must not be kept beyond a change of that list.
QList<const CopyJob*> CopyProgressView::batchJobPointers() const {
    QList<const CopyJob*> jobs;
    jobs.reserve(m_batchJobs.size());
    for (const JobPtr& job : m_batchJobs)
        if (job) jobs.append(job.get());
    return jobs;
}

void CopyProgressView::refresh(bool forceChart) {
    // Without a job the widgets keep what they last showed.
    if (!m_job) return;
    const CopyJob& job = *m_job;
    using namespace CopyProgressLogic;
    const QList<const CopyJob*> batch = batchJobPointers();

    SectionInput input;
    input.status = job.status();
    input.isBatchMode = m_isBatchMode;
    input.batchJobCount = int(batch.size());
    // The sample counts come from the recorder, not from the job, so the feed must have observed
    // the job's values before they can affect which sections appear.
    input.copySampleCount = int(m_recorder->samples().size());
    input.verifySampleCount = int(m_recorder->verifySamples().size());
    input.hasSourceHash = !job.currentSourceHash().isEmpty();
    input.hasCurrentFile = !job.currentFileName().isEmpty();
    input.hasFailedFiles = !job.failedFiles().isEmpty();
    input.hasErrorMessage = !job.errorMessage().isEmpty();
    const Sections shown = sections(input);

    refreshHeader(shown);

    ProgressStyle::setShown(m_batchOverview, shown.batchOverview);
    if (shown.batchOverview) m_batchOverview->setTotals(batchTotals(batch));

    ProgressStyle::setShown(m_copyBlock, shown.copyBlock);
    if (shown.copyBlock)
        m_copyBlock->setValues(L10n::progressCopyTitle(), QStringLiteral("arrow.right.doc.on.clipboard"), blue(),
                               job.copyProgress(), copyDetail(job.speed()));

    const FullVerifyAlgorithm algorithm = job.request().fullVerifyAlgorithm;
    ProgressStyle::setShown(m_verifyBlock, shown.verifyBlock);
    // The block turns from green to orange with the first checksum error, while verification may
    // still be running.
    if (shown.verifyBlock)
        m_verifyBlock->setValues(verifyTitle(algorithm), QStringLiteral("checkmark.shield"),
                                 job.checksumErrors() > 0 ? orange() : green(), job.validationProgress(),
                                 verifyDetail(job.validatedFileCount(), job.totalFileCount(), job.verifySpeed()));

    ProgressStyle::setShown(m_backupBlock, shown.backupBlock);
    if (shown.backupBlock)
        m_backupBlock->setValues(BackupTexts::progressTitle(), QStringLiteral("externaldrive"), blue(),
                                 job.backupProgress(), copyDetail(job.speed()));

    ProgressStyle::setShown(m_completion, shown.completionBlock);
    if (shown.completionBlock)
        m_completion->setValues(completionInput(job), job.verificationMode());

    m_stats->setJob(job);

    ProgressStyle::setShown(m_chartSection, shown.speedChart);
    // A hidden chart is skipped altogether; m_chartDirty keeps its value until the section is
    // shown.
    if (shown.speedChart) refreshChart(forceChart);

    ProgressStyle::setShown(m_hash, shown.hashBlock);
    if (shown.hashBlock) m_hash->setValues(displayName(algorithm), job.currentSourceHash(), job.currentTargetHash());

    ProgressStyle::setShown(m_currentFileRow, shown.currentFile);
    if (shown.currentFile) m_currentFile->setText(job.currentFileName());

    ProgressStyle::setShown(m_failedSection, shown.failedFiles);
    if (shown.failedFiles) refreshFailedFiles();

    ProgressStyle::setShown(m_batchCards, shown.batchCards);
    if (shown.batchCards) m_batchCards->setJobs(batch);

    ProgressStyle::setShown(m_errorBanner, shown.errorBanner);
    if (shown.errorBanner) m_errorBanner->setMessage(job.errorMessage());
}

void CopyProgressView::refreshHeader(const CopyProgressLogic::Sections&) {
    using namespace CopyProgressLogic;
    const CopyJob& job = *m_job;
    // The icon follows shownStatus(), so a job waiting for its turn at a destination looks as it
    // did before it started. The cancel button below is judged by the real status() instead.
    const StatusAppearance look = statusAppearance(shownStatus(job), job.checksumErrors(), job.verdict());
    ProgressStyle::setText(m_statusIcon, SymbolGlyphs::glyph(look.symbol));
    ProgressStyle::setColor(m_statusIcon, look.color);
    // In batch mode the title names the batch, while the icon and its colour still describe the
    // observed job.
    ProgressStyle::setText(m_title, m_isBatchMode ? L10n::progressBatchTitle() : look.title);
    QList<CopyJobStatus> batchStatuses;
    batchStatuses.reserve(m_batchJobs.size());
    for (const JobPtr& batchJob : m_batchJobs)
        if (batchJob) batchStatuses.append(batchJob->status());
    ProgressStyle::setShown(m_cancel, showsCancelButton(job.status(), m_isBatchMode, batchStatuses));
    const QString cancelText = ProgressStyle::withSymbol(QStringLiteral("xmark.circle"), L10n::progressCancel());
    if (m_cancel->text() != cancelText) m_cancel->setText(cancelText);
}

// Draws the copy samples while the job is copying and the verify samples in every other status.
// Three outcomes are possible: nothing to do, too early (the timer is set for later), or drawn
// now.
void CopyProgressView::refreshChart(bool force) {
    const bool copying = m_job->status() == CopyJobStatus::copying;
    const int source = copying ? 0 : 1;
    // A switch between the copy and the verify window is drawn at once;
    // new samples of the same window at most every kChartIntervalMs.
    const bool due = force || source != m_chartSource || !m_sinceChartDrawn.isValid() ||
                     m_sinceChartDrawn.elapsed() >= kChartIntervalMs;
    // Tested before the pace, so an unchanged chart does not start the timer and the view does not
    // keep waking itself when nothing happens.
    if (!m_chartDirty && source == m_chartSource && !force) return;
    if (!due) {
        // With an interval of 1000 ms, say, and the last drawing 300 ms ago, wait is 700.
        const int wait = int(kChartIntervalMs - m_sinceChartDrawn.elapsed());
        // Makes sure the latest samples get drawn even if the job reports nothing more. A pending
        // refresh that comes sooner is kept, and a later one is brought forward. The clock is read
        // again after the test for due, so wait may have dropped to 0 or below; hence the minimum
        // of 1.
        if (!m_refreshTimer.isActive() || m_refreshTimer.remainingTime() > wait) m_refreshTimer.start(std::max(1, wait));
        return;
    }
    SpeedHistoryChartView::Input input;
    input.samples = copying ? m_recorder->samples() : m_recorder->verifySamples();
    input.lineColor = copying ? blue() : green();
    input.unit = copying ? SpeedUnit::bytesPerSecond : SpeedUnit::filesPerSecond;
    input.baselineSpeed = m_recorder->baselineAverageSpeed();
    input.baselinePercent = m_recorder->currentVsBaselinePercent();
    m_chart->setInput(input);
    // These three record what was drawn and when. They are set after a real drawing only, since
    // the tests above depend on them.
    m_chartSource = source;
    m_chartDirty = false;
    m_sinceChartDrawn.start();
}

// Updates the heading on each call, but touches the list only when the files differ from those
// shown. m_shownFailedFiles, m_failureLines and m_failureReasonsTaken describe the list's present
// contents and have to be reset and advanced together.
void CopyProgressView::refreshFailedFiles() {
    const QStringList& files = m_job->failedFiles();
    // A job's failures are those of its copy, or (a copy that went through
    // whole) those of its verification.
    const QString heading =
        m_job->checksumErrors() > 0 ? L10n::progressFailedFiles() : L10n::progressCopyFailedFiles();
    ProgressStyle::setText(m_failedHeading,
                           ProgressStyle::withSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                                                     heading + QStringLiteral(" (") + CountText::grouped(files.size()) +
                                                         QLatin1Char(')')));
    if (files == m_shownFailedFiles) return;
    // Failures only ever grow during a run: add the new ones; anything else
    // (a new job, a replaced list) rebuilds the list.
    const QList<FileFailure>& reasons = m_job->failureReasons();
    // With a and b shown, a new list a, b, c adds just c, while a, c, b fails the comparison and
    // rebuilds. The size test has to come first, because std::equal would otherwise read past the
    // end of a shorter list. Fewer reasons than were already taken means that list was replaced,
    // so the saved position no longer fits it.
    const bool appended = files.size() > m_shownFailedFiles.size() &&
                          std::equal(m_shownFailedFiles.cbegin(), m_shownFailedFiles.cend(), files.cbegin()) &&
                          reasons.size() >= m_failureReasonsTaken;
    if (!appended) {
        m_failedList->clear();
        m_failureLines.clear();
        m_failureReasonsTaken = 0;
    }
    // Takes over just the reasons not yet read, before the rows that look them up are added. A
    // second reason for the same path replaces the first.
    for (; m_failureReasonsTaken < reasons.size(); ++m_failureReasonsTaken) {
        const FileFailure& failure = reasons.at(m_failureReasonsTaken);
        m_failureLines.insert(failure.path, failure.line());
    }
    // With 3 files shown and 5 now, rows 3 and 4 are added. A file without a known reason is
    // listed by its path alone.
    for (qsizetype i = appended ? m_shownFailedFiles.size() : 0; i < files.size(); ++i)
        m_failedList->addItem(QStringLiteral("• ") + VisibleText::ofName(m_failureLines.value(files.at(i), files.at(i))));
    m_shownFailedFiles = files;
    // sizeHintForRow() returns -1 for a list without rows, hence the minimum of 1. At a row height
    // of 14, 3 files give 44 pixels, while 10 would give 142 and are cut to 100.
    const int rowHeight = std::max(1, m_failedList->sizeHintForRow(0));
    m_failedList->setFixedHeight(int(std::min<qsizetype>(kFailedListMaxHeight, rowHeight * files.size() + 2)));
}

void CopyProgressView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so an inset of half its width of 0.5 keeps the whole line
    // inside the widget. The fill below is the same base colour that the constructor gives
    // ReadableText as ground; the two have to change together.
    const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(withAlpha(primary(), 0.06), 0.5));
    p.setBrush(QApplication::palette().color(QPalette::Base));
    p.drawRoundedRect(bounds, 10, 10);
}

// The ground set here has to stay the same tint of red that paintEvent() fills with, since the
// texts are coloured for it.
ErrorBanner::ErrorBanner(QWidget* parent) : QWidget(parent) {
    ReadableText::setGround(this, withAlpha(Palette::red(), 0.08));
    setObjectName(QStringLiteral("errorBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(6);
    auto* symbol = ProgressStyle::label(this, "errorBannerSymbol", 11, QFont::Medium);
    symbol->setText(SymbolGlyphs::glyph(QStringLiteral("exclamationmark.octagon.fill")));
    symbol->setAlignment(Qt::AlignTop);
    m_text = ProgressStyle::label(this, "errorBannerText", 11, QFont::Medium);
    m_text->setWordWrap(true);
    for (QLabel* l : {symbol, m_text}) ProgressStyle::setColor(l, Palette::red());
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

// The text goes through FolderDisplayName::inText() before it is shown, and message() returns the
// label's text, so a caller gets the result of that step and not the string passed in.
void ErrorBanner::setMessage(const QString& message) {
    ProgressStyle::setText(m_text, FolderDisplayName::inText(message));
}

QString ErrorBanner::message() const { return m_text->text(); }

// Without a pen there is no outline to keep inside, so the full rectangle is filled with no inset.
void ErrorBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Palette::red(), 0.08));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}
