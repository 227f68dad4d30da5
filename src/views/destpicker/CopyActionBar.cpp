#include "views/destpicker/CopyActionBar.h"
#include "views/shared/ReadableText.h"

#include "views/shared/AccessibleNames.h"

#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/shared/WindowKeys.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/shared/ElidedLabel.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;
namespace Logic = DestinationPickerLogic;

namespace {

// Room around the button and the placeholder, inside the bar.
constexpr int kOuterH = 10;
constexpr int kOuterV = 8;
constexpr qreal kCornerRadius = 10;
constexpr double kPlaceholderFill = 0.03;

// The little rounded key badge: text on a faint fill.
// Its text takes the palette's rule (label()), worked out on the badge's own
// fill once it stands in the window.
QLabel* badge(QWidget* parent, QFont::Weight weight, const QColor& text, const QColor& fill, const QString& name) {
    QLabel* l = label(parent, 10, weight, text, name);
    ReadableText::setGround(l, fill);
    l->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px; padding: 2px 5px;").arg(css(fill)));
    return l;
}

}  // namespace

// ---- Start button ----

CopyStartButton::CopyStartButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("copyStartButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kOuterH, kOuterV + 12, kOuterH, kOuterV + 12);
    row->setSpacing(10);
    auto* play = label(this, 15, QFont::Bold, Qt::white);
    play->setText(SymbolGlyphs::glyph(QStringLiteral("play.fill")));
    m_title = label(this, 15, QFont::Bold, Qt::white, QStringLiteral("copyStartTitle"));
    // The key badge is a darker inset of the capsule: a paler one would take
    // the contrast its white key needs.
    m_badge = badge(this, QFont::DemiBold, Qt::white, withAlpha(Qt::black, 0.18), QStringLiteral("copyStartBadge"));
    row->addStretch(1);
    for (QLabel* l : {play, m_title, m_badge}) {
        // The labels are drawing only: the button under them takes the click.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(l);
    }
    row->addStretch(1);
}

void CopyStartButton::setContent(const QString& title, const QColor& accent, const QString& shortcutLabel) {
    setText(title);
    m_title->setText(title);
    m_badge->setText(shortcutLabel);
    m_badge->setVisible(!shortcutLabel.isEmpty());
    m_accent = accent;
    // The white labels keep their colour: the capsule's accent darkens until
    // they read on it, at both ends of its gradient.
    m_fillTop = fillUnder(accent.lighter(112));
    m_fillBottom = fillUnder(accent);
    ReadableText::setGround(this, m_fillTop);
    update();
}

QSize CopyStartButton::sizeHint() const { return layout()->sizeHint(); }

void CopyStartButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(kOuterH, kOuterV, -kOuterH, -kOuterV);
    // A soft shadow of the accent colour, two points below the capsule.
    for (int i = 3; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(capsule.translated(0, 2).adjusted(-i, -i + 1, i, i), kCornerRadius + i,
                              kCornerRadius + i);
        p.fillPath(shadow, withAlpha(m_accent, 0.3 / (i + 1)));
    }
    QLinearGradient gradient(capsule.topLeft(), capsule.bottomLeft());
    gradient.setColorAt(0, m_fillTop);
    gradient.setColorAt(1, m_fillBottom);
    QPainterPath path;
    path.addRoundedRect(capsule, kCornerRadius, kCornerRadius);
    p.fillPath(path, gradient);
    if (hasFocus()) p.strokePath(path, QPen(withAlpha(Qt::white, 0.5), 1));
}

// ---- Placeholder ----

CopyPlaceholder::CopyPlaceholder(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("copyPlaceholder"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // It stands where the start button was and keeps the focus the button
    // had as a copy begins: a reader hears an unavailable "Start Copy" and,
    // as its description, what is missing. Tab reaches it for the same words.
    setFocusPolicy(Qt::TabFocus);
    AccessibleNames::setRole(this, QAccessible::Button);
    AccessibleNames::setUnavailable(this);
    setAccessibleName(L10n::copyStart());
    // Its texts stand on the faint fill the dashed outline holds.
    ReadableText::setGround(this, withAlpha(primary(), kPlaceholderFill));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kOuterH + 18, kOuterV + 11, kOuterH + 18, kOuterV + 11);
    row->setSpacing(6);
    const QColor dim = withAlpha(secondary(), 0.4);
    auto* play = label(this, 12, QFont::Normal, dim);
    play->setText(SymbolGlyphs::glyph(QStringLiteral("play.fill")));
    auto* title = label(this, 14, QFont::Medium, dim, QStringLiteral("copyPlaceholderTitle"));
    // Whatever the number of cards: the batch title belongs to a copy that can start.
    title->setText(L10n::copyStart());
    // A narrow pane cuts the hint with "…" (whole text in its tooltip).
    m_hint = CardPickerBlocks::elidedLabel(this, 11, QFont::Normal, secondary(), QStringLiteral("copyPlaceholderHint"));
    m_badge = badge(this, QFont::Medium, withAlpha(secondary(), 0.4), withAlpha(primary(), 0.06),
                    QStringLiteral("copyPlaceholderBadge"));
    row->addWidget(play);
    row->addWidget(title);
    row->addWidget(m_hint, 1);
    row->addWidget(m_badge);
}

void CopyPlaceholder::setContent(const QString& hint, const QString& shortcutLabel) {
    m_hint->setFullText(hint);
    if (accessibleDescription() != hint) setAccessibleDescription(hint);
    m_badge->setText(shortcutLabel);
    m_badge->setVisible(!shortcutLabel.isEmpty());
}

void CopyPlaceholder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kOuterH + 0.5, kOuterV + 0.5, -kOuterH - 0.5, -kOuterV - 0.5);
    QPen dashed(withAlpha(primary(), 0.08), 1);
    dashed.setDashPattern({4, 3});
    p.setPen(dashed);
    p.setBrush(withAlpha(primary(), kPlaceholderFill));
    p.drawRoundedRect(box, kCornerRadius, kCornerRadius);
}

// ---- Bar ----

CopyActionBar::CopyActionBar(DestinationPickerModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("copyActionBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 0);  // the hairline above
    column->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_button = new CopyStartButton(m_stack);
    m_placeholder = new CopyPlaceholder(m_stack);
    m_stack->addWidget(m_button);
    m_stack->addWidget(m_placeholder);
    column->addWidget(m_stack);

    m_shortcut = new QShortcut(this);
    m_shortcut->setObjectName(QStringLiteral("copyStartShortcut"));
    m_shortcut->setContext(Qt::WindowShortcut);
    // Both the click and the keys go through the model, which starts nothing
    // unless the copy is ready at that very moment.
    connect(m_button, &QAbstractButton::clicked, m_model, &DestinationPickerModel::startCopy);
    connect(m_shortcut, &QShortcut::activated, m_model, &DestinationPickerModel::startCopy);
    connect(m_model, &DestinationPickerModel::changed, this, &CopyActionBar::redraw);
    redraw();
}

void CopyActionBar::redraw() {
    const Logic::PickerSettings s = m_model->settings();
    // A key the window binds to its own action stays the window's, even when
    // it was stored as the start key before the picker knew the window's
    // keys: the start keys are then left unbound and the button names none.
    const QKeySequence wanted = Logic::copyShortcutKeys(s.copyShortcutKey, s.copyShortcutModifiersRaw);
    const bool windowsOwnKey = WindowKeys::actionFor(wanted).has_value();
    const QKeySequence keys = windowsOwnKey ? QKeySequence() : wanted;
    const QString shortcutLabel =
        windowsOwnKey ? QString() : Logic::copyShortcutDisplay(s.copyShortcutKey, s.copyShortcutModifiersRaw);
    const bool ready = m_model->isReadyToCopy();
    if (ready) {
        const int count = m_model->selectedCount();
        m_button->setContent(Logic::startButtonTitle(count), count >= 2 ? orange() : blue(), shortcutLabel);
        m_stack->setCurrentWidget(m_button);
    } else {
        m_placeholder->setContent(m_model->missingRequirementHint(), shortcutLabel);
        m_stack->setCurrentWidget(m_placeholder);
    }
    m_stack->setFixedHeight(m_stack->currentWidget()->sizeHint().height());
    if (m_shortcut->key() != keys) m_shortcut->setKey(keys);
    // The keys start a copy only while the start button is there.
    m_shortcut->setEnabled(ready);
}

void CopyActionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), withAlpha(primary(), 0.08));
}
