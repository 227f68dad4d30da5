/*
 * Presents how a job ended, as a status line, a detail line and badges with counts. setValues()
 * takes a CompletionInput, lets CopyProgressLogic choose the texts, colours and counts, and shows
 * or hides each part to match. The lines and the badges are decided separately, so either can
 * appear without the other. ResultBadge is the small tinted box used for both the passed and the
 * failed count.
 */
#include "views/progress/CompletionBlockView.h"
#include "views/shared/ReadableText.h"

#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/progress/ProgressStyle.h"
#include "views/shared/SymbolGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

CompletionBlockView::CompletionBlockView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("completionBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_statusLine = ProgressStyle::label(this, "completionStatusLine", 13, QFont::DemiBold);
    m_statusLine->setWordWrap(true);
    m_detailLine = ProgressStyle::label(this, "completionDetailLine", 11);
    m_detailLine->setWordWrap(true);
    ProgressStyle::setColor(m_detailLine, Palette::secondary());
    m_badgeRow = new QWidget(this);
    m_badgeRow->setObjectName(QStringLiteral("completionBadges"));
    auto* badges = new QHBoxLayout(m_badgeRow);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(10);
    m_passed = new ResultBadge("passedBadge", Palette::green(), QStringLiteral("checkmark"), m_badgeRow);
    m_failed = new ResultBadge("failedBadge", Palette::red(), QStringLiteral("xmark"), m_badgeRow);
    badges->addWidget(m_passed);
    badges->addWidget(m_failed);
    badges->addStretch(1);
    column->addWidget(m_statusLine);
    column->addWidget(m_detailLine);
    column->addWidget(m_badgeRow);
    // Hidden until setValues() finds something to put in them.
    m_detailLine->hide();
    m_badgeRow->hide();
}

// Each call sets the visibility of every part that the new values affect, so the block can be
// reused for another result.
void CompletionBlockView::setValues(const CopyProgressLogic::CompletionInput& input, VerificationMode mode) {
    // Has no value for a job whose verdict is still unfinished; both lines are then hidden.
    const std::optional<CopyProgressLogic::CompletionLine> line = CopyProgressLogic::completionLine(input);
    ProgressStyle::setShown(m_statusLine, line.has_value());
    // The test of the line comes first because the detail may be read only when there is a line.
    ProgressStyle::setShown(m_detailLine, line && !line->detail.isEmpty());
    if (line) {
        ProgressStyle::setText(m_statusLine, ProgressStyle::withSymbol(line->symbol, line->text));
        ProgressStyle::setColor(m_statusLine, line->color);
        ProgressStyle::setText(m_detailLine, line->detail);
    }

    const bool badges = CopyProgressLogic::showsBadges(mode, input.validatedFiles);
    ProgressStyle::setShown(m_badgeRow, badges);
    // The badges keep their old counts here, which nobody sees while their row is hidden.
    if (!badges) return;
    // These counts rest on checksum errors, while the status line names all failed files. With 120
    // files validated, 3 checksum errors and 5 failed files, the badges read 117 and 3 and the
    // line speaks of 5.
    const CopyProgressLogic::BadgeCounts counts = CopyProgressLogic::badgeCounts(input);
    m_passed->setValues(counts.passed, L10n::progressPassed());
    m_failed->setValues(counts.failed, L10n::progressFailed());
    // The failed badge goes away at zero, but the passed one stays: 2 files validated with 2
    // errors show 0 passed beside 2 failed.
    ProgressStyle::setShown(m_failed, counts.failed >= 1);
}

ResultBadge::ResultBadge(const char* objectName, const QColor& color, const QString& icon, QWidget* parent)
    : QWidget(parent), m_color(color) {
    setObjectName(QLatin1String(objectName));
    // The same tint, 0.08 of the badge's colour, that paintEvent() fills with. Change both
    // together, or the ground stated here no longer matches the one painted.
    ReadableText::setGround(this, Palette::withAlpha(color, 0.08));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 5, 10, 5);
    column->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(3);
    auto* symbol = ProgressStyle::label(this, "badgeSymbol", 10);
    symbol->setText(SymbolGlyphs::glyph(icon));
    m_count = ProgressStyle::label(this, "badgeCount", 12, QFont::Bold);
    // One stretch on each side centres the symbol and the count as a pair above the centred
    // caption.
    top->addStretch(1);
    top->addWidget(symbol);
    top->addWidget(m_count);
    top->addStretch(1);
    m_label = ProgressStyle::label(this, "badgeLabel", 9);
    m_label->setAlignment(Qt::AlignHCenter);
    column->addLayout(top);
    column->addWidget(m_label);
    ProgressStyle::setColor(this, color);
    for (QLabel* l : {symbol, m_count, m_label}) ProgressStyle::setColor(l, color);
}

void ResultBadge::setValues(qint64 count, const QString& label) {
    ProgressStyle::setText(m_count, CountText::grouped(count));
    ProgressStyle::setText(m_label, label);
}

// Reads back the label's text in the form made by CountText::grouped(), since the badge keeps no
// number.
QString ResultBadge::countText() const { return m_count->text(); }
QString ResultBadge::labelText() const { return m_label->text(); }

void ResultBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour is fixed at construction, so a badge never changes its tint with the count.
    p.setBrush(Palette::withAlpha(m_color, 0.08));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}
