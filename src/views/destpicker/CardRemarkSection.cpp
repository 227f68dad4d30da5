#include "views/destpicker/CardRemarkSection.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"

#include "l10n/L10n.h"
#include "platform/TextUtil.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardRemark.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/ProjectNameSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Palette;

CardRemarkSection::CardRemarkSection(DestinationPickerModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("cardRemarkSection"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(SymbolGlyphs::glyph(QStringLiteral("memorychip")), this);
    setCardFont(icon, 13);
    icon->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(withAlpha(secondary(), 0.6))), icon));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("cardRemarkField"));
    setCardFont(m_field, 14);
    m_field->setMinimumHeight(38);
    applyRoundedFieldStyle(m_field);
    connect(m_field, &QLineEdit::textEdited, this, &CardRemarkSection::edit);
    // Once the user is done the field shows what was stored (trimmed); while
    // typing it is never rewritten, so inner and trailing blanks can be typed.
    connect(m_field, &QLineEdit::editingFinished, this, [this] {
        const std::optional<QUuid> id = cardId();
        if (!id) return;
        const QString stored = CardRemark::stored(m_model->batchCardNames(), *id);
        if (m_field->text() != stored) m_field->setText(stored);
    });
    row->addWidget(icon);
    row->addWidget(m_field, 1);

    connect(m_model, &DestinationPickerModel::changed, this, &CardRemarkSection::refresh);
    refresh();
}

std::optional<QUuid> CardRemarkSection::cardId() const {
    const QSet<QUuid> selected = m_model->batchSelectedVolumes();
    if (selected.size() != 1) return std::nullopt;
    return *selected.cbegin();
}

void CardRemarkSection::edit(const QString& text) {
    const std::optional<QUuid> id = cardId();
    if (!id) return;
    // Trimmed of spaces and tabs; nothing left removes the card's entry.
    // Other cards' remarks are never touched.
    m_model->setBatchCardNames(CardRemark::withRemark(m_model->batchCardNames(), *id, text));
}

void CardRemarkSection::refresh() {
    m_field->setPlaceholderText(L10n::destPickerCardRemarkPlaceholder());
    AccessibleNames::nameAfter(m_field, L10n::destPickerCardRemarkPlaceholder());
    const std::optional<QUuid> id = cardId();
    const QString stored = id ? CardRemark::stored(m_model->batchCardNames(), *id) : QString();
    const bool sameCard = id == m_shownCard;
    m_shownCard = id;
    // What is being typed stays as long as it stores the same remark, so
    // blanks between and after words can be typed.
    if (sameCard && TextUtil::trimSpacesAndTabs(m_field->text()) == stored) return;
    if (m_field->text() != stored) m_field->setText(stored);
}
