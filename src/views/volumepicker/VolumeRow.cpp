/*
 * Builds a whole row once, in the constructor, from left to right: mark, icon, name with its type
 * badge, camera tag, stretch, detail. The values are const members and nothing here redraws them,
 * so a changed volume or tick needs a new row. Clicks on the row run the stored action, which is
 * left to change any selection.
 */
#include "views/volumepicker/VolumeRow.h"

#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/VolumeIconView.h"
#include "views/volumepicker/SelectionMark.h"
#include "views/volumepicker/VolumeBadges.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Palette;
namespace Size = VolumeBadges::Size;

// The parameters share the members' names and hide them in the body. `name`, `detail`, `cameraTag`
// and `action` have been moved from by then, so the body must read `this->name` and the like, or
// `m_action`.
VolumeRow::VolumeRow(QString name, std::optional<VolumeIconKind> iconKind, QString detail, bool isSelected,
                     bool isBatchPickable, bool isBatchChecked, bool hasCameraTag, std::optional<QString> cameraTag,
                     std::function<void()> action, QWidget* parent)
    : ClickableRow(parent),
      name(std::move(name)),
      iconKind(iconKind),
      detail(std::move(detail)),
      isSelected(isSelected),
      isBatchPickable(isBatchPickable),
      isBatchChecked(isBatchChecked),
      hasCameraTag(hasCameraTag),
      cameraTag(std::move(cameraTag)),
      m_action(std::move(action)) {
    setObjectName(QStringLiteral("volumeRow"));
    content()->setContentsMargins(14, 10, 14, 10);
    content()->setSpacing(12);
    // Either flag tints the row while the mark shows just one, so a pickable row that is selected
    // but not ticked is tinted beside an empty checkbox.
    const bool highlighted = isHighlighted();
    setBackground(highlighted ? withAlpha(blue(), 0.07) : QColor(Qt::transparent), 6);

    // The look follows isBatchPickable first, then the flag that look shows.
    m_mark = new SelectionMark(this);
    if (isBatchPickable)
        m_mark->setState(SelectionMark::Look::checkbox, isBatchChecked, isBatchChecked ? blue() : withAlpha(primary(), 0.3));
    else
        m_mark->setState(SelectionMark::Look::radio, isSelected, isSelected ? blue() : withAlpha(primary(), 0.25));
    addPart(m_mark);

    if (iconKind) {
        addPart(new VolumeIconView(*iconKind, 28, this));
    } else {
        QLabel* placeholder = VolumeBadges::label(SymbolGlyphs::glyph(QStringLiteral("questionmark.circle")),
                                                  Size::title3, QFont::Normal, secondary(), this);
        placeholder->setObjectName(QStringLiteral("iconPlaceholder"));
        // The same 28 as the icon view gets, so names line up across rows with and without an
        // icon.
        placeholder->setFixedSize(28, 28);
        placeholder->setAlignment(Qt::AlignCenter);
        addPart(placeholder);
    }

    auto* names = new QWidget(this);
    auto* column = new QVBoxLayout(names);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* title = VolumeBadges::label(this->name, Size::body, highlighted ? QFont::DemiBold : QFont::Medium,
                                        highlighted ? primary() : secondary(), names);
    title->setObjectName(QStringLiteral("volumeName"));
    column->addWidget(title);
    if (iconKind) {
        m_badge = VolumeBadges::volumeTypeBadge(*iconKind, names, 5, 1);
        // Left alignment keeps the badge at its own width instead of stretching it across the
        // column.
        column->addWidget(m_badge, 0, Qt::AlignLeft);
    }
    addPart(names);

    // Needs the flag and a value; otherwise m_tag stays null.
    if (hasCameraTag && this->cameraTag) {
        m_tag = VolumeBadges::cameraTagText(QStringLiteral("tag.fill"), *this->cameraTag, this);
        addPart(m_tag);
    }
    // Takes up the spare width, so it must come before the detail to push that to the right edge.
    content()->addStretch(1);
    if (!this->detail.isEmpty()) {
        m_detail = VolumeBadges::label(this->detail, Size::caption2, QFont::Normal, secondary(), this);
        m_detail->setObjectName(QStringLiteral("volumeDetail"));
        addPart(m_detail);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a row without an action ignores clicks.
        if (m_action) m_action();
    });
}
