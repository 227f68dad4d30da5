#include "views/shared/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QWidget>

#include <cmath>

namespace AccessibleNames {

namespace {

// Symbols, private-use glyphs, their variation selectors and the spaces
// between them and the words.
bool isGlyphOrSpace(QChar c) {
    switch (c.category()) {
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Other_Format:
        return true;
    default:
        break;
    }
    // Marks drawn as symbols beside words: a chevron, a middle dot, a bullet.
    switch (c.unicode()) {
    case 0x00B7:  // ·
    case 0x2022:  // •
    case 0x2039:  // ‹
    case 0x203A:  // ›
    case 0x00BB:  // »
    case 0x00AB:  // «
        return true;
    default:
        return c.isSpace();
    }
}

// The words of a text shown as rich text or plain, without the marks that
// let a path wrap.
QString plainWords(const QString& text) {
    QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    plain.remove(QChar(0x200B));
    return plain;
}

// A label is read by its words: a symbol drawn before or after them is not
// spoken, and a label that is a symbol alone is no text for a reader at all.
class WordsOfLabel : public QAccessibleWidget {
public:
    explicit WordsOfLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (const QString own = widget()->accessibleName(); !own.isEmpty()) return own;
        const auto* label = static_cast<const QLabel*>(widget());
        QString words = plainWords(label->text());
        // Only a label that names a control marks a letter with "&"; in any
        // other it is the text's own ("R&D").
        if (!label->buddy()) words.replace(QLatin1Char('&'), QStringLiteral("&&"));
        return withoutGlyphs(words);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (text(QAccessible::Name).isEmpty()) s.invisible = true;
        return s;
    }
};

// A tooltip written as rich text (escaped, or kept on one line) is read to a
// reader as the control's description: the reader hears its words, not its
// markup. The plain words are set as the description whenever the tooltip
// changes, unless the control was given a description of its own.
class PlainDescriptions : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTipChange || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString given = widget->property(kDerivedProperty).toString();
        if (!widget->accessibleDescription().isEmpty() && widget->accessibleDescription() != given) return false;
        const QString plain = plainWords(widget->toolTip());
        widget->setProperty(kDerivedProperty, plain);
        if (widget->accessibleDescription() != plain) widget->setAccessibleDescription(plain);
        return false;
    }

private:
    static constexpr const char* kDerivedProperty = "descriptionFromToolTip";
};

constexpr const char* kRoleProperty = "accessibleRole";
constexpr const char* kUnitsPerStepProperty = "accessibleUnitsPerStep";
constexpr const char* kValueTextProperty = "accessibleValueText";
constexpr const char* kCheckedProperty = "accessibleChecked";
constexpr const char* kUnavailableProperty = "accessibleUnavailable";

QHash<QString, QAccessible::Role>& roles() {
    static QHash<QString, QAccessible::Role> byClass;
    return byClass;
}

// A widget drawn from labels it holds: its name is theirs, in order, when
// it was given none.
class LabelledWidget : public QAccessibleWidget {
public:
    LabelledWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        QString own = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !own.isEmpty()) return own;
        QStringList words;
        for (const QLabel* label : widget()->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(widget())) continue;
            // A dot between two figures ("3 folders · 19 files") is read as
            // the pause it stands for.
            const QString shown = withoutGlyphs(label->text()).replace(QStringLiteral(" \u00B7 "), QStringLiteral(", "));
            if (!shown.isEmpty() && Qt::mightBeRichText(shown) == false) words << shown;
        }
        return words.join(QStringLiteral(", "));
    }

    // A row that is a button is pressed (and ticked) as one; a row ticked
    // by keys says whether it is.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget()); button && button->isCheckable()) {
            s.checkable = true;
            s.checked = button->isChecked();
        }
        if (const QVariant ticked = widget()->property(kCheckedProperty); ticked.isValid()) {
            s.checkable = true;
            s.checked = ticked.toBool();
        }
        if (widget()->property(kUnavailableProperty).toBool()) s.disabled = true;
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (qobject_cast<const QAbstractButton*>(widget()) && widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        auto* button = qobject_cast<QAbstractButton*>(widget());
        if (button && action == pressAction() && button->isEnabled()) {
            button->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

// A slider whose stops stand for a quantity (a limit in MB/s): a reader is
// told the quantity, in numbers and in words, and sets it in its units.
class SliderInUnits : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderInUnits(QAbstractSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return widget()->property(kValueTextProperty).toString();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return slider()->value() * perStep(); }
    void setCurrentValue(const QVariant& value) override {
        slider()->setValue(int(std::lround(value.toDouble() / perStep())));
    }
    QVariant maximumValue() const override { return slider()->maximum() * perStep(); }
    QVariant minimumValue() const override { return slider()->minimum() * perStep(); }
    QVariant minimumStepSize() const override { return slider()->singleStep() * perStep(); }

private:
    QAbstractSlider* slider() const { return static_cast<QAbstractSlider*>(widget()); }
    double perStep() const { return widget()->property(kUnitsPerStepProperty).toDouble(); }
};

QAccessibleInterface* roleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (const QVariant role = object->property(kRoleProperty); role.isValid())
        return new LabelledWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
    if (className == QLatin1String("QLabel")) return new WordsOfLabel(static_cast<QLabel*>(object));
    if (auto* slider = qobject_cast<QAbstractSlider*>(object); slider && object->property(kUnitsPerStepProperty).isValid())
        return new SliderInUnits(slider);
    const auto it = roles().constFind(className);
    if (it == roles().cend() || !object || !object->isWidgetType()) return nullptr;
    return new LabelledWidget(static_cast<QWidget*>(object), *it);
}

}  // namespace

QString withoutGlyphs(const QString& text) {
    QString words = text;
    words.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    words.remove(QLatin1Char('&'));
    words.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    qsizetype start = 0;
    qsizetype end = words.size();
    while (start < end && isGlyphOrSpace(words.at(start))) ++start;
    while (end > start && isGlyphOrSpace(words.at(end - 1))) --end;
    return words.mid(start, end - start);
}

void nameAfter(QWidget* widget, const QString& shownText) {
    const QString name = withoutGlyphs(shownText);
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

void setText(QAbstractButton* button, const QString& text) {
    button->setText(text);
    nameAfter(button, text);
}

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    static QPointer<PlainDescriptions> descriptions;
    if (!descriptions && qApp) {
        descriptions = new PlainDescriptions(qApp);
        qApp->installEventFilter(descriptions);
    }
}

void setRole(QWidget* widget, QAccessible::Role role) {
    install();
    widget->setProperty(kRoleProperty, int(role));
}

void setUnavailable(QWidget* widget) { widget->setProperty(kUnavailableProperty, true); }

void setChecked(QWidget* widget, bool checked) {
    const QVariant before = widget->property(kCheckedProperty);
    if (before.isValid() && before.toBool() == checked) return;
    widget->setProperty(kCheckedProperty, checked);
    if (!before.isValid() || !QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void readInUnits(QAbstractSlider* slider, double unitsPerStep) {
    install();
    slider->setProperty(kUnitsPerStepProperty, unitsPerStep);
}

void setValueText(QAbstractSlider* slider, const QString& valueText) {
    if (slider->property(kValueTextProperty).toString() == valueText) return;
    slider->setProperty(kValueTextProperty, valueText);
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(slider, slider->value() * slider->property(kUnitsPerStepProperty).toDouble());
    QAccessible::updateAccessibility(&event);
}

void giveRole(const char* className, QAccessible::Role role) {
    install();
    roles().insert(QString::fromLatin1(className), role);
}

}  // namespace AccessibleNames
