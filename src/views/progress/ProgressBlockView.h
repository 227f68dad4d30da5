#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class ProgressBarView;
class DetailCapsule;

// A titled progress bar with the percentage below it and an optional detail
// capsule (a speed, or files verified and their rate). The copy and verify
// blocks and the batch overview's bar are built from it.
class ProgressBlockView : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBlockView(const char* objectName, QWidget* parent = nullptr);

    void setValues(const QString& title, const QString& icon, const QColor& color, double progress,
                   const std::optional<QString>& detail);

    QString percentText() const;
    // Empty while the capsule is absent.
    QString detailText() const;
    QColor color() const { return m_color; }
    ProgressBarView* bar() const { return m_bar; }

private:
    QLabel* m_heading;
    ProgressBarView* m_bar;
    QLabel* m_percent;
    DetailCapsule* m_capsule;
    QColor m_color;
};

// The rounded capsule behind a detail text, tinted with the block colour.
class DetailCapsule : public QWidget {
    Q_OBJECT
public:
    explicit DetailCapsule(QWidget* parent = nullptr);
    void setValues(const QString& text, const QColor& color);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_symbol;
    QLabel* m_text;
    QColor m_color;
};
