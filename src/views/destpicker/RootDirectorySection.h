#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class DestinationActions;
class DestinationPickerModel;
class AnimatedValue;

// How the destination root card is drawn in each of its four states.
struct RootCardLook {
    QColor fill;
    QColor stroke;
    double strokeWidth = 1;
    bool dashed = false;
    QColor shadow;
    double shadowRadius = 0;
    double shadowOffsetY = 0;
    bool operator==(const RootCardLook&) const = default;
};
RootCardLook rootCardLook(bool chosen, bool hovered);
// The press shrinks the card a little about its centre.
double rootCardScale(bool pressed);

// One large card-shaped button: with no destination it invites the user to
// choose one (dashed border), with one it shows the folder's name and full
// path. Hovering brightens it, pressing shrinks it.
class RootDirectoryCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit RootDirectoryCard(QWidget* parent = nullptr);

    // None shows the empty card.
    void setDestination(const std::optional<QString>& path);
    bool isChosen() const { return m_path.has_value(); }
    bool isHovering() const { return m_hovering; }
    bool isPressing() const { return m_pressing; }
    // The two text lines as drawn at the current width (elided).
    QString titleLine() const;
    QString detailLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);
    QRectF cardRect() const;
    QRect textRect() const;
    QFont lineFont(int pixelSize, QFont::Weight weight) const;

    std::optional<QString> m_path;
    bool m_named = false;
    bool m_hovering = false;
    bool m_pressing = false;
    AnimatedValue* m_hoverProgress;  // 0 normal … 1 hovered, eased
    AnimatedValue* m_pressProgress;  // 0 released … 1 pressed, springy
};

// The destination root block at the top of the pane.
class RootDirectorySection : public QWidget {
    Q_OBJECT
public:
    RootDirectorySection(DestinationPickerModel* model, DestinationActions* actions, QWidget* parent = nullptr);
    RootDirectoryCard* card() const { return m_card; }

private:
    void refresh();

    DestinationPickerModel* m_model;
    RootDirectoryCard* m_card;
};
