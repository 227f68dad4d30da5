/*
 * Answers a screen reader's questions about a progress strip. Once install() has registered
 * stripInterface(), Qt calls that function with a class name and an object; it builds an interface
 * for a matching widget and returns null for anything else, so that other factories get their
 * turn. The value is read from the strip at each question, so nothing is cached here.
 */
#include "app/ProgressStripAccessible.h"

#include "app/BottomBar.h"
#include "l10n/L10n.h"

#include <cmath>

namespace {

QAccessibleInterface* stripInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("ProgressStrip") || !object || !object->isWidgetType()) return nullptr;
    return new ProgressStripAccessible(static_cast<ProgressStrip*>(object));
}

}  // namespace

ProgressStripAccessible::ProgressStripAccessible(ProgressStrip* strip)
    : QAccessibleWidget(strip, QAccessible::ProgressBar) {}

void ProgressStripAccessible::install() {
    // The initialiser of a local static runs on the first call only, so calling install() again
    // does not register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(stripInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

ProgressStrip* ProgressStripAccessible::strip() const { return static_cast<ProgressStrip*>(widget()); }

void* ProgressStripAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ProgressStripAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name: {
        const QString own = widget()->accessibleName();
        return own.isEmpty() ? L10n::progressBarAccessibleName() : own;
    }
    case QAccessible::Value:
        return QString::number(currentValue().toInt()) + QLatin1Char('%');
    default:
        return QAccessibleWidget::text(t);
    }
}

QVariant ProgressStripAccessible::currentValue() const {
    // A progress of 0.456 reads 46, and 1.2 is first held to 1.0 and reads 100.
    return static_cast<int>(std::lround(std::clamp(strip()->progress(), 0.0, 1.0) * 100));
}

// The copy sets the value; a reader only reads it.
void ProgressStripAccessible::setCurrentValue(const QVariant&) {}

QVariant ProgressStripAccessible::maximumValue() const { return 100; }
QVariant ProgressStripAccessible::minimumValue() const { return 0; }
QVariant ProgressStripAccessible::minimumStepSize() const { return 1; }
