/*
 * Supplies the common pieces of an information sheet: a header bar, a scrolling column and a
 * painted card. The two functions create widgets under the caller's parent and hand back the
 * pointers a sheet needs to go on: the bar and button to place and connect, and the layout to
 * fill. Neither function places its result in the parent's layout or connects a signal, so both
 * are left to the caller.
 */
#include "views/info/InfoSheetParts.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "views/history/HistoryStyle.h"
#include "views/shared/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace InfoSheetParts {

// The parent must not be null, because its palette gives the title its colour.
Header header(const QString& title, const QString& doneText, QWidget* parent) {
    Header h;
    h.bar = new QWidget(parent);
    h.bar->setObjectName(QStringLiteral("sheetHeader"));
    auto* row = new QHBoxLayout(h.bar);
    row->setContentsMargins(20, 20, 20, 12);
    auto* label = HistoryStyle::plainLabel(title, 16, QFont::Bold, parent->palette().color(QPalette::WindowText), h.bar);
    label->setObjectName(QStringLiteral("sheetTitle"));
    row->addWidget(label);
    row->addStretch(1);
    h.done = new QPushButton(doneText, h.bar);
    h.done->setObjectName(QStringLiteral("sheetDoneButton"));
    // Makes Done the button that Enter presses in a dialog while no other push button has the
    // focus.
    h.done->setDefault(true);
    h.done->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: %1; font-size: 13px; font-weight: 500; padding: 3px 12px; }").arg(Palette::css(Palette::blue()))), h.done));
    row->addWidget(h.done);
    return h;
}

QScrollArea* scrollArea(QWidget* parent, QVBoxLayout** column) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the content follow the width of the viewport, so word-wrapped labels inside wrap to
    // the sheet and grow downwards.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("sheetContent"));
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(20, 20, 20, 20);
    // Comes after the layout is set on the content: QScrollArea does not show a widget whose
    // layout is added after this call. The scroll area now owns the content.
    scroll->setWidget(content);
    return scroll;
}

}  // namespace InfoSheetParts

InfoSheetCard::InfoSheetCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("infoCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The text colour is read at each paint, so the card follows a change of palette.
void InfoSheetCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    painter.setBrush(Palette::withAlpha(text, 0.02));
    painter.setPen(QPen(Palette::withAlpha(text, 0.06), 1));
    // A stroke 1 px wide lies half on each side of its path. With the half-pixel inset, a card 100
    // px wide has its edges at 0.5 and 99.5, so the line fills the outermost pixels and isn't cut
    // off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
