/*
 * Shows the autoSplitMediaTypes setting as a card with an icon, two texts and a checkbox. A click
 * goes to the model's setter; the model's changed signal runs sync(), which reads the setting back
 * into the checkbox and icon and asks for a repaint, where paintEvent() reads it once more for the
 * tint. The card keeps no copy of the setting, so the model must outlive it.
 */
#include "views/destpicker/MediaSplitToggle.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/shared/SymbolGlyphs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;
using CardPickerBlocks::paintTintedBlock;

MediaSplitToggle::MediaSplitToggle(DestinationPickerModel* model, QWidget* parent) : QFrame(parent), m_model(model) {
    setObjectName(QStringLiteral("mediaSplitToggle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    m_icon = label(this, 16, QFont::Normal, blue(), QStringLiteral("mediaSplitIcon"));
    m_icon->setText(SymbolGlyphs::glyph(QStringLiteral("photo.on.rectangle.angled")));
    m_icon->setFixedWidth(20);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = label(this, 12, QFont::Medium, primary());
    title->setText(L10n::destPickerAutoSplitMedia());
    title->setWordWrap(true);
    auto* desc = label(this, 10, QFont::Normal, secondary());
    desc->setText(L10n::destPickerAutoSplitMediaDesc());
    desc->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(desc);
    row->addLayout(texts, 1);

    m_switch = new QCheckBox(this);
    m_switch->setObjectName(QStringLiteral("autoSplitSwitch"));
    m_switch->setAccessibleName(L10n::destPickerAutoSplitMedia());
    // clicked comes from a user's click and not from setChecked(), so sync() cannot write the
    // setting back to the model.
    connect(m_switch, &QCheckBox::clicked, m_model, &DestinationPickerModel::setAutoSplitMediaTypes);
    row->addWidget(m_switch);

    connect(m_model, &DestinationPickerModel::changed, this, &MediaSplitToggle::sync);
    // The first fill is done by hand, after the icon and the checkbox exist, because sync() uses
    // both.
    sync();
}

void MediaSplitToggle::sync() {
    const bool on = m_model->settings().autoSplitMediaTypes;
    {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(on);
    }
    m_icon->setStyleSheet(ReadableText::readableSheet(
        QStringLiteral("color: %1;").arg(css(on ? blue() : withAlpha(secondary(), 0.5))), m_icon));
    // The card's tint is chosen in paintEvent(), so a changed setting shows there only after a
    // repaint.
    update();
}

void MediaSplitToggle::paintEvent(QPaintEvent*) {
    if (m_model->settings().autoSplitMediaTypes)
        paintTintedBlock(this, blue(), 0.04, 0.12, 8);
    else
        paintTintedBlock(this, primary(), 0.02, 0.06, 8);
}
