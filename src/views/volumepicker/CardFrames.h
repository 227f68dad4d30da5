#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The picker's two section cards (source, destination): a rounded card with
// a faint outline whose top is the header strip — a symbol and a title on a
// 6 % tint of the section's colour.
class SectionCard : public QWidget {
    Q_OBJECT
public:
    SectionCard(const QString& symbolName, const QColor& color, const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QLabel* titleLabel() const { return m_title; }
    // The card's content below the header, edge to edge.
    QVBoxLayout* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QWidget* m_header;
    QLabel* m_title;
    QVBoxLayout* m_body;
};

// An information card (batch summary, selected-volume detail): its content
// inset 14 points on a rounded tint of one colour with an outline of it.
class InfoCard : public QWidget {
    Q_OBJECT
public:
    InfoCard(const QColor& color, double fillOpacity, double strokeOpacity, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    double m_fill;
    double m_stroke;
    QVBoxLayout* m_body;
};
