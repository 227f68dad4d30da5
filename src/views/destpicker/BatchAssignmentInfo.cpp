/*
 * Keeps a two-line summary in step with the model. The constructor builds the fixed parts once,
 * and redraw() sets what varies: the count, the Clear button and whether the widget shows at all.
 * Clear writes to the model and touches no label itself, so the summary catches up through the
 * model's changed signal.
 */
#include "views/destpicker/BatchAssignmentInfo.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/destpicker/DestinationPickerModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;

BatchAssignmentInfo::BatchAssignmentInfo(DestinationPickerModel* model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("batchAssignmentInfo"));
    // The height stays at the size hint, so spare room in the surrounding column goes elsewhere
    // and does not pull the two lines apart.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto* first = new QHBoxLayout;
    first->setSpacing(5);
    auto* link = label(this, 11, QFont::Normal, blue());
    link->setText(SymbolGlyphs::glyph(QStringLiteral("link")));
    m_text = label(this, 11, QFont::Medium, secondary(), QStringLiteral("batchAssignmentText"));
    m_clear = new QPushButton(L10n::destPickerClear(), this);
    m_clear->setObjectName(QStringLiteral("batchAssignmentClear"));
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    setCardFont(m_clear, 10);
    m_clear->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                               .arg(css(red())), m_clear));
    connect(m_clear, &QPushButton::clicked, this, &BatchAssignmentInfo::clear);
    first->addWidget(link);
    first->addWidget(m_text);
    // The stretch keeps the text beside its icon and moves Clear to the right edge.
    first->addStretch(1);
    first->addWidget(m_clear);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(3);
    auto* info = label(this, 9, QFont::Normal, withAlpha(orange(), 0.7));
    info->setText(SymbolGlyphs::glyph(QStringLiteral("info.circle.fill")));
    auto* hint = label(this, 10, QFont::Normal, secondary(), QStringLiteral("batchAssignmentHint"));
    hint->setText(L10n::destPickerPerCardHint());
    second->addWidget(info);
    second->addWidget(hint);
    second->addStretch(1);
    column->addLayout(second);

    connect(m_model, &DestinationPickerModel::changed, this, &BatchAssignmentInfo::redraw);
    // The signal only reports later changes, so the first state is drawn here; until then the
    // count is blank and Clear is not yet hidden.
    redraw();
}

// Reads everything afresh from the model and keeps no state. With three cards selected and two of
// them assigned, the text gets 2 and 3 and Clear shows; with none assigned, Clear goes and the
// count stays.
void BatchAssignmentInfo::redraw() {
    const QSet<QUuid> selected = m_model->batchSelectedVolumes();
    const int assigned = DestinationPickerLogic::assignedCount(selected, m_model->batchCardDestinations());
    m_text->setText(L10n::volPickerAssignedNOfM(assigned, static_cast<int>(selected.size())));
    m_clear->setVisible(assigned > 0);
    // Hiding does not cut the connection to the model, so the summary comes back by itself,
    // already up to date, when a second card is selected.
    setVisible(m_model->selectedCount() >= 2);
}

// Every per-card destination goes, also those of cards no longer selected:
// after Clear each card copies to the default destination.
void BatchAssignmentInfo::clear() { m_model->setBatchCardDestinations({}); }
