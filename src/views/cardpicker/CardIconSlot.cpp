#include "views/cardpicker/CardIconSlot.h"

#include "model/VolumeIconKind.h"

#include <QVBoxLayout>

CardIconSlot::CardIconSlot(VolumeIconKind kind, int size, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_size(size) {
    setObjectName(QStringLiteral("volumeIcon"));
    setFixedSize(size, size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setKind(kind);
}

void CardIconSlot::setKind(VolumeIconKind kind) { m_kind = kind; }
