#include "views/cardpicker/CardIconSlot.h"

#include "model/VolumeIconKind.h"
#include "views/shared/VolumeIconView.h"

#include <QVBoxLayout>

CardIconSlot::CardIconSlot(VolumeIconKind kind, int size, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_size(size) {
    setObjectName(QStringLiteral("volumeIcon"));
    setFixedSize(size, size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_icon = new VolumeIconView(kind, size, this);
    layout->addWidget(m_icon);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardIconSlot::setKind(VolumeIconKind kind) {
    if (kind == m_kind) return;
    // The icon view draws one kind for its whole life: a card whose kind
    // changed gets a new one.
    m_kind = kind;
    delete m_icon;
    m_icon = new VolumeIconView(kind, m_size, this);
    layout()->addWidget(m_icon);
}
