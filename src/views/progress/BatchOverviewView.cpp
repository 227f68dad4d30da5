/*
 * Lays out the summary of a batch and fills it from one set of totals. The constructor fixes the
 * arrangement and colours, and setTotals() writes all the texts and the bar. It does no sums of
 * its own: CopyProgressLogic::batchTotals() produces the values.
 */
#include "views/progress/BatchOverviewView.h"

#include "views/shared/CopyProgressFormat.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/progress/ProgressBarView.h"
#include "views/progress/ProgressStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Palette;

BatchOverviewView::BatchOverviewView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("batchOverview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Created without a parent; addLayout() below hands it to the column, which then owns it.
    auto* header = new QHBoxLayout;
    m_heading = ProgressStyle::label(this, "batchOverviewHeading", 12, QFont::DemiBold);
    ProgressStyle::setColor(m_heading, orange());
    m_count = ProgressStyle::label(this, "batchOverviewCount", 11, QFont::Medium);
    ProgressStyle::setColor(m_count, secondary());
    header->addWidget(m_heading);
    header->addStretch(1);
    header->addWidget(m_count);
    column->addLayout(header);
    m_bar = new ProgressBarView(this);
    m_bar->setObjectName(QStringLiteral("batchOverviewBar"));
    m_bar->setColor(orange());
    column->addWidget(m_bar);
    auto* figures = new QHBoxLayout;
    m_percent = ProgressStyle::label(this, "batchOverviewPercent", 26, QFont::Bold, true);
    ProgressStyle::setColor(m_percent, orange());
    m_bytes = ProgressStyle::label(this, "batchOverviewBytes", 12, QFont::Medium);
    ProgressStyle::setColor(m_bytes, secondary());
    // Aligned by baseline, so the 26 and 12 point-size figures stand on one line of text despite
    // their different heights.
    figures->addWidget(m_percent, 0, Qt::AlignBaseline);
    figures->addStretch(1);
    figures->addWidget(m_bytes, 0, Qt::AlignBaseline);
    column->addLayout(figures);
}

// Bar and percentage use the same fraction, so they agree. The byte figures are written as they
// come, without the limit to 1 that batchTotals() puts on the fraction: if more was done than
// expected, the first figure can exceed the second beside a full bar. The heading is set here too,
// so each call takes its text afresh from L10n.
void BatchOverviewView::setTotals(const CopyProgressLogic::BatchTotals& totals) {
    ProgressStyle::setText(m_heading, ProgressStyle::withSymbol(QStringLiteral("square.stack.3d.up"), L10n::progressOverview()));
    ProgressStyle::setText(m_count, CopyProgressLogic::batchCountText(totals));
    m_bar->setProgress(totals.progress);
    ProgressStyle::setText(m_percent, CopyProgressLogic::percentText(totals.progress));
    ProgressStyle::setText(m_bytes, CopyProgressFormat::formatBytes(totals.copiedBytes) + QStringLiteral(" / ") +
                                        CopyProgressFormat::formatBytes(totals.totalBytes));
}
