/*
 * Drives a button's highlight and opacity through two child values whose changes repaint it. The
 * active state is fixed at construction, so the caller tells playActivation the former state to
 * give the highlight its starting point.
 */
#include "views/shared/FadingButton.h"

#include "views/shared/ViewAnimation.h"

FadingButton::FadingButton(bool isActive, QWidget* parent)
    : QAbstractButton(parent),
      m_active(isActive),
      m_highlight(new AnimatedValue(isActive ? 1 : 0, this)),
      m_appearance(new AnimatedValue(1, this)) {
    connect(m_highlight, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_appearance, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void FadingButton::playActivation(bool wasActive, int ms) {
    if (wasActive == m_active) return;
    m_highlight->setImmediately(wasActive ? 1 : 0);
    m_highlight->easeTo(m_active ? 1 : 0, ms);
}

void FadingButton::playAppearance(int ms) {
    m_appearance->setImmediately(0);
    m_appearance->easeTo(1, ms);
}

void FadingButton::playDisappearance(int ms) {
    setObjectName(objectName() + QStringLiteral("Leaving"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    // With no time to fade, or nothing on screen to fade, the button goes at once.
    if (ms <= 0 || !isVisible()) {
        hide();
        deleteLater();
        return;
    }
    raise();
    // The value object is the button's own child, so this ends with the button.
    connect(m_appearance, &AnimatedValue::valueChanged, this, [this] {
        // This runs inside a signal of the button's own child, so a direct delete would destroy
        // the sender while it is still emitting.
        if (m_appearance->value() <= 0) deleteLater();
    });
    m_appearance->easeTo(0, ms);
}
