#include "views/cardpicker/CardRowView.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "platform/PathText.h"
#include "platform/TextUtil.h"
#include "views/cardpicker/CardIconSlot.h"
#include "views/cardpicker/CardDestination.h"
#include "views/shared/FocusRing.h"
#include "views/shared/Palette.h"
#include "views/shared/ReadableText.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/CardUsage.h"
#include "views/cardpicker/EjectButtonView.h"
#include "views/shared/ViewAnimation.h"
#include "model/FolderDisplayName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Palette;

namespace {

// The faint blue a chosen row lays behind its texts, `shown` of the way in.
QColor selectionFill(double shown) { return withAlpha(blue(), 0.05 * shown); }

}  // namespace

CardRowView::CardRowView(const VolumeInfo& volume, QWidget* parent) : QWidget(parent), m_volume(volume) {
    setObjectName(QStringLiteral("cardRow"));
    // Its texts read on the row chosen or not: they are set against the
    // chosen row's ground, the one further from them in either theme.
    ReadableText::setGround(this, selectionFill(1));
    // The row takes the focus as one card of the list: a reader meets a list item.
    AccessibleNames::giveRole("CardRowView", QAccessible::ListItem);
    // A row is as tall as its content: a long list area must not spread the
    // lines of a few rows apart (the stretches inside would otherwise ask for
    // the spare height).
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_shownSelection = new AnimatedValue(0.0, this);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit contextMenuRequested(m_volume, mapToGlobal(pos)); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    row->setAlignment(Qt::AlignTop);

    m_checkBox = new CardCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("cardCheckbox"));
    connect(m_shownSelection, &AnimatedValue::valueChanged, this, [this] {
        m_checkBox->setShownAmount(m_shownSelection->value());
        update();
    });
    // The checkbox decides by itself; its checked look follows the selection.
    connect(m_checkBox, &QAbstractButton::clicked, this, [this] {
        m_checkBox->setChecked(m_state.selected);
        emit checkboxClicked(m_volume.id);
    });
    row->addWidget(m_checkBox, 0, Qt::AlignTop);

    m_info = new QWidget(this);
    m_info->setObjectName(QStringLiteral("cardInfoArea"));
    m_info->installEventFilter(this);
    auto* info = new QHBoxLayout(m_info);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(10);
    info->setAlignment(Qt::AlignTop);
    row->addWidget(m_info, 1);

    m_icon = new CardIconSlot(volume.iconKind(), 38, m_info);
    auto* iconBox = new QVBoxLayout;
    iconBox->setContentsMargins(0, 1, 0, 0);
    iconBox->addWidget(m_icon);
    iconBox->addStretch();
    info->addLayout(iconBox);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    info->addLayout(column, 1);

    auto* title = new QHBoxLayout;
    title->setSpacing(4);
    m_name = new QLabel(m_info);
    m_name->setObjectName(QStringLiteral("cardName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->addWidget(m_name, 1);
    title->addSpacing(4);
    m_camera = new ChipLabel(m_info);
    m_camera->setObjectName(QStringLiteral("cameraChip"));
    title->addWidget(m_camera);
    column->addLayout(title);

    m_bar = new UsageBar(m_info);
    m_bar->setObjectName(QStringLiteral("usageBar"));
    column->addWidget(m_bar);

    auto* capacity = new QHBoxLayout;
    capacity->setSpacing(4);
    m_total = new QLabel(m_info);
    m_total->setObjectName(QStringLiteral("cardTotalSize"));
    setCardFont(m_total, 11, QFont::Medium);
    m_percent = new QLabel(m_info);
    m_percent->setObjectName(QStringLiteral("cardUsedPercent"));
    setCardFont(m_percent, 10, QFont::Medium);
    capacity->addWidget(m_total);
    capacity->addWidget(m_percent);
    capacity->addStretch();
    column->addLayout(capacity);

    auto* typeLine = new QHBoxLayout;
    typeLine->setSpacing(5);
    m_type = new ChipLabel(m_info);
    m_type->setObjectName(QStringLiteral("typeBadge"));
    typeLine->addWidget(m_type);
    m_eject = new EjectButtonView(volume.shownName(), [this] { emit ejectRequested(m_volume); }, m_info);
    typeLine->addWidget(m_eject);
    typeLine->addStretch();
    column->addLayout(typeLine);

    m_pill = new QToolButton(m_info);
    m_pill->setObjectName(QStringLiteral("destPill"));
    m_pill->setPopupMode(QToolButton::InstantPopup);
    m_pill->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pill->setCursor(Qt::PointingHandCursor);
    m_pillMenu = new QMenu(m_pill);
    m_pillMenu->setObjectName(QStringLiteral("destPillMenu"));
    connect(m_pillMenu, &QMenu::aboutToShow, this, [this] {
        m_pillMenu->clear();
        emit pillMenuRequested(m_volume.id, m_pillMenu);
    });
    m_pill->setMenu(m_pillMenu);
    auto* pillLine = new QHBoxLayout;
    pillLine->setContentsMargins(0, 1, 0, 0);
    pillLine->addWidget(m_pill, 0);
    pillLine->addStretch();
    column->addLayout(pillLine);

    m_remarkBox = new QWidget(m_info);
    m_remarkBox->setObjectName(QStringLiteral("remarkBox"));
    m_remarkBox->setAttribute(Qt::WA_StyledBackground);
    m_remarkBox->setStyleSheet(QStringLiteral("#remarkBox { background: %1; border-radius: 4px; }")
                                   .arg(css(withAlpha(primary(), 0.04))));
    auto* remark = new QHBoxLayout(m_remarkBox);
    remark->setContentsMargins(6, 3, 6, 3);
    remark->setSpacing(4);
    auto* pencil = new QLabel(SymbolGlyphs::glyph(QStringLiteral("pencil")), m_remarkBox);
    setCardFont(pencil, 10);
    pencil->setStyleSheet(QStringLiteral("color: %1;").arg(css(readableOn(secondary(), ReadableText::groundOf(pencil), kLargeTextContrast))));
    m_remark = new QLineEdit(m_remarkBox);
    m_remark->setObjectName(QStringLiteral("remarkField"));
    m_remark->setFrame(false);
    m_remark->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    FocusRing::drawAround(m_remark, m_remarkBox);
    setCardFont(m_remark, 11);
    connect(m_remark, &QLineEdit::textEdited, this, [this](const QString& text) { emit remarkEdited(m_volume.id, text); });
    // When the user is done, the field shows what was stored (trimmed); while
    // typing it is never rewritten, so inner and trailing blanks can be typed.
    connect(m_remark, &QLineEdit::editingFinished, this, [this] {
        if (m_remark->text() != m_state.remark) m_remark->setText(m_state.remark);
    });
    remark->addWidget(pencil);
    remark->addWidget(m_remark, 1);
    auto* remarkLine = new QVBoxLayout;
    remarkLine->setContentsMargins(0, 1, 0, 0);
    remarkLine->addWidget(m_remarkBox);
    column->addLayout(remarkLine);

    apply(volume, {});
}

double CardRowView::shownSelection() const { return m_shownSelection->value(); }

void CardRowView::apply(const VolumeInfo& volume, const CardRowState& state, int animationMs) {
    const bool selectionChanged = state.selected != m_state.selected;
    m_volume = volume;
    m_state = state;

    m_checkBox->setChecked(state.selected);
    m_icon->setKind(volume.iconKind());
    m_name->setText(volume.shownName());
    m_checkBox->setAccessibleName(L10n::a11yChooseCard(volume.shownName()));
    // The row takes the focus as the list's current card: it is named by it,
    // and says whether it is ticked (Space ticks it as a whole).
    setAccessibleName(m_name->text());
    AccessibleNames::setChecked(this, state.selected);
    setCardFont(m_name, 13, state.selected ? QFont::Bold : QFont::DemiBold);
    if (volume.cameraPosition) CardChips::showCameraTag(m_camera, *volume.cameraPosition);
    m_camera->setVisible(volume.cameraPosition.has_value());

    const double fraction = volume.usedFraction();
    m_bar->setUsedFraction(fraction);
    m_total->setText(volume.formattedTotalSize());
    m_total->setStyleSheet(QStringLiteral("color: %1;").arg(css(readableOn(secondary(), ReadableText::groundOf(m_total)))));
    m_percent->setVisible(CardUsage::showsPercent(fraction));
    m_percent->setText(L10n::cardPickerUsedPercent(CardUsage::usedPercent(fraction)));
    m_percent->setStyleSheet(QStringLiteral("color: %1;").arg(css(readableOn(CardUsage::progressColor(fraction), ReadableText::groundOf(m_percent)))));

    CardChips::showVolumeTypeBadge(m_type, volume.iconKind());
    m_eject->setVolumeName(volume.shownName());
    m_eject->setVisible(state.ejectable);

    updatePill(state);
    m_pill->setVisible(state.selected);
    m_remarkBox->setVisible(state.selected);
    // Read on every pass, so the hint follows a language switch. A narrow
    // card cuts it; hovering reads it whole.
    m_remark->setPlaceholderText(L10n::cardPickerRemarkPlaceholder());
    AccessibleNames::nameAfter(m_remark, L10n::cardPickerRemarkPlaceholder());
    m_remark->setToolTip(L10n::cardPickerRemarkPlaceholder());
    // Never touch a field the user is typing in: a rescan or a write of the
    // batch state would otherwise move the cursor or eat a trailing blank.
    if (!m_remark->hasFocus() && m_remark->text() != state.remark) m_remark->setText(state.remark);
    if (selectionChanged) m_shownSelection->easeTo(state.selected ? 1.0 : 0.0, animationMs);
}

void CardRowView::updatePill(const CardRowState& state) {
    using CardDestination::PillState;
    QString leading;
    QString text;
    QString trailing;
    QColor fg;
    QColor bg;
    QString tip;
    QFont font = m_pill->font();
    font.setPixelSize(Fonts::scaled(12));
    switch (CardDestination::pillState(state.ownDestination, state.globalDestination)) {
    case PillState::OwnDestination:
        leading = QStringLiteral("folder.fill");
        text = FolderDisplayName::of(*state.ownDestination);
        trailing = QStringLiteral("chevron.up.chevron.down");
        fg = blue();
        bg = withAlpha(blue(), 0.07);
        font.setWeight(QFont::Bold);
        tip = plainToolTip(FolderDisplayName::ofPath(*state.ownDestination));
        break;
    case PillState::GlobalDestination:
        leading = QStringLiteral("link");
        text = L10n::cardPickerDestNamed(FolderDisplayName::of(*state.globalDestination));
        trailing = QStringLiteral("chevron.up.chevron.down");
        fg = secondary();
        bg = withAlpha(primary(), 0.05);
        font.setWeight(QFont::Medium);
        break;
    case PillState::Unassigned:
        leading = QStringLiteral("folder.badge.plus");
        text = L10n::cardPickerAssignDest();
        fg = orange();
        bg = withAlpha(orange(), 0.08);
        font.setWeight(QFont::Medium);
        break;
    }
    m_pill->setFont(font);
    // One line: a long folder name is cut, the full path stays in the tooltip.
    const QFontMetrics fm(font);
    const QString shown = fm.elidedText(text, Qt::ElideMiddle, 220);
    QString label = SymbolGlyphs::glyph(leading) + QStringLiteral("  ") + shown;
    if (!trailing.isEmpty()) label += QStringLiteral("  ") + SymbolGlyphs::glyph(trailing);
    // QToolButton reads "&" as a mnemonic marker; doubled, a folder named
    // "A&B" shows as written.
    AccessibleNames::setText(m_pill, TextUtil::menuText(label));
    m_pill->setToolTip(tip);
    m_pill->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 5px;"
                                         " padding: 3px 7px; } QToolButton::menu-indicator { image: none; width: 0; }")
                              .arg(css(readableOn(fg, blend(ReadableText::groundOf(m_pill), QColor(bg.rgb()), bg.alphaF()))), css(bg)));
}

void CardRowView::paintEvent(QPaintEvent*) {
    const double shown = m_shownSelection->value();
    if (shown <= 0) return;
    QPainter p(this);
    p.fillRect(rect(), selectionFill(shown));
}

bool CardRowView::eventFilter(QObject* watched, QEvent* event) {
    // A click on the info area (outside its own controls, which take their
    // clicks themselves) keeps this card as the only selected one.
    if (watched == m_info) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            m_pressedInInfo = mouse->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool click = m_pressedInInfo && mouse->button() == Qt::LeftButton &&
                               m_info->rect().contains(mouse->position().toPoint());
            m_pressedInInfo = false;
            if (click) {
                emit infoClicked(m_volume.id);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
