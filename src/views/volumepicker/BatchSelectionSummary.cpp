/*
 * Builds a card of two lines, a count above and two sizes below, and fills it from a summary
 * worked out elsewhere. The constructor creates the labels without text and keeps pointers to the
 * three that change; setSummary then rewrites their text and leaves the layout alone. Nothing is
 * computed here beyond formatting.
 */
#include "views/volumepicker/BatchSelectionSummary.h"

#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/volumepicker/VolumeBadges.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Palette;
namespace Size = VolumeBadges::Size;

BatchSelectionSummary::BatchSelectionSummary(QWidget* parent) : InfoCard(orange(), 0.06, 0.15, parent) {
    setObjectName(QStringLiteral("batchSelectionSummary"));
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(VolumeBadges::label(SymbolGlyphs::glyph(QStringLiteral("square.stack.3d.up.fill")), Size::callout,
                                        QFont::Normal, orange(), this));
    m_count = VolumeBadges::label(QString(), Size::callout, QFont::DemiBold, primary(), this);
    m_count->setObjectName(QStringLiteral("summaryCount"));
    head->addWidget(m_count);
    // The stretch takes the spare width, which keeps the symbol and the count together at the
    // left.
    head->addStretch();
    body()->addLayout(head);

    auto* sizes = new QHBoxLayout;
    sizes->setSpacing(16);
    m_total = VolumeBadges::label(QString(), Size::caption, QFont::Normal, secondary(), this);
    m_total->setObjectName(QStringLiteral("summaryTotal"));
    m_estimate = VolumeBadges::label(QString(), Size::caption, QFont::Normal, orange(), this);
    m_estimate->setObjectName(QStringLiteral("summaryEstimate"));
    sizes->addWidget(m_total);
    sizes->addWidget(m_estimate);
    sizes->addStretch();
    body()->addLayout(sizes);
}

// Can be called as often as the selection changes, since each call replaces all three texts.
void BatchSelectionSummary::setSummary(const VolumePickerLogic::BatchSummary& summary) {
    m_count->setText(L10n::volPickerSelectedNVolumes(summary.count));
    // The symbol is part of the label's text, so it is put in again each time. No blank is added
    // between the wording and the number: any gap has to come from the translated text.
    m_total->setText(SymbolGlyphs::glyph(QStringLiteral("externaldrive")) + QLatin1Char(' ') +
                     L10n::volPickerTotalCapacity() + ByteFormatter::format(summary.totalCapacity));
    m_estimate->setText(SymbolGlyphs::glyph(QStringLiteral("arrow.right.doc.on.clipboard")) + QLatin1Char(' ') +
                        L10n::volPickerEstimatedCopy() + ByteFormatter::format(summary.estimatedCopy));
}
