/*
 * Combines a heading, a bar and a percentage with a tinted capsule that appears only when there is
 * a detail text. Callers pass a whole state to ProgressBlockView::setValues, which hands the
 * colour and fraction to the bar and the detail to the capsule. The capsule paints its own
 * background and keeps the colour it needs for that, while its labels draw the texts.
 */
#include "views/progress/ProgressBlockView.h"
#include "views/shared/ReadableText.h"

#include "views/shared/Palette.h"
#include "views/progress/CopyProgressLogic.h"
#include "views/progress/ProgressBarView.h"
#include "views/progress/ProgressStyle.h"
#include "views/shared/SymbolGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ProgressBlockView::ProgressBlockView(const char* objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(QLatin1String(objectName));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_heading = ProgressStyle::label(this, "progressBlockHeading", 12, QFont::DemiBold);
    m_bar = new ProgressBarView(this);
    m_bar->setObjectName(QStringLiteral("progressBlockBar"));
    auto* figures = new QHBoxLayout;
    figures->setContentsMargins(0, 0, 0, 0);
    m_percent = ProgressStyle::label(this, "progressBlockPercent", 26, QFont::Bold, true);
    m_capsule = new DetailCapsule(this);
    // Hidden until setValues brings a detail, so the block starts without an empty capsule.
    m_capsule->hide();
    // Aligned on the baseline because the percentage is text in a large font, while the capsule is
    // a box and is centred vertically instead.
    figures->addWidget(m_percent, 0, Qt::AlignBaseline);
    figures->addStretch(1);
    figures->addWidget(m_capsule, 0, Qt::AlignVCenter);
    column->addWidget(m_heading);
    column->addWidget(m_bar);
    column->addLayout(figures);
}

// Takes the complete state each time; nothing is merged with earlier values. Text and bar get the
// same unrounded `progress`, so they cannot drift apart.
void ProgressBlockView::setValues(const QString& title, const QString& icon, const QColor& color, double progress,
                                  const std::optional<QString>& detail) {
    ProgressStyle::setText(m_heading, ProgressStyle::withSymbol(icon, title));
    ProgressStyle::setColor(m_heading, color);
    ProgressStyle::setColor(m_percent, color);
    ProgressStyle::setText(m_percent, CopyProgressLogic::percentText(progress));
    m_bar->setColor(color);
    m_bar->setProgress(progress);
    m_color = color;
    ProgressStyle::setShown(m_capsule, detail.has_value());
    // Without a detail the capsule is hidden but keeps its old text and colour, which is why
    // detailText checks for hiding first.
    if (detail) m_capsule->setValues(*detail, color);
}

QString ProgressBlockView::percentText() const { return m_percent->text(); }

// isHidden tells whether the capsule itself was hidden. isVisible would also be false while a
// parent is off screen, and a detail that is set would then read as empty.
QString ProgressBlockView::detailText() const { return m_capsule->isHidden() ? QString() : m_capsule->text(); }

DetailCapsule::DetailCapsule(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progressBlockDetail"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(4);
    m_symbol = ProgressStyle::label(this, "progressBlockDetailSymbol", 13);
    m_symbol->setText(SymbolGlyphs::glyph(QStringLiteral("speedometer")));
    m_text = ProgressStyle::label(this, "progressBlockDetailText", 15, QFont::Bold, true);
    row->addWidget(m_symbol);
    row->addWidget(m_text);
}

void DetailCapsule::setValues(const QString& text, const QColor& color) {
    // The capsule's tint first: its texts are made readable on it.
    ReadableText::setGround(this, Palette::withAlpha(color, 0.08));
    ProgressStyle::setText(m_text, text);
    ProgressStyle::setColor(m_text, color);
    ProgressStyle::setColor(m_symbol, Palette::withAlpha(color, 0.7));
    // The labels look after their own repaints, so the background needs a new one only when its
    // tint changes. m_color starts invalid, so the first valid colour gets through.
    if (color != m_color) {
        m_color = color;
        update();
    }
}

QString DetailCapsule::text() const { return m_text->text(); }

void DetailCapsule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The same 0.08 tint as the ground given in setValues. Change both together, or the texts are
    // fitted to a colour that is not the one behind them.
    p.setBrush(Palette::withAlpha(m_color, 0.08));
    // Half the height as radius makes the ends full semicircles at whatever height the font size
    // leads to.
    const double radius = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
}
