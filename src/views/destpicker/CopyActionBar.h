#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QWidget>

class DestinationPickerModel;
class ElidedLabel;
class QLabel;
class QShortcut;
class QStackedWidget;

// The wide start button: a gradient capsule of the accent colour holding the
// play symbol, the title and the shortcut badge. The whole padded rectangle
// takes the click.
class CopyStartButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CopyStartButton(QWidget* parent = nullptr);
    void setContent(const QString& title, const QColor& accent, const QString& shortcutLabel);
    QColor accent() const { return m_accent; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
    QColor m_fillTop;
    QColor m_fillBottom;
    QLabel* m_title = nullptr;
    QLabel* m_badge = nullptr;
};

// The dimmed stand-in shown while a copy cannot start: "Start Copy", the
// first missing requirement and the shortcut badge in a dashed outline. It
// takes no clicks.
class CopyPlaceholder : public QFrame {
    Q_OBJECT
public:
    explicit CopyPlaceholder(QWidget* parent = nullptr);
    void setContent(const QString& hint, const QString& shortcutLabel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* m_hint = nullptr;
    QLabel* m_badge = nullptr;
};

// The bar under the picker's scrolling sections: the start button while the
// copy is ready, otherwise the placeholder naming what is missing. The start
// shortcut lives here and is enabled only while the button is shown; a text
// field with the focus keeps its own meaning of the keys (Ctrl+C copies the
// selected text there).
class CopyActionBar : public QWidget {
    Q_OBJECT
public:
    explicit CopyActionBar(DestinationPickerModel* model, QWidget* parent = nullptr);

    QShortcut* shortcut() const { return m_shortcut; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw();

    DestinationPickerModel* m_model;
    QStackedWidget* m_stack = nullptr;
    CopyStartButton* m_button = nullptr;
    CopyPlaceholder* m_placeholder = nullptr;
    QShortcut* m_shortcut = nullptr;
};
