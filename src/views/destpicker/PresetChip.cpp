#include "views/destpicker/PresetChip.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "model/FolderDisplayName.h"
#include "views/shared/Palette.h"
#include "views/shared/ActionMenu.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ViewAnimation.h"

#include <QMenu>
#include <QPainter>
#include <QtMath>

#include <algorithm>

using namespace Palette;

namespace {

constexpr int kHorizontalPadding = 8;
constexpr int kVerticalPadding = 4;
constexpr int kSpacing = 3;
constexpr double kRadius = 5;
// A chip is never wider than this, so a long name (up to 255 letters) leaves
// the pane and the chips beside it in view; the name loses its middle.
constexpr int kMaxWidth = 200;

QColor mix(const QColor& from, const QColor& to, double t) {
    auto channel = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

}  // namespace

PresetChip::PresetChip(const DestinationPreset& preset, const QString& shownName, bool isActive, QWidget* parent)
    : FadingButton(isActive, parent), m_preset(preset), m_name(shownName) {
    setObjectName(QStringLiteral("presetChip"));
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click, so the focus ring marks keyboard use only.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        auto* menu = new ActionMenu(this);
        menu->setObjectName(QStringLiteral("presetChipMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillMenu(menu);
        menu->popup(mapToGlobal(at));
    });
}

void PresetChip::fillMenu(QMenu* menu) {
    // The preset as it is now: a panel opened from here answers for this
    // value even if the list changes meanwhile.
    const DestinationPreset preset = m_preset;
    QAction* modify = menu->addAction(SymbolGlyphs::icon(QStringLiteral("folder.badge.plus"), blue()),
                                      L10n::volPickerModifyPath());
    modify->setObjectName(QStringLiteral("presetModifyPath"));
    connect(modify, &QAction::triggered, this, [this, preset] { emit modifyPathRequested(preset); });
    menu->addSeparator();
    QAction* remove = menu->addAction(SymbolGlyphs::icon(QStringLiteral("trash"), ActionMenu::destructiveColor()),
                                      L10n::volPickerDeletePreset());
    remove->setObjectName(QStringLiteral("presetDelete"));
    // Deleting asks no confirmation, so the entry says in red what it does.
    ActionMenu::markDestructive(remove);
    connect(remove, &QAction::triggered, this, [this, preset] { emit deleteRequested(preset); });
}

QFont PresetChip::nameFont() const {
    QFont f = font();
    f.setPixelSize(Fonts::scaled(11));
    f.setWeight(QFont::Medium);
    return f;
}

QFont PresetChip::iconFont() const {
    QFont f = font();
    f.setPixelSize(Fonts::scaled(9));
    return f;
}

QSize PresetChip::sizeHint() const {
    // Rounded up from the exact advances, so the name never needs eliding
    // at the chip's own width.
    const QFontMetricsF name(nameFont());
    const QFontMetricsF icon(iconFont());
    const int width = kHorizontalPadding * 2 + qCeil(icon.horizontalAdvance(SymbolGlyphs::glyph(QStringLiteral("folder.fill")))) + kSpacing +
                      qCeil(name.horizontalAdvance(m_name));
    return {std::min(width, kMaxWidth), qCeil(name.height()) + kVerticalPadding * 2};
}

void PresetChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(appearance()->value(), 0.0, 1.0));
    p.setPen(Qt::NoPen);
    const double lit = highlight()->value();
    // Lit, the chip is blue under white: a blue dark enough for white to read on.
    const QColor fill = mix(withAlpha(primary(), 0.06), fillUnder(blue()), lit);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    if (hasFocus()) {
        // Reached with the keyboard: a ring, so Space knows where it lands.
        p.setPen(QPen(withAlpha(blue(), 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), kRadius, kRadius);
    }

    const QColor ground = blend(ReadableText::groundOf(this), QColor(fill.rgb()), fill.alphaF());
    const QColor ink = lit >= 1.0 ? QColor(Qt::white) : readableOn(mix(secondary(), QColor(Qt::white), lit), ground);
    p.setPen(ink);
    QRect content = rect().adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
    p.setFont(iconFont());
    const QString glyph = SymbolGlyphs::glyph(QStringLiteral("folder.fill"));
    const int iconWidth = qCeil(QFontMetricsF(iconFont()).horizontalAdvance(glyph));
    p.drawText(QRect(content.left(), content.top(), iconWidth, content.height()), Qt::AlignCenter, glyph);
    content.setLeft(content.left() + iconWidth + kSpacing);
    p.setFont(nameFont());
    // The name verbatim on one line; a name too long for the chip loses its
    // middle, so its beginning and its end still tell it from the others.
    const QFontMetricsF metrics(nameFont());
    const QString shown = metrics.horizontalAdvance(m_name) <= content.width()
                              ? m_name
                              : metrics.elidedText(m_name, Qt::ElideMiddle, content.width());
    p.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
