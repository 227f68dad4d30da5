/*
 * Makes the small parts the cleanup pane is put together from: labels, pills, boxes, layouts,
 * buttons, a tick box and a progress bar. The free functions create a widget, give it its scaled
 * font and its colour through ReadableText, and hand it back for the caller to place. Filled
 * widgets tell ReadableText which ground they paint, so that text on them can be coloured against
 * it. They paint themselves from stored colours, and a setter stores the new look and asks for a
 * repaint. A page whose rows change is emptied with clear, filled again, then put back at its
 * scroll position by keepScrolledAfterRebuild.
 */
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "l10n/WholeWords.h"
#include "views/shared/PaneTick.h"
#include "views/shared/Palette.h"
#include "views/shared/ReadableText.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/VerticalScrollArea.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace CleanupWidgets {

namespace {

// Starts from the widget's own font, so family and style stay and only size and weight change.
void setFontOf(QWidget* widget, int pixelSize, QFont::Weight weight) {
    QFont font = widget->font();
    font.setPixelSize(Fonts::scaled(pixelSize));
    font.setWeight(weight);
    widget->setFont(font);
}

QString colorCss(const QColor& color) { return Palette::css(color); }

}  // namespace

void setTextColor(QWidget* widget, const QColor& color) {
    // The palette, not a style sheet: a sheet of its own is parsed and
    // polished for every label, and a pane of many rows made thousands. The
    // hue is kept, made readable on the box or banner the text stands in.
    ReadableText::setColor(widget, color);
}

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Text such as "<b>" in a name shows as typed instead of being taken for markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    setFontOf(l, pixelSize, weight);
    setTextColor(l, color);
    return l;
}

QLabel* pill(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, const QColor& fill,
             int radius, int horizontalPadding, int verticalPadding, QWidget* parent) {
    // The pill states its fill as the ground in its constructor, so the ground is known before the
    // text colour is set below.
    auto* l = new CleanupPill(fill, radius, parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    setFontOf(l, pixelSize, weight);
    setTextColor(l, color);
    // The padding is made of contents margins, which QLabel counts in its size hint: text 40 wide
    // with a horizontal padding of 8 asks for 56.
    l->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    return l;
}

QLabel* wrappedLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    // Its Chinese words held whole: a line breaks between them.
    QLabel* l = label(WholeWords::kept(text), pixelSize, weight, color, parent);
    l->setWordWrap(true);
    return l;
}

// New text for a label from wrappedLabel goes through here; a plain setText would lose the held
// words.
void setWrappedText(QLabel* label, const QString& text) { label->setText(WholeWords::kept(text)); }

// Puts a word joiner (U+2060) before the last character, so a wrapped line never leaves that
// character alone: "abc" becomes "ab", joiner, "c". In "abc" plus an emoji, five units long, the
// index steps from 4 back to 3 and the pair stays whole.
QString withLastTwoJoined(const QString& text) {
    qsizetype last = text.size() - 1;
    // An emoji at the end is two UTF-16 units: the joiner goes before both.
    if (last > 0 && text.at(last).isLowSurrogate()) --last;
    // Empty text and text with fewer than two units before its last character come back unchanged.
    if (last < 2) return text;
    return text.left(last) + QChar(0x2060) + text.mid(last);
}

namespace {

// Characters a line may break before or after without a blank: Chinese and
// Japanese script and their full-width signs.
bool breaksWithoutBlank(QChar c) {
    const QChar::Script script = c.script();
    // The script alone is not enough: many of the full-width signs, such as the ideographic full
    // stop, belong to no single script, so two code ranges take them in.
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana ||
           (c.unicode() >= 0x3000 && c.unicode() <= 0x303F) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
}

}  // namespace

// Leaves blanks as the places to break. In "删除 3张" a joiner goes between 删 and 除 and between 3 and
// 张, but none beside the blank, so the line can break only there.
QString brokenAtBlanksOnly(const QString& text) {
    QString kept;
    // At most one joiner is added per character, so twice the length always suffices.
    kept.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A joiner between two characters that are not blanks where one of
        // them would let the line break there; Latin words break at their
        // blanks already, and are left as they are.
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        // A joiner already in the text, as withLastTwoJoined leaves one, gets no second one on
        // either side.
        if (i > 0 && !c.isSpace() && !before.isSpace() && c != QChar(0x2060) && before != QChar(0x2060) &&
            (breaksWithoutBlank(c) || breaksWithoutBlank(before)))
            kept += QChar(0x2060);
        kept += c;
    }
    return kept;
}

QLabel* elidedLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* l = new ElidedLabel(parent);
    // The row gives the name its room; the name never asks for more.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    l->setWholeTextToolTip(true);
    l->setFullText(text);
    setFontOf(l, pixelSize, weight);
    setTextColor(l, color);
    return l;
}

// Takes both kinds of label, so a caller holding a QLabel pointer need not know whether it was
// made by elidedLabel.
void setElidedText(QLabel* label, const QString& text) {
    if (auto* elided = qobject_cast<ElidedLabel*>(label))
        elided->setFullText(text);
    else
        label->setText(text);
}

QLabel* symbol(const QString& symbolName, int pixelSize, const QColor& color, QWidget* parent) {
    QLabel* l = label(glyph(symbolName), pixelSize, QFont::Normal, color, parent);
    l->setAlignment(Qt::AlignCenter);
    // A glyph is a picture: it reads at the ratio of graphics.
    ReadableText::setColor(l, color, Palette::kLargeTextContrast);
    return l;
}

// A CleanupBox paints the colours itself; another frame gets a style sheet. That frame needs its
// object name before this call, because the selector is built from it, and the selector keeps the
// rule off frames nested inside.
void setBoxColors(QFrame* box, const QColor& fill, const QColor& border, int radius) {
    if (auto* painted = qobject_cast<CleanupBox*>(box)) {
        painted->setColors(fill, border, radius);
        return;
    }
    const QString outline = border.alpha() > 0 ? QStringLiteral("1px solid %1").arg(colorCss(border))
                                               : QStringLiteral("none");
    ReadableText::setGround(box, fill);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: %3; border-radius: %4px; }")
                           .arg(box->objectName(), colorCss(fill), outline)
                           .arg(radius));
}

QFrame* box(const QString& objectName, const QColor& fill, const QColor& border, int radius, QWidget* parent) {
    auto* frame = new CleanupBox(parent);
    frame->setObjectName(objectName);
    frame->setColors(fill, border, radius);
    return frame;
}

// The layout comes without a parent, here and in column: it belongs to the caller until it is set
// on a widget or added to another layout.
QHBoxLayout* row(int spacing, int left, int top, int right, int bottom) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    layout->setContentsMargins(left, top, right, bottom);
    return layout;
}

QVBoxLayout* column(int spacing, int left, int top, int right, int bottom) {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(spacing);
    layout->setContentsMargins(left, top, right, bottom);
    return layout;
}

// Returns the layout to fill, not the page. The object name goes to the scroll area, which takes
// ownership of the holder and with it of the layout.
QVBoxLayout* scrollingPage(QVBoxLayout* into, const QString& objectName, int spacing, QWidget* parent) {
    auto* page = new VerticalScrollArea(parent);
    page->setObjectName(objectName);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    QVBoxLayout* layout = column(spacing);
    // The layout is set before the holder goes into the scroll area, as QScrollArea requires;
    // added later, the content might not show.
    holder->setLayout(layout);
    page->setWidget(holder);
    into->addWidget(page, 1);
    return layout;
}

namespace {

// Shows now the widgets a rebuild put in `layout` (the layout would only
// show them at the next turn of the event loop), nested layouts included.
void showAddedWidgets(QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // A widget that was shown or hidden on purpose carries this attribute and is left alone,
        // so a row hidden by its builder stays hidden.
        if (QWidget* widget = item->widget(); widget && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) widget->show();
        if (QLayout* nested = item->layout()) showAddedWidgets(nested);
    }
}

}  // namespace

// Call it after the rebuild, with the scroll value read before it. The steps depend on each other:
// widgets must be shown to count in the layout, the layout must be current for the area to work
// out its range, and the range must be right before the value is set. With a range still ending at
// 120, a value of 400 would be cut to 120.
void keepScrolledAfterRebuild(QScrollArea* area, int value) {
    QWidget* content = area->widget();
    if (!content || !content->layout()) return;
    showAddedWidgets(content->layout());
    if (value <= 0) return;
    content->layout()->activate();
    QEvent request(QEvent::LayoutRequest);
    // Sent, not posted: the area updates its scroll range before this returns, and the event can
    // live on the stack.
    QCoreApplication::sendEvent(area, &request);
    area->verticalScrollBar()->setValue(value);
}

void clear(QLayout* layout) {
    if (!layout) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so the widget is hidden now; otherwise old rows
            // would show among the new ones. The wait also lets a removed button finish its own
            // click handler.
            widget->hide();
            widget->deleteLater();
        }
        // Deleting a layout does not delete its widgets, so a nested one is emptied first. It is
        // its own layout item, and the delete below frees it.
        if (QLayout* nested = item->layout()) clear(nested);
        delete item;
    }
}

QWidget* busyIndicator(int width, QWidget* parent) {
    auto* busy = new QProgressBar(parent);
    busy->setObjectName(QStringLiteral("busyIndicator"));
    // Minimum and maximum both 0 put a QProgressBar in its busy state, with no percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(width, 6);
    return busy;
}

QAbstractButton* flatButton(const QString& objectName, QWidget* parent) {
    auto* button = new ClickableRow(parent);
    button->setObjectName(objectName);
    return button;
}

}  // namespace CleanupWidgets

CleanupBox::CleanupBox(QWidget* parent) : QFrame(parent) {}

void CleanupBox::setColors(const QColor& fill, const QColor& border, int radius) {
    if (fill == m_fill && border == m_border && radius == m_radius) return;
    // The outline takes a pixel of the box on each side, as a frame's would.
    const int outline = border.alpha() > 0 ? 1 : 0;
    // Compares with the old border, so it must run before m_border is overwritten. Margins are
    // touched only when an outline appears or goes, or at the first colouring; a mere change of
    // hue causes no new layout.
    if (outline != (m_border.alpha() > 0 ? 1 : 0) || !m_colored) setContentsMargins(outline, outline, outline, outline);
    m_fill = fill;
    m_border = border;
    m_radius = radius;
    m_colored = true;
    ReadableText::setGround(this, fill);
    update();
}

void CleanupBox::paintEvent(QPaintEvent*) {
    if (m_fill.alpha() == 0 && m_border.alpha() == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_fill);
    if (m_border.alpha() > 0) {
        painter.setPen(QPen(m_border, 1));
        // A pen one pixel wide is centred on its path. Moved in by half a pixel, the outline of a
        // box 100 wide runs from 0.5 to 99.5 and covers whole pixels; on the bare edge half of it
        // would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
}

CleanupPill::CleanupPill(const QColor& fill, int radius, QWidget* parent) : QLabel(parent), m_fill(fill), m_radius(radius) {
    ReadableText::setGround(this, fill);
}

void CleanupPill::setFill(const QColor& fill) {
    if (fill == m_fill) return;
    m_fill = fill;
    ReadableText::setGround(this, fill);
    update();
}

void CleanupPill::paintEvent(QPaintEvent* event) {
    if (m_fill.alpha() > 0) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
    // The label draws its text last, on top of the fill.
    QLabel::paintEvent(event);
}

CleanupGlyphButton::CleanupGlyphButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // The Tab key reaches the button, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
}

QSize CleanupGlyphButton::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // Four extra pixels leave two on each side, since the glyph is drawn centred.
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
}

void CleanupGlyphButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Focused, it is ringed as every control is (FocusRing).
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

CleanupTickBox::CleanupTickBox(const QColor& color, double uncheckedOpacity, int side, QWidget* parent)
    : QAbstractButton(parent), m_color(color), m_uncheckedOpacity(uncheckedOpacity), m_side(side) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    PaneTick::mark(this);
}

void CleanupTickBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(square, m_side > 15 ? 4 : 3, m_side > 15 ? 4 : 3);
        QPen pen(Qt::white, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const QRectF r = square;
        // The corners are fractions of the square, so the tick grows with the box. At 16 by 16 the
        // square runs from 0.75 to 15.25, and the points fall near (4.4, 8), (7, 11.2) and (12.1,
        // 5.1).
        QPolygonF check{{r.left() + r.width() * 0.25, r.center().y()},
                        {r.left() + r.width() * 0.43, r.bottom() - r.height() * 0.28},
                        {r.right() - r.width() * 0.22, r.top() + r.height() * 0.3}};
        painter.drawPolyline(check);
    } else {
        painter.setPen(QPen(Palette::withAlpha(Palette::primary(), m_uncheckedOpacity),
                            m_side > 15 ? 2.0 : 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square, 3, 3);
    }
}

CleanupProgressBar::CleanupProgressBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Twice the corner radius of 3 used in painting, which makes the ends half circles.
    setFixedHeight(6);
}

void CleanupProgressBar::setValue(double fraction) {
    // Values outside the range are pulled in, so 1.2 shows as a full bar; a value that ends up
    // unchanged costs no repaint.
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    if (clamped == m_value) return;
    m_value = clamped;
    update();
}

void CleanupProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(rect());
    painter.setBrush(Palette::withAlpha(Palette::primary(), 0.1));
    painter.drawRoundedRect(track, 3, 3);
    if (m_value <= 0) return;
    QRectF fill = track;
    // Any progress above zero shows at least 6 pixels, enough for both round ends: 1% of a bar 200
    // wide would be only 2.
    fill.setWidth(std::max(6.0, track.width() * m_value));
    painter.setBrush(Palette::red());
    painter.drawRoundedRect(fill, 3, 3);
}

// The text stands in a child QLabel because that can wrap its lines, while this class handles
// clicks, focus and the fill.
CleanupWrapButton::CleanupWrapButton(QWidget* parent) : QAbstractButton(parent), m_label(new QLabel(this)) {
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    // Without this the label would take the mouse events meant for the button.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A layout asks heightForWidth only when the policy says so; without it, wrapped lines would
    // get no extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CleanupWrapButton::setLabel(const QString& text) {
    // The button keeps the text as given, while only the label below gets the invisible joiners.
    setText(text);
    AccessibleNames::nameAfter(this, text);
    // Only between the label's parts: a word or a Chinese count is never split.
    m_label->setText(CleanupWidgets::brokenAtBlanksOnly(CleanupWidgets::withLastTwoJoined(text)));
    updateGeometry();
}

void CleanupWrapButton::setLook(const QColor& textColor, const QColor& fill, int pixelSize, QFont::Weight weight,
                                int verticalPadding, int radius) {
    m_fill = fill;
    m_textColor = textColor;
    // The label stands on the fill darkened for it, as an enabled button
    // paints it: its colour stays the one asked for.
    ReadableText::setGround(this, Palette::fillUnder(fill, textColor));
    m_padding = verticalPadding;
    m_radius = radius;
    // The padding can change without any resize following, so the label is placed here as well as
    // in resizeEvent. The 10 on each side are the 20 that the size calculations add.
    m_label->setGeometry(rect().adjusted(10, m_padding, -10, -m_padding));
    QFont font = m_label->font();
    font.setPixelSize(Fonts::scaled(pixelSize));
    font.setWeight(weight);
    m_label->setFont(font);
    m_label->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                               .arg(Palette::css(textColor)), m_label));
    updateGeometry();
    update();
}

QSize CleanupWrapButton::sizeHint() const {
    const QSize label = m_label->sizeHint();
    // The label asks for at most 300: one that wants 450 gives a button 320 wide with its text
    // wrapped, one that wants 120 gives 140.
    return {std::min(label.width(), 300) + 20, heightForWidth(std::min(label.width(), 300) + 20)};
}

// One line of text high, and narrower than most labels need, so a tight row can shrink the button
// and let the text wrap.
QSize CleanupWrapButton::minimumSizeHint() const { return {60, m_label->fontMetrics().height() + 2 * m_padding}; }

// Reserves height for a text other than the one shown, so the button need not grow when that text
// takes its place. An empty string ends the reservation.
void CleanupWrapButton::setRoomFor(const QString& text) {
    if (text == m_roomFor) return;
    m_roomFor = text;
    updateGeometry();
}

int CleanupWrapButton::heightForWidth(int width) const {
    // Stays at 1 or more even when the button is narrower than its side margins.
    const int labelWidth = std::max(1, width - 20);
    int height = m_label->heightForWidth(labelWidth);
    if (!m_roomFor.isEmpty()) {
        const QRect room = QFontMetrics(m_label->font())
                               .boundingRect(QRect(0, 0, labelWidth, QWIDGETSIZE_MAX), Qt::AlignCenter | Qt::TextWordWrap, m_roomFor);
        // The taller of the two texts decides: a shown line of 18 and a reserved text of 36, with
        // a padding of 8, give 52.
        height = std::max(height, room.height());
    }
    return height + 2 * m_padding;
}

void CleanupWrapButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    m_label->setGeometry(rect().adjusted(10, m_padding, -10, -m_padding));
}

void CleanupWrapButton::paintEvent(QPaintEvent*) {
    // Without a fill there is nothing to paint here; the label is a child widget and draws itself
    // afterwards in either case.
    if (m_fill.alpha() == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The label must read on the fill: its hue kept, darkened only as far as
    // that needs (a disabled button asks no contrast).
    painter.setBrush(isEnabled() ? Palette::fillUnder(m_fill, m_textColor) : m_fill);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
