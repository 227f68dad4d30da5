#pragma once

#include "views/shared/SymbolGlyphs.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QString>

class QBoxLayout;
class QLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

// Small building blocks of the cleanup pane. Every text that can come from a
// card (labels, folder and file names, messages) is drawn as plain text.
namespace CleanupWidgets {

// Draws `widget`'s text (a label's, a button's) in `color`, in every state.
void setTextColor(QWidget* widget, const QColor& color);
// A plain-text label in the system font at `pixelSize`.
QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent = nullptr);
// The same, on as many lines as its width needs: a warning is read whole,
// its Chinese words never broken (see WholeWords).
QLabel* wrappedLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent = nullptr);
// Sets the text of a wrapped label, its Chinese words held whole.
void setWrappedText(QLabel* label, const QString& text);
// `text` with its last two characters joined, so a wrapped label never
// leaves one character alone on its last line (in Chinese any character may
// start one).
// `text` broken onto lines only at its blanks: runs of Chinese, which a line
// may otherwise break between any two characters, are kept whole ("2 个空目录",
// never "2 个空 / 目录"). For labels made of short parts joined by blanks.
QString brokenAtBlanksOnly(const QString& text);
QString withLastTwoJoined(const QString& text);
// A label on a rounded patch of `fill`, its text `horizontalPadding` and
// `verticalPadding` in from the patch's edges: a badge, a tag.
QLabel* pill(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, const QColor& fill,
             int radius, int horizontalPadding, int verticalPadding, QWidget* parent = nullptr);
// A label that stays on one line and cuts long text with "…" (full text in the tooltip).
QLabel* elidedLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                    QWidget* parent = nullptr);
// Replaces the whole text of a label made by elidedLabel().
void setElidedText(QLabel* label, const QString& text);
// The glyph of a symbol name, from the window's one table.
QLabel* symbol(const QString& symbolName, int pixelSize, const QColor& color, QWidget* parent = nullptr);
using SymbolGlyphs::glyph;

// A rounded box filled and optionally outlined with one colour.
QFrame* box(const QString& objectName, const QColor& fill, const QColor& border, int radius, QWidget* parent = nullptr);
void setBoxColors(QFrame* box, const QColor& fill, const QColor& border, int radius);

QHBoxLayout* row(int spacing, int left = 0, int top = 0, int right = 0, int bottom = 0);
QVBoxLayout* column(int spacing, int left = 0, int top = 0, int right = 0, int bottom = 0);
// A page that scrolls as one when its column is short, added to `into` with
// all the room it can take; returns the layout to fill. A step puts all but
// its buttons on it, so it never asks the window to grow past the screen.
QVBoxLayout* scrollingPage(QVBoxLayout* into, const QString& objectName, int spacing, QWidget* parent);
// After the content of `area` was cleared and built anew, shows the new
// widgets at once and puts the content back at `value`, laid out now: the
// range is the new content's, so the list does not jump to its top when the
// old rows leave before the new ones show.
void keepScrolledAfterRebuild(QScrollArea* area, int value);
// Removes and deletes every item of `layout`, nested layouts and widgets included.
void clear(QLayout* layout);
// An indeterminate progress indicator that keeps moving while it is shown;
// `width` sets its size (the full one is 120).
QWidget* busyIndicator(int width, QWidget* parent = nullptr);

// A flat button whose whole rectangle takes the click; its parts are the
// labels added to its layout.
QAbstractButton* flatButton(const QString& objectName, QWidget* parent = nullptr);

}  // namespace CleanupWidgets

// A frame that paints its own rounded fill and outline: a pane of many
// rows gives none of them a style sheet of its own.
class CleanupBox : public QFrame {
    Q_OBJECT
public:
    explicit CleanupBox(QWidget* parent = nullptr);
    void setColors(const QColor& fill, const QColor& border, int radius);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::transparent;
    QColor m_border = Qt::transparent;
    int m_radius = 0;
    bool m_colored = false;
};

// A label on a rounded patch of one colour (see CleanupWidgets::pill).
class CleanupPill : public QLabel {
    Q_OBJECT
public:
    CleanupPill(const QColor& fill, int radius, QWidget* parent = nullptr);
    void setFill(const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    int m_radius;
};

// A button drawn as its one glyph in its palette's button text colour (a
// folder's chevron), with a ring while it has the keyboard's focus.
class CleanupGlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CleanupGlyphButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The tick box of the cleanup lists: a small rounded square, filled
// with a white check mark while ticked.
class CleanupTickBox : public QAbstractButton {
    Q_OBJECT
public:
    CleanupTickBox(const QColor& color, double uncheckedOpacity, int side = 15, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    double m_uncheckedOpacity;
    int m_side;
};

// A thin determinate bar in one colour.
class CleanupProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit CleanupProgressBar(QWidget* parent = nullptr);
    void setValue(double fraction);
    double value() const { return m_value; }
    QSize sizeHint() const override { return {200, 6}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0;
};

// A full-width button whose label wraps onto more lines instead of widening
// the pane: a long card name in a delete label must be read whole, not cut.
class CleanupWrapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CleanupWrapButton(QWidget* parent = nullptr);
    // The label text (also text()) and how the button looks.
    void setLabel(const QString& text);
    void setLook(const QColor& textColor, const QColor& fill, int pixelSize, QFont::Weight weight, int verticalPadding,
                 int radius);
    QLabel* labelWidget() const { return m_label; }
    // Keeps the height `text` would need at the button's width: a label that
    // grows as the user ticks (more files, another count) never moves what
    // stands above the button.
    void setRoomFor(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_label;
    QString m_roomFor;
    QColor m_fill = Qt::transparent;
    QColor m_textColor = Qt::white;
    int m_padding = 8;
    int m_radius = 6;
};
