/*
 * Builds a row for one volume in batch mode and switches it between its ticked and unticked looks.
 * The constructor lays out the fixed parts, and setTicked alone decides whether the destination
 * button shows and what it says. The row doesn't choose destinations itself: when the button's
 * menu is about to open it emits a signal with the emptied menu, and the receiver fills it. The
 * new choice comes back through another setTicked call.
 */
#include "views/volumepicker/BatchVolumeRow.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "platform/TextUtil.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/ActionMenu.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/volumepicker/SelectionMark.h"
#include "views/volumepicker/VolumeBadges.h"
#include "model/FolderDisplayName.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Palette;
namespace Size = VolumeBadges::Size;

BatchVolumeRow::BatchVolumeRow(const VolumeInfo& volume, QWidget* parent) : VolumeListRow(parent), m_volume(volume) {
    setObjectName(QStringLiteral("batchVolumeRow"));
    // The returned column holds the names; the destination line is added beneath them further
    // down.
    QVBoxLayout* names = addMarkIconAndNames(volume, Qt::AlignTop);

    // The destination control keeps its own clicks: it is the one part of
    // the row that does not pass the mouse on to the row's toggle.
    m_destination = new QToolButton(this);
    m_destination->setObjectName(QStringLiteral("cardDestinationButton"));
    // The menu opens on the press itself, as the button has no action of its own.
    m_destination->setPopupMode(QToolButton::InstantPopup);
    m_destination->setCursor(Qt::PointingHandCursor);
    m_destination->setToolButtonStyle(Qt::ToolButtonTextOnly);
    setCardFont(m_destination, 10, QFont::Medium);
    auto* menu = new ActionMenu(m_destination);
    menu->setObjectName(QStringLiteral("cardDestinationMenu"));
    // The menu is emptied and refilled at each opening, so entries don't pile up and the choices
    // are current. The receiver has to fill it during the signal, because the menu is shown right
    // afterwards.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        emit destinationMenuRequested(menu);
    });
    m_destination->setMenu(menu);
    auto* destinationLine = new QHBoxLayout;
    destinationLine->setContentsMargins(0, 2, 0, 0);
    destinationLine->setSpacing(4);
    destinationLine->addWidget(m_destination);
    // Keeps the button as wide as its text instead of stretching it across the column.
    destinationLine->addStretch();
    names->addLayout(destinationLine);

    auto* sizes = new QVBoxLayout;
    sizes->setSpacing(4);
    if (volume.cameraPosition)
        sizes->addWidget(passive(VolumeBadges::cameraTag(*volume.cameraPosition, this)), 0, Qt::AlignRight);
    sizes->addWidget(passive(VolumeBadges::label(volume.formattedUsedSize() + QStringLiteral(" / ") +
                                                     volume.formattedTotalSize(),
                                                 Size::caption2, QFont::Normal, secondary(), this)),
                     0, Qt::AlignRight);
    sizes->addStretch();
    content()->addLayout(sizes);
    // Comes last because it works on the button made above; a new row starts unticked with the
    // button hidden.
    setTicked(false, std::nullopt);
}

// `ownDestination` counts only while `ticked` is true. Without one the button invites the user to
// assign a folder, in orange; with one it names the folder, in blue.
void BatchVolumeRow::setTicked(bool ticked, const std::optional<QString>& ownDestination, int ms) {
    m_ticked = ticked;
    showSelected(SelectionMark::Look::checkbox, ticked, 0.3, ms);
    m_destination->setVisible(ticked);
    // An unticked row keeps the button's old text, colours and "assigned" value; they are out of
    // sight and are set afresh at the next tick.
    if (!ticked) return;
    const QColor color = ownDestination ? blue() : orange();
    QString folder;
    if (ownDestination) folder = FolderDisplayName::of(*ownDestination);
    // Tool buttons read "&" as a shortcut mark; a folder name shows as written.
    const QString label = ownDestination ? SymbolGlyphs::glyph(QStringLiteral("folder.fill")) + QLatin1Char(' ') +
                                               TextUtil::menuText(folder)
                                         : SymbolGlyphs::glyph(QStringLiteral("folder.badge.plus")) + QLatin1Char(' ') +
                                               L10n::volPickerAssignTarget();
    // This arrow stands in for the button's own menu indicator, which the style sheet below hides.
    m_destination->setText(label + QLatin1Char(' ') + SymbolGlyphs::glyph(QStringLiteral("chevron.up.chevron.down")));
    m_destination->setToolTip(ownDestination ? L10n::volPickerClickSwitchFolder() : L10n::volPickerAssignCopyTarget());
    m_destination->setStyleSheet(ReadableText::readableSheet(
        QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 5px; padding: 3px 7px; }"
                       " QToolButton::menu-indicator { image: none; width: 0; }")
            .arg(css(color), css(withAlpha(color, ownDestination ? 0.08 : 0.10))), m_destination));
    // Lets other code read the state from the button without parsing its label.
    m_destination->setProperty("assigned", ownDestination.has_value());
}
