#pragma once

#include <QWidget>

enum class VolumeIconKind;

// Where a card's volume icon sits: a fixed square that shows the icon of the
// card's kind.
class CardIconSlot : public QWidget {
    Q_OBJECT
public:
    CardIconSlot(VolumeIconKind kind, int size, QWidget* parent = nullptr);
    void setKind(VolumeIconKind kind);
    VolumeIconKind kind() const { return m_kind; }

private:
    VolumeIconKind m_kind;
    QWidget* m_icon = nullptr;
    int m_size;
};
