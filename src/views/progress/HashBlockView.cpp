/*
 * Shows two digests, source above target, under a heading that names the algorithm. The
 * constructor builds the labels once and sets the ground colour of the box around them; setValues
 * then only replaces texts, so it can be called as often as new digests arrive. paintEvent draws
 * the rounded background behind the box. The labels hold the only copy of the digests kept here,
 * and sourceHash and targetHash read them back from there.
 */
#include "views/progress/HashBlockView.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/progress/ProgressStyle.h"
#include "views/shared/FittedLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

FittedLabel* digestLabel(QWidget* parent, const char* name) {
    auto* label = new FittedLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(ProgressStyle::font(parent, 10, QFont::Normal, true));
    label->setElideMode(Qt::ElideMiddle);
    // With Ignored, the length of a digest does not count towards the layout's width, so a long
    // one is elided instead of widening the view.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

}  // namespace

HashBlockView::HashBlockView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hashBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_heading = ProgressStyle::label(this, "hashHeading", 10, QFont::Medium);
    ProgressStyle::setColor(m_heading, Palette::secondary());
    column->addWidget(m_heading);

    m_box = new QWidget(this);
    // Set before addLine colours the captions, so that they are fitted to this ground. It has to
    // stay the colour that paintEvent fills behind the box.
    ReadableText::setGround(m_box, QApplication::palette().color(QPalette::Base));
    m_box->setObjectName(QStringLiteral("hashBox"));
    auto* lines = new QVBoxLayout(m_box);
    lines->setContentsMargins(8, 8, 8, 8);
    lines->setSpacing(4);
    // Stores the new widgets through the two pointers, so one body fills both pairs of members.
    // The 28-pixel minimum on the caption lets both digests start at the same x as long as neither
    // caption needs more.
    auto addLine = [&](const char* labelName, const char* hashName, QLabel** label, FittedLabel** hash) {
        auto* row = new QHBoxLayout;
        *label = ProgressStyle::label(m_box, labelName, 10, QFont::Normal, true);
        (*label)->setMinimumWidth(28);
        ProgressStyle::setColor(*label, Palette::secondary());
        *hash = digestLabel(m_box, hashName);
        row->addWidget(*label);
        row->addWidget(*hash, 1);
        lines->addLayout(row);
    };
    addLine("hashSourceLabel", "hashSource", &m_sourceLabel, &m_source);
    addLine("hashTargetLabel", "hashTarget", &m_targetLabel, &m_target);
    column->addWidget(m_box);
}

void HashBlockView::setValues(const QString& algorithmName, const QString& sourceHash, const QString& targetHash) {
    ProgressStyle::setText(m_heading, ProgressStyle::withSymbol(QStringLiteral("number"), L10n::progressLiveHash() +
                                                                                              QStringLiteral(" (") +
                                                                                              algorithmName +
                                                                                              QLatin1Char(')')));
    ProgressStyle::setText(m_sourceLabel, L10n::progressSourceLabel() + QLatin1Char(':'));
    ProgressStyle::setText(m_targetLabel, L10n::progressTargetLabel() + QLatin1Char(':'));
    m_source->setText(sourceHash);
    m_target->setText(targetHash);
}

QString HashBlockView::sourceHash() const { return m_source->text(); }
QString HashBlockView::targetHash() const { return m_target->text(); }

void HashBlockView::paintEvent(QPaintEvent*) {
    // The digests sit on the colour of a text field, like text to read.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QApplication::palette().color(QPalette::Base));
    // The box's geometry is in this widget's coordinates, and a parent paints before its children,
    // so the rectangle lands under the digests.
    p.drawRoundedRect(QRectF(m_box->geometry()), 4, 4);
}
