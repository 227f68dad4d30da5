/*
 * Measures and paints one preset tab by hand, as a symbol and a name on a rounded shape. Two
 * animated values from the FadingButton base steer the painting: appearance() sets the opacity of
 * the whole tab and highlight() blends it from outlined to filled. The tab changes no presets
 * itself: its menu emits deleteRequested() with the preset it holds, and the owner acts on it.
 */
#include "views/volumepicker/PresetTab.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/ActionMenu.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ViewAnimation.h"

#include <QContextMenuEvent>
#include <QPainter>

#include <algorithm>

using namespace Palette;

namespace {
constexpr int kHorizontalPadding = 14;
constexpr int kVerticalPadding = 8;
}  // namespace

PresetTab::PresetTab(const DestinationPreset& preset, const QString& shownName, bool isActive, QWidget* parent)
    : FadingButton(isActive, parent), m_preset(preset), m_name(shownName) {
    setObjectName(QStringLiteral("presetTab"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setCardFont(this, 12, QFont::Medium);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Used for measuring as well as for painting, so the width asked for in sizeHint() matches the
// text that is drawn.
QString PresetTab::label() const {
    return SymbolGlyphs::glyph(m_preset.isDefault ? QStringLiteral("star.fill") : QStringLiteral("folder.fill")) +
           QStringLiteral("  ") + m_name;
}

QSize PresetTab::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(label()) + 2 * kHorizontalPadding, metrics.height() + 2 * kVerticalPadding};
}

// May shrink to 40 points wide, where paintEvent elides the text, but keeps its full height.
QSize PresetTab::minimumSizeHint() const { return {40, sizeHint().height()}; }

void PresetTab::fillMenu(QMenu* menu) {
    QAction* remove = menu->addAction(SymbolGlyphs::icon(QStringLiteral("trash"), ActionMenu::destructiveColor()),
                                      L10n::volPickerDeletePreset());
    remove->setObjectName(QStringLiteral("deletePresetAction"));
    ActionMenu::markDestructive(remove);
    // The tab is the receiver, so the connection ends with it and the lambda can't run on a
    // deleted tab.
    connect(remove, &QAction::triggered, this, [this] { emit deleteRequested(m_preset); });
}

void PresetTab::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new ActionMenu(this);
    // popup() returns at once while the menu stays open, so the menu can't live on the stack; this
    // attribute frees it when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(menu);
    menu->popup(event->globalPos());
    event->accept();
}

void PresetTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(appearance()->value(), 0.0, 1.0));
    // Between the two looks the blue fill grows in as the outline fades.
    const double lit = highlight()->value();
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Outline and fill trade places as `lit` goes from 0 to 1. At 0.25 the outline has opacity
    // 0.12 × 0.75 = 0.09 and the blue fill 0.25; at 1 no pen is used, and at 0 no brush.
    p.setPen(lit < 1 ? QPen(withAlpha(primary(), 0.12 * (1 - lit)), 1) : QPen(Qt::NoPen));
    p.setBrush(lit > 0 ? QBrush(withAlpha(blue(), lit)) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(shape, 6, 6);
    // The text follows the same value, from the secondary colour to white, so it stays readable on
    // the growing blue.
    p.setPen(blend(secondary(), QColor(Qt::white), lit));
    const QRect text = rect().adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
    // One line; a name too long for its column loses its end.
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(label(), Qt::ElideRight, text.width()));
}
