/*
 * Keeps a scrolling list of card rows in step with the jobs of a batch. setJobs() is the entry
 * point: it compares the job ids with those of the rows, then either rebuilds the rows through
 * makeRow() or leaves them standing, and in both cases fills them through updateRow(). The rows
 * hold ids and widgets but no job pointers, so the jobs need to live only for the length of a
 * call. What a row says and its colours come from CopyProgressLogic.
 */
#include "views/progress/BatchCardListView.h"

#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/CopyJob.h"
#include "views/shared/Palette.h"
#include "views/progress/CopyProgressLogic.h"
#include "views/progress/ProgressStyle.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/SymbolGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;

BatchCardListView::BatchCardListView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("batchCards"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_heading = ProgressStyle::label(this, "batchCardsHeading", 10, QFont::Medium);
    ProgressStyle::setColor(m_heading, secondary());
    column->addWidget(m_heading);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("batchCardsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMaximumHeight(kMaxListHeight);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_rowsHost = new QWidget(m_scroll);
    m_rowsHost->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    // The stretch stays the last item for the life of the list, and setJobs() counts on it when it
    // inserts rows.
    m_rowsLayout->addStretch(1);
    // QScrollArea turns the widget's automatic background on here, so the call that turns it off
    // again has to come after this one.
    m_scroll->setWidget(m_rowsHost);
    // The scroll area paints its widget with the window colour; the rows
    // stand on the panel's own background instead.
    m_rowsHost->setAutoFillBackground(false);
    column->addWidget(m_scroll);
}

// Creates the row's widgets with the fixed looks only; texts and status colours wait for
// updateRow(), and setJobs() puts the widget into the layout. The labels are children of the row's
// widget, so deleting that widget frees them all.
BatchCardListView::Row BatchCardListView::makeRow(const CopyJob& job) {
    Row row;
    row.id = job.id();
    auto* widget = new BatchCardRow(m_rowsHost);
    widget->setObjectName(QStringLiteral("batchCardRow"));
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(8, 5, 8, 5);
    layout->setSpacing(6);
    row.widget = widget;
    row.symbol = ProgressStyle::label(widget, "batchCardSymbol", 10);
    row.name = new FittedLabel(widget);
    row.name->setObjectName(QStringLiteral("batchCardName"));
    row.name->setFont(ProgressStyle::font(widget, 11, QFont::Medium));
    row.name->setElideMode(Qt::ElideRight);
    // Ignoring the name's own width lets the row shrink below it. A long volume name is then
    // shortened at its right end and can't push the counts out of view.
    row.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row.percent = ProgressStyle::label(widget, "batchCardPercent", 10, QFont::Medium);
    ProgressStyle::setColor(row.percent, secondary());
    row.failed = ProgressStyle::label(widget, "batchCardFailed", 10, QFont::Medium);
    ProgressStyle::setColor(row.failed, red());
    row.failed->hide();
    layout->addWidget(row.symbol);
    layout->addWidget(row.name, 1);
    layout->addWidget(row.failed);
    layout->addWidget(row.percent);
    return row;
}

// Can run again and again on the same row. Each optional label is both shown and hidden here, so
// nothing from an earlier state stays visible.
void BatchCardListView::updateRow(Row& row, const CopyJob& job) {
    // Uses the shown status, so an active job that still waits for its turn gets the clock of a
    // pending one.
    const CopyProgressLogic::CardAppearance look = CopyProgressLogic::cardAppearance(CopyProgressLogic::shownStatus(job), job.verdict());
    ProgressStyle::setText(row.symbol, SymbolGlyphs::glyph(look.symbol));
    ProgressStyle::setColor(row.symbol, look.color);
    row.name->setText(job.sourceVolume().shownName());
    // May be the waiting text instead of a percentage. There is no value while the size is
    // unknown, and the label is then hidden.
    const std::optional<QString> percent = CopyProgressLogic::cardProgressText(job);
    ProgressStyle::setShown(row.percent, percent.has_value());
    if (percent) ProgressStyle::setText(row.percent, *percent);
    // The card's files that failed so far, as they fail.
    const qsizetype failed = job.failedFiles().size();
    ProgressStyle::setShown(row.failed, failed > 0);
    if (failed > 0) ProgressStyle::setText(row.failed, OutcomeTexts::failedCount(failed));
}

// Takes the whole batch each time, in display order; the pointers must not be null.
void BatchCardListView::setJobs(const QList<const CopyJob*>& jobs) {
    ProgressStyle::setText(m_heading, ProgressStyle::withSymbol(QStringLiteral("list.bullet.rectangle"),
                                                                L10n::progressCardStatus()));
    // Rows are rebuilt only when the cards of the batch change, never for progress.
    bool sameCards = jobs.size() == m_rows.size();
    // Starts only if the sizes match, so the row index stays in range, and stops at the first
    // difference. Order counts: going from A, B to B, A differs at index 0 and rebuilds the list.
    for (qsizetype i = 0; sameCards && i < jobs.size(); ++i) sameCards = jobs.at(i)->id() == m_rows.at(i).id;
    if (!sameCards) {
        // Deleting a widget also takes it out of its layout, so only the stretch is left before
        // the new rows go in.
        for (Row& row : m_rows) delete row.widget;
        m_rows.clear();
        for (const CopyJob* job : jobs) {
            m_rows.append(makeRow(*job));
            // Inserts just before the stretch. With the stretch alone the count is 1 and the first
            // row goes to index 0; the second finds a count of 2 and goes to index 1.
            m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, m_rows.last().widget);
        }
        // The distance from the start of the list's storage is the row's index, so the third row
        // takes job 2. The rows are filled before the height is taken below, because their texts
        // and visible labels affect the size hint.
        for (Row& row : m_rows) updateRow(row, *jobs.at(&row - m_rows.data()));
        // As tall as the rows, up to the limit; beyond it the rows scroll.
        m_scroll->setFixedHeight(std::min(kMaxListHeight, m_rowsHost->sizeHint().height()));
        return;
    }
    // With the same cards only the contents change, so the widgets stay and the list keeps its
    // scroll position.
    for (qsizetype i = 0; i < jobs.size(); ++i) updateRow(m_rows[i], *jobs.at(i));
}

void BatchCardRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(secondary(), 0.04));
    // No outline is drawn, so the fill can reach the widget's edge without a half-pixel inset.
    p.drawRoundedRect(QRectF(rect()), 5, 5);
}
