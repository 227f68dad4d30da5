/*
 * Builds a column of caption and value rows once and then only rewrites, recolours, shows or hides
 * them for the job it is given. Captions are collected in m_captions in the order the constructor
 * makes the rows, and setJob() fills them by position, so the two orders must agree. Until the
 * first setJob() call the captions and values have no text. The background is painted by the card
 * itself, beneath its child labels.
 */
#include "views/progress/StatsCardView.h"
#include "views/shared/ReadableText.h"

#include "views/shared/CopyProgressFormat.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/CopyJob.h"
#include "views/shared/Palette.h"
#include "views/progress/CopyProgressLogic.h"
#include "views/progress/ProgressStyle.h"
#include "views/shared/SymbolGlyphs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Palette;

namespace {

// The margins are zero because the card's column already supplies the outer 10 pixels and the 6
// between rows.
QHBoxLayout* rowLayout(QWidget* row, int spacing) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

namespace {

// The faint fill the card lays behind its figures.
QColor cardFill() { return withAlpha(primary(), 0.02); }

}  // namespace

StatsCardView::StatsCardView(QWidget* parent) : QWidget(parent) {
    // This must be the colour paintEvent() really draws, which is why both take it from
    // cardFill().
    ReadableText::setGround(this, cardFill());
    setObjectName(QStringLiteral("statsCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    m_speedRow = new QWidget(this);
    m_speedRow->setObjectName(QStringLiteral("statsSpeedRow"));
    auto* speed = rowLayout(m_speedRow, 6);
    auto* speedSymbol = ProgressStyle::label(m_speedRow, "statsSpeedSymbol", 15);
    speedSymbol->setText(SymbolGlyphs::glyph(QStringLiteral("speedometer")));
    ProgressStyle::setColor(speedSymbol, blue());
    auto* speedCaption = ProgressStyle::label(m_speedRow, "statsSpeedCaption", 12);
    // Becomes caption 0; the four addRow() calls below add 1 to 4, and the remaining time adds 5.
    m_captions.append(speedCaption);
    m_speedValue = ProgressStyle::label(m_speedRow, "statsSpeedValue", 16, QFont::Bold, true);
    ProgressStyle::setColor(m_speedValue, blue());
    speed->addWidget(speedSymbol);
    speed->addWidget(speedCaption);
    speed->addStretch(1);
    speed->addWidget(m_speedValue);
    column->addWidget(m_speedRow);
    m_divider = new QFrame(this);
    m_divider->setObjectName(QStringLiteral("statsSpeedDivider"));
    // m_divider is declared as a plain QWidget, so the frame setters need the cast; it is valid
    // because the object was created as a QFrame just above.
    static_cast<QFrame*>(m_divider)->setFrameShape(QFrame::HLine);
    static_cast<QFrame*>(m_divider)->setFrameShadow(QFrame::Plain);
    ProgressStyle::setColor(m_divider, withAlpha(primary(), 0.12));
    column->addWidget(m_divider);

    m_filesValue = addRow("statsFiles", QString());
    m_dataValue = addRow("statsData", QString());
    m_verifyValue = addRow("statsVerify", QString());
    // addRow() hands back only the value label, so the row that has to be hidden as a whole is
    // reached as its parent.
    m_verifyRow = m_verifyValue->parentWidget();
    m_errorsValue = addRow("statsErrors", QString());
    m_errorsRow = m_errorsValue->parentWidget();

    m_etaRow = new QWidget(this);
    m_etaRow->setObjectName(QStringLiteral("statsEtaRow"));
    auto* eta = rowLayout(m_etaRow, 6);
    auto* hourglass = ProgressStyle::label(m_etaRow, "statsEtaSymbol", 12);
    hourglass->setText(SymbolGlyphs::glyph(QStringLiteral("hourglass")));
    ProgressStyle::setColor(hourglass, orange());
    auto* etaCaption = ProgressStyle::label(m_etaRow, "statsEtaCaption", 11);
    m_captions.append(etaCaption);
    m_etaValue = ProgressStyle::label(m_etaRow, "statsEtaValue", 13, QFont::Bold, true);
    ProgressStyle::setColor(m_etaValue, orange());
    eta->addWidget(hourglass);
    eta->addWidget(etaCaption);
    eta->addStretch(1);
    eta->addWidget(m_etaValue);
    column->addWidget(m_etaRow);
    // Runs after the last caption has been appended; one added below this loop would keep its
    // default colour.
    for (QLabel* caption : m_captions) ProgressStyle::setColor(caption, secondary());
}

// Builds the object names from the given stem: "statsFiles" gives "statsFilesRow" and
// "statsFilesValue", while the captions made here share "statsCaption". The new row goes to the
// bottom of the card, so the order of calls is the order on screen.
QLabel* StatsCardView::addRow(const char* name, const QString& label) {
    auto* row = new QWidget(this);
    row->setObjectName(QLatin1String(name) + QStringLiteral("Row"));
    auto* layout = rowLayout(row, 6);
    auto* caption = ProgressStyle::label(row, "statsCaption", 11);
    caption->setText(label);
    m_captions.append(caption);
    // The joined name is a temporary that lives until this statement ends, so its pointer may be
    // used only during the call.
    auto* value = ProgressStyle::label(row, (QByteArray(name) + "Value").constData(), 11, QFont::Medium);
    layout->addWidget(caption);
    layout->addStretch(1);
    layout->addWidget(value);
    // The local variable hides the layout() method, hence this->. The cast relies on the
    // constructor having installed its QVBoxLayout before the first addRow() call.
    static_cast<QVBoxLayout*>(this->layout())->addWidget(row);
    return value;
}

// Can be called again for each change of the job or with another job, since visibility, texts and
// the error colour are worked out anew and nothing is carried over from the call before.
void StatsCardView::setJob(const CopyJob& job) {
    using namespace CopyProgressLogic;
    const CopyJobStatus status = job.status();
    // Captions follow the language of the moment.
    ProgressStyle::setText(m_captions.at(0), L10n::progressCopySpeed());
    ProgressStyle::setText(m_captions.at(1), L10n::progressFilesLabel());
    ProgressStyle::setText(m_captions.at(2), L10n::progressDataLabel());
    ProgressStyle::setText(m_captions.at(3), L10n::progressVerifyStatus());
    ProgressStyle::setText(m_captions.at(4), L10n::progressVerifyErrors());
    ProgressStyle::setText(m_captions.at(5), L10n::progressETA());

    // The row and its divider share one condition, so no line is left standing above the files row
    // when the speed is hidden.
    const bool speedShown = status == CopyJobStatus::copying && isMeasuredSpeed(job.speed());
    ProgressStyle::setShown(m_speedRow, speedShown);
    ProgressStyle::setShown(m_divider, speedShown);
    if (speedShown) ProgressStyle::setText(m_speedValue, CopyProgressFormat::formatSpeed(job.speed()));

    // The files that failed to copy so far stand beside the count, as they fail.
    const qsizetype copyFailures = job.checksumErrors() > 0 ? 0 : job.failedFiles().size();
    // The failure suffix needs a checksum error count of zero: 3 failed files and no checksum
    // errors add the suffix, but 3 failed files with 2 checksum errors leave just the two counts.
    ProgressStyle::setText(m_filesValue,
                           CountText::grouped(job.copiedFileCount()) + QStringLiteral(" / ") +
                               CountText::grouped(job.totalFileCount()) +
                               (copyFailures > 0 ? QStringLiteral(" · ") + OutcomeTexts::failedCount(copyFailures)
                                                 : QString()));
    // Files already at the destination count as done from the start.
    ProgressStyle::setText(m_dataValue, CopyProgressFormat::formatBytes(job.doneBytes()) + QStringLiteral(" / ") +
                                            CopyProgressFormat::formatBytes(job.totalBytes()));

    // In any other status, failed included, both verification rows are hidden.
    const bool verifyShown = status == CopyJobStatus::verifying || status == CopyJobStatus::completed;
    ProgressStyle::setShown(m_verifyRow, verifyShown);
    ProgressStyle::setShown(m_errorsRow, verifyShown);
    if (verifyShown) {
        ProgressStyle::setText(m_verifyValue, CountText::grouped(job.validatedFileCount()) + QStringLiteral(" / ") +
                                                  CountText::grouped(job.totalFileCount()));
        ProgressStyle::setText(m_errorsValue, CountText::grouped(job.checksumErrors()));
        // Set on each pass because the count can change while the rows stay visible: 0 is green, 1
        // or more is red.
        ProgressStyle::setColor(m_errorsValue, job.checksumErrors() > 0 ? red() : green());
    }

    // The same figures decide whether the row shows and what it says, and the estimate is
    // formatted only once showsETA() has accepted them.
    const bool etaShown = showsETA(status, job.speed(), job.doneBytes(), job.totalBytes());
    ProgressStyle::setShown(m_etaRow, etaShown);
    if (etaShown) ProgressStyle::setText(m_etaValue, formattedETA(job.speed(), job.doneBytes(), job.totalBytes()));
}

void StatsCardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Smooths the rounded corners, which have a radius of 6 pixels.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(cardFill());
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}
