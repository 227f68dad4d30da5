#pragma once

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

// One walk over a shown window that lists what a user would see cut: a
// scroll area that scrolls sideways, a widget that sticks out past the right
// edge of its parent, and a text wider than the room its label, button or
// menu gives it. A text cut on purpose passes: an ellipsis with the whole
// text in the tooltip, or a label or menu made to fit its text (FittedLabel,
// ElidingComboBox).
// A wrapped label passes when none of its words is wider than the label,
// its height holds every line and its last line is more than one character.
namespace LayoutWalk {

// Where a widget sits, by object names (class names where it has none).
inline QString where(const QWidget* widget) {
    QStringList path;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(w->objectName());
        else if (w == widget)
            path.prepend(QString::fromLatin1(w->metaObject()->className()));
    }
    return path.join(QLatin1Char('/'));
}

inline QString withoutMnemonics(QString text) {
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

inline int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Ideographs and kana break anywhere; only runs of other characters must fit
// a wrapped line whole.
inline int widestUnbreakableRun(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    QString run;
    const auto flush = [&] {
        widest = std::max(widest, metrics.horizontalAdvance(run));
        run.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() >= 0x2E80) {
            flush();
            if (!c.isSpace()) widest = std::max(widest, metrics.horizontalAdvance(c));
        } else {
            run += c;
        }
    }
    flush();
    return widest;
}

// The lines a wrapped text takes in `width`.
inline QStringList wrappedLines(const QString& text, const QFont& font, int width) {
    QString flowing = text;
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        lines << flowing.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

inline bool elidedOnPurpose(const QString& shown, const QWidget* widget) {
    return shown.contains(QChar(0x2026)) && !widget->toolTip().isEmpty();
}

inline QString shownText(const QLabel* label) {
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich) return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Folded away (an ancestor without height): nothing of it is on screen.
inline bool folded(const QWidget* widget, const QWidget* root) {
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget())
        if (w->height() <= 0 || w->maximumHeight() <= 0) return true;
    return false;
}

inline void checkLabel(const QLabel* label, QStringList& faults) {
    const QString text = shownText(label);
    if (text.trimmed().isEmpty()) return;
    const QFontMetrics metrics(label->font());
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    const QString quoted = QStringLiteral("%1 \"%2\"").arg(where(label), text);
    if (label->wordWrap()) {
        const int word = widestUnbreakableRun(metrics, text);
        if (word > room) faults << QStringLiteral("%1: a word needs %2 px, has %3").arg(quoted).arg(word).arg(room);
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + 1)
            faults << QStringLiteral("%1: its lines need %2 px high, has %3").arg(quoted).arg(needed).arg(label->height());
        // One character left alone on the last line reads as a cut word.
        const QStringList lines = wrappedLines(text, label->font(), room);
        if (lines.size() > 1 && lines.last().trimmed().size() == 1)
            faults << QStringLiteral("%1: \"%2\" alone on its last line").arg(quoted, lines.last().trimmed());
        return;
    }
    const int lineCount = int(text.count(QLatin1Char('\n'))) + 1;
    const int high = label->contentsRect().height() - 2 * label->margin();
    if (high + 1 < metrics.height() * lineCount)
        faults << QStringLiteral("%1: needs %2 px high, has %3").arg(quoted).arg(metrics.height() * lineCount).arg(high);
    if (elidedOnPurpose(text, label)) return;
    const int needed = widestLine(metrics, text);
    if (needed > room) faults << QStringLiteral("%1: needs %2 px, has %3").arg(quoted).arg(needed).arg(room);
}

inline void checkButton(const QAbstractButton* button, QStringList& faults) {
    const QString text = withoutMnemonics(button->text());
    if (text.trimmed().isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents;
    if (auto* push = qobject_cast<const QPushButton*>(button)) {
        contents = QStyle::SE_PushButtonContents;
        if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
        if (push->menu()) option.features |= QStyleOptionButton::HasMenu;
    } else if (qobject_cast<const QCheckBox*>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else {
        return;  // drawn by the widget itself: its child labels are checked
    }
    int room = button->style()->subElementRect(contents, &option, button).width();
    if (!option.icon.isNull()) room -= option.iconSize.width() + 4;
    const int needed = widestLine(QFontMetrics(button->font()), text);
    if (needed > room && !elidedOnPurpose(text, button))
        faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(where(button), text).arg(needed).arg(room);
}

inline void checkComboBox(const QComboBox* combo, QStringList& faults) {
    const QString text = combo->currentText();
    if (text.isEmpty()) return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = text;
    int room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    if (!combo->itemIcon(combo->currentIndex()).isNull()) room -= combo->iconSize().width() + 4;
    const int needed = QFontMetrics(combo->font()).horizontalAdvance(text);
    if (needed > room) faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(where(combo), text).arg(needed).arg(room);
}

inline void checkWidget(const QWidget* widget, const QWidget* root, QStringList& faults) {
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(widget); area && area->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("%1: scrolls sideways").arg(where(widget));
    if (widget != root && !widget->isWindow()) {
        const int overhang = widget->geometry().right() - widget->parentWidget()->rect().right();
        if (overhang > 0) faults << QStringLiteral("%1: sticks out %2 px on the right").arg(where(widget)).arg(overhang);
    }
    if (widget->inherits("FittedLabel") || widget->inherits("ElidingComboBox")) return;
    if (auto* label = qobject_cast<const QLabel*>(widget))
        checkLabel(label, faults);
    else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        checkButton(button, faults);
    else if (auto* combo = qobject_cast<const QComboBox*>(widget))
        checkComboBox(combo, faults);
}

// Every fault of the visible widgets of `root` (root included).
inline QStringList faults(const QWidget* root) {
    QStringList found;
    QList<const QWidget*> pending{root};
    while (!pending.isEmpty()) {
        const QWidget* widget = pending.takeFirst();
        if (!widget->isVisible() || (widget != root && widget->isWindow()) || folded(widget, root)) continue;
        checkWidget(widget, root, found);
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child)) pending.append(w);
    }
    return found;
}

}  // namespace LayoutWalk
