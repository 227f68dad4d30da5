/*
 * Builds a tool bar from a list of identifiers, getting a widget for each from a delegate
 * callback, and implements a coloured button and a small progress view. The delegate and the
 * identifier list must be set before populate(), which does nothing without a delegate. Placed
 * items are remembered by identifier, so populate() can run again without doubling them.
 */
#include "extras/ControlStrip.h"

#include "platform/TextUtil.h"

#include <QProgressBar>

#include <cmath>

StripButton::StripButton(const QString& title, QWidget* parent) : QPushButton(parent) { setTitle(title); }

void StripButton::setTitle(const QString& title) {
    m_title = title;
    setText(TextUtil::menuText(title));
}

void StripButton::setBezelColor(const QColor& color) {
    m_bezel = color;
    QPalette face = palette();
    if (color.isValid()) {
        face.setColor(QPalette::Button, color);
        face.setColor(QPalette::ButtonText, Qt::white);
    } else {
        // The standard colours come from a fresh palette, because the button's own still holds
        // whatever colour was set before.
        const QPalette standard = QPalette();
        face.setColor(QPalette::Button, standard.color(QPalette::Button));
        face.setColor(QPalette::ButtonText, standard.color(QPalette::ButtonText));
    }
    // A disabled label keeps its face: it is a label, not a switched-off button.
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText})
        face.setColor(QPalette::Disabled, role, face.color(QPalette::Active, role));
    setPalette(face);
}

ControlStrip::ControlStrip(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("controlStrip"));
    setMovable(false);
    setFloatable(false);
}

void ControlStrip::populate() {
    if (!m_delegate) return;
    for (const QString& identifier : m_defaultItemIdentifiers) {
        if (m_items.contains(identifier)) continue;
        if (identifier == QLatin1String(kOtherItemsProxy)) {
            auto* gap = new QWidget(this);
            gap->setObjectName(identifier);
            // The expanding gap takes up the spare width and pushes later items to the far end.
            gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            addWidget(gap);
            m_items.insert(identifier, ControlStripItem{identifier, gap, {}});
            continue;
        }
        std::unique_ptr<ControlStripItem> item = m_delegate(identifier);
        // A refused identifier is not recorded, so the next populate() asks the delegate for it
        // again.
        if (!item || !item->view) continue;
        item->view->setObjectName(identifier);
        if (!item->customizationLabel.isEmpty()) item->view->setAccessibleName(item->customizationLabel);
        addWidget(item->view);
        m_items.insert(identifier, *item);
    }
}

// The pointer leads into the hash, so it must not be kept across a populate() that may insert.
const ControlStripItem* ControlStrip::itemForIdentifier(const QString& identifier) const {
    const auto it = m_items.constFind(identifier);
    return it == m_items.cend() ? nullptr : &*it;
}

StripProgressView::StripProgressView(QWidget* parent) : QWidget(parent), m_indicator(new QProgressBar(this)) {
    setFixedSize(150, 30);
    m_indicator->setObjectName(QStringLiteral("stripProgressIndicator"));
    m_indicator->setGeometry(0, 5, 150, 20);
    m_indicator->setRange(0, 100);
    m_indicator->setTextVisible(false);
    m_indicator->setValue(0);
}

void StripProgressView::setValue(double value) {
    // NaN would pass through clamp unchanged, and infinity counts as 0 here, not 100; 130 becomes
    // 100.
    m_value = std::isfinite(value) ? std::clamp(value, 0.0, 100.0) : 0.0;
    // The bar takes whole numbers: 49.5 shows as 50 while value() still returns 49.5.
    m_indicator->setValue(int(std::lround(m_value)));
}
