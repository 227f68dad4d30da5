#include "views/shared/AccessibleNames.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QHash>
#include <QLabel>
#include <QWidget>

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
        return c.isSpace();
    }
}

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
            const QString shown = withoutGlyphs(label->text());
            if (!shown.isEmpty() && Qt::mightBeRichText(shown) == false) words << shown;
        }
        return words.join(QStringLiteral(", "));
    }

    // A row that is a button is pressed (and ticked) as one.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget()); button && button->isCheckable()) {
            s.checkable = true;
            s.checked = button->isChecked();
        }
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

QAccessibleInterface* roleFactory(const QString& className, QObject* object) {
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

void giveRole(const char* className, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    roles().insert(QString::fromLatin1(className), role);
}

}  // namespace AccessibleNames
