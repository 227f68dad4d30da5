#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QList>
#include <QWidget>

#include <optional>

struct CameraPosition;
enum class VolumeIconKind;

// The card's checkbox: an 18 × 18 rounded square, blue and checked while the
// card is selected. A click toggles the card (the pane decides what that means).
class CardCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit CardCheckBox(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {18, 21}; }
    // How far the ticked look is painted (0 to 1) while it follows the
    // selection; isChecked() is the state itself.
    void setShownAmount(double amount);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_shown = 0;
};

// A 4-point capacity bar: a faint track and a fill in the usage colour, at
// least a 4-point stub wide.
class UsageBar : public QWidget {
    Q_OBJECT
public:
    explicit UsageBar(QWidget* parent = nullptr);
    void setUsedFraction(double fraction);
    double usedFraction() const { return m_fraction; }
    QSize sizeHint() const override { return {100, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
};

// The media proportion bar: one segment per category, no track.
class ProportionBar : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        qint64 bytes = 0;
        QColor color;
    };
    explicit ProportionBar(QWidget* parent = nullptr);
    void setSegments(const QList<Segment>& segments, qint64 totalBytes);
    QSize sizeHint() const override { return {100, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Segment> m_segments;
    qint64 m_total = 0;
};

// A capsule chip: a symbol and a text in one colour on a faint fill of it.
class ChipLabel : public QLabel {
    Q_OBJECT
public:
    explicit ChipLabel(QWidget* parent = nullptr);
    void setChip(const QString& symbolText, const QString& text, const QColor& color, double backgroundOpacity,
                 int spacing);
};

namespace CardChips {

// The camera chip: the position's symbol and name in its colour.
void showCameraTag(ChipLabel* chip, const CameraPosition& position);
// The type chip: a dot and the kind's label in the kind's colour;
// "Unknown" in gray when no kind is given.
void showVolumeTypeBadge(ChipLabel* chip, std::optional<VolumeIconKind> kind);

QColor cameraColor(const CameraPosition& position);
QColor kindColor(VolumeIconKind kind);

}  // namespace CardChips

// Applies a pixel font size and weight to a widget.
void setCardFont(QWidget* widget, int pixelSize, QFont::Weight weight = QFont::Normal);
