/*
 * Keeps a row of exclusive buttons in step with one optional value. Clicks and the key filter both
 * go through mark() and then emit chosen(), while setValue() goes through mark() alone, so showing
 * a stored value does not report itself as a user's choice. m_values and m_segments run parallel:
 * an index found in one is used in the other, and both are filled by the constructor alone.
 */
#include "views/settings/SegmentedPicker.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

using namespace Palette;

SegmentedPicker::SegmentedPicker(const QList<int>& values, QWidget* parent) : QWidget(parent), m_values(values) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < values.size(); ++i) {
        const int v = values.at(i);
        auto* b = new QPushButton(this);
        // One choice of several: a reader meets radio buttons, Tab stops on
        // the chosen one alone and the arrows choose another (mark()). The
        // role comes before the text: a listening reader asks at once.
        AccessibleNames::setRole(b, QAccessible::RadioButton);
        b->setText(QString::number(v));
        b->setObjectName(QStringLiteral("segment_%1").arg(v));
        b->setCheckable(true);
        b->installEventFilter(this);
        b->setMinimumWidth(26);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Outer corners are rounded at the two ends only; a row of one value gets both.
        const QString left = i == 0 ? QStringLiteral("5px") : QStringLiteral("0");
        const QString right = i == values.size() - 1 ? QStringLiteral("5px") : QStringLiteral("0");
        // The chosen segment is blue under white text: a blue dark enough for it.
        b->setStyleSheet(Fonts::scaledSheet(QStringLiteral(
            "QPushButton { font-size: 11px; padding: 2px 6px; color: palette(window-text);"
            " background: %1; border: 1px solid %2; border-top-left-radius: %3; border-bottom-left-radius: %3;"
            " border-top-right-radius: %4; border-bottom-right-radius: %4; }"
            "QPushButton:checked { background: %5; color: white; border-color: %5; }")
                             .arg(css(withAlpha(primary(), 0.04)), css(withAlpha(primary(), 0.15)), left, right,
                                  css(fillUnder(blue())))));
        // A click toggles a checkable button, so clicking the chosen segment would uncheck it;
        // mark() checks it again. chosen() follows, also for a repeated click, when value() is
        // already up to date.
        connect(b, &QPushButton::clicked, this, [this, v] {
            mark(v);
            emit chosen(v);
        });
        m_segments << b;
        row->addWidget(b);
    }
    mark(std::nullopt);
}

bool SegmentedPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    // A watched object that is not a button casts to null, which is not in the list and gives -1.
    const qsizetype at = m_segments.indexOf(qobject_cast<QPushButton*>(watched));
    if (at < 0) return QWidget::eventFilter(watched, event);
    qsizetype target = at;
    // With 1, 2, 4, 8 and the focus on 4, Right moves index 2 to 3 and chooses 8; another Right
    // gives index 4, past the end, and changes nothing.
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: target = at - 1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: target = at + 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = m_segments.size() - 1; break;
    default: return QWidget::eventFilter(watched, event);
    }
    // At either end the choice stays; the key is still the group's.
    if (target < 0 || target >= m_segments.size() || target == at) return true;
    const int v = m_values.at(target);
    mark(v);
    m_segments.at(target)->setFocus(Qt::TabFocusReason);
    emit chosen(v);
    return true;
}

void SegmentedPicker::nameForReaders(const QString& title) {
    AccessibleNames::giveRole("SegmentedPicker", QAccessible::Grouping);
    // Set before the loop, which reads accessibleName() back for each segment.
    setAccessibleName(AccessibleNames::withoutGlyphs(title));
    for (int i = 0; i < m_values.size(); ++i)
        m_segments.at(i)->setAccessibleName(L10n::a11yNamedValue(accessibleName(), QString::number(m_values.at(i))));
}

void SegmentedPicker::setValue(qint64 value) {
    // The narrowed value must equal the original: 4294967300 narrows to 4 and would otherwise mark
    // that segment.
    mark(m_values.contains(int(value)) && value == qint64(int(value)) ? std::optional<int>(int(value)) : std::nullopt);
}

std::optional<int> SegmentedPicker::value() const { return m_value; }

QPushButton* SegmentedPicker::segment(int value) const {
    const qsizetype i = m_values.indexOf(value);
    return i < 0 ? nullptr : m_segments.at(i);
}

// Sets the value, the check marks and the Tab stop together, so they cannot drift apart; it emits
// no chosen().
void SegmentedPicker::mark(std::optional<int> value) {
    m_value = value;
    const qsizetype chosenAt = value ? m_values.indexOf(*value) : -1;
    for (int i = 0; i < m_values.size(); ++i) {
        QPushButton* segment = m_segments.at(i);
        segment->setChecked(i == chosenAt);
        // The group's one Tab stop: the chosen segment, the first while none is.
        const bool stop = i == (chosenAt < 0 ? 0 : chosenAt);
        segment->setFocusPolicy(stop ? Qt::TabFocus : Qt::NoFocus);
    }
}
