#include "views/cleanup/ChangeNoticeBanner.h"

#include "l10n/L10n.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"
#include "views/shared/Palette.h"
#include "views/shared/VerticalScrollArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
using namespace CleanupWidgets;

namespace {

// Lines that always stand in view, however short the column: the rest of
// the banner gives way to the step below it.
constexpr int kFloorLines = 2;

// Asks for the height it was given as its most, so the column shows the
// lines up to that bound when it has the room.
class BoundedLines : public VerticalScrollArea {
public:
    using VerticalScrollArea::VerticalScrollArea;
    QSize sizeHint() const override {
        QSize size = VerticalScrollArea::sizeHint();
        size.setHeight(maximumHeight());
        return size;
    }
};

}  // namespace

ChangeNoticeBanner::ChangeNoticeBanner(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("cleanupChangeNotice"));
    setBoxColors(this, withAlpha(orange(), 0.08), withAlpha(orange(), 0.25), 6);
    QHBoxLayout* layout = row(4, 8, 6, 8, 6);
    setLayout(layout);
    layout->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), 11, orange()), 0, Qt::AlignTop);

    QVBoxLayout* body = column(2);
    m_scroll = new BoundedLines(this);
    m_scroll->setObjectName(QStringLiteral("cleanupChangeScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_text = label(QString(), 11, QFont::Medium, primary());
    m_text->setObjectName(QStringLiteral("cleanupChangeText"));
    m_text->setTextFormat(Qt::PlainText);  // card and folder names come from the cards
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(m_text);
    m_text->setAutoFillBackground(false);  // the banner's own tint shows through
    body->addWidget(m_scroll);

    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("cleanupChangeShowAllButton"));
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setStyleSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 11px; font-weight: 500;"
                                                              " padding: 0px; text-align: left; }")
                                                   .arg(css(blue()))));
    connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    body->addWidget(m_toggle, 0, Qt::AlignLeft);
    layout->addLayout(body, 1);
    hide();
}

void ChangeNoticeBanner::setLines(const QStringList& lines) {
    if (lines != m_lines) {
        // Another notice is read from its start, closed.
        if (lines.isEmpty() || m_lines.isEmpty() || lines.first() != m_lines.first()) m_expanded = false;
        m_lines = lines;
        setWrappedText(m_text, lines.join(QLatin1Char('\n')));
        m_scroll->verticalScrollBar()->setValue(0);
    }
    setVisible(!lines.isEmpty());
    setExpanded(m_expanded);
}

void ChangeNoticeBanner::setExpanded(bool expanded) {
    m_expanded = expanded;
    const bool many = m_lines.size() > kShownLines;
    const QString showAll = glyph(QStringLiteral("chevron.right")) + QLatin1Char(' ') + L10n::cleanupShowAllN(int(m_lines.size()));
    const QString hide = glyph(QStringLiteral("chevron.down")) + QLatin1Char(' ') + L10n::cleanupHideList();
    AccessibleNames::setText(m_toggle, m_expanded ? hide : showAll);
    m_toggle->setVisible(many);
    fitHeight();
}

void ChangeNoticeBanner::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitHeight();
}

// The lines' height at the width they have, bounded: the first few lines
// closed, a taller list opened. Worked out from the banner's own width, as a
// label just shown still has the width it last had.
void ChangeNoticeBanner::fitHeight() {
    if (m_lines.isEmpty()) return;
    const QMargins margins = layout()->contentsMargins();
    const int bar = m_scroll->verticalScrollBar()->sizeHint().width();
    const int width = std::max(40, this->width() - margins.left() - margins.right() - 11 - 4 - bar);
    const int needed = m_text->heightForWidth(width);
    QLabel probe;
    probe.setFont(m_text->font());
    probe.setWordWrap(true);
    const auto heightOf = [&](qsizetype lines) {
        setWrappedText(&probe, m_lines.mid(0, lines).join(QLatin1Char('\n')));
        return probe.heightForWidth(width);
    };
    const int closedCap = heightOf(kShownLines);
    const int cap = m_expanded ? std::max(closedCap, kOpenMaxHeight) : closedCap;
    const int shown = std::min(needed, cap);
    const int floor = std::min(shown, heightOf(kFloorLines));
    if (m_scroll->maximumHeight() == shown && m_scroll->minimumHeight() == floor) return;
    m_scroll->setMinimumHeight(floor);
    m_scroll->setMaximumHeight(shown);
    m_scroll->setVerticalScrollBarPolicy(needed > shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_scroll->updateGeometry();
}
