/*
 * Builds a single-choice row from the mark, icon and names of VolumeListRow and adds a right-hand
 * column with camera tag, capacity bar and total size. The record is copied at construction and
 * has no setter, so a changed volume needs a new row; only the chosen state changes later, through
 * setChosen().
 */
#include "views/volumepicker/SingleVolumeRow.h"

#include "views/shared/Palette.h"
#include "views/volumepicker/CapacityBar.h"
#include "views/volumepicker/SelectionMark.h"
#include "views/volumepicker/VolumeBadges.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Palette;
namespace Size = VolumeBadges::Size;

SingleVolumeRow::SingleVolumeRow(const VolumeInfo& volume, QWidget* parent) : VolumeListRow(parent), m_volume(volume) {
    setObjectName(QStringLiteral("singleVolumeRow"));
    addMarkIconAndNames(volume, {});

    auto* capacity = new QVBoxLayout;
    capacity->setSpacing(4);
    if (volume.cameraPosition)
        capacity->addWidget(passive(VolumeBadges::cameraTag(*volume.cameraPosition, this)), 0, Qt::AlignRight);
    auto* barLine = new QHBoxLayout;
    barLine->setSpacing(4);
    m_bar = passive(new CapacityBar(CapacityBar::Style::miniature, this));
    m_bar->setUsedFraction(volume.usedFraction());
    barLine->addWidget(m_bar, 0, Qt::AlignVCenter);
    barLine->addWidget(passive(VolumeBadges::label(volume.formattedTotalSize(), Size::caption2, QFont::Normal,
                                                   secondary(), this)));
    capacity->addLayout(barLine);
    content()->addLayout(capacity);
    // Gives the mark its idle ring colour. It must follow addMarkIconAndNames(), which creates the
    // mark and name that showSelected() uses.
    setChosen(false);
}

void SingleVolumeRow::setChosen(bool chosen, int ms) {
    m_chosen = chosen;
    showSelected(SelectionMark::Look::radio, chosen, 0.25, ms);
}
