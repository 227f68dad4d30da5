#include "views/volumepicker/SingleVolumeRow.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/VolumeIconView.h"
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
    m_mark = passive(new SelectionMark(this));
    content()->addWidget(m_mark);
    content()->addWidget(passive(new VolumeIconView(volume.iconKind(), 28, this)));

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = passive(VolumeBadges::label(volume.name, Size::body, QFont::Medium, primary(), this));
    m_name->setObjectName(QStringLiteral("volumeName"));
    names->addWidget(m_name);
    auto* kindLine = new QHBoxLayout;
    kindLine->setSpacing(6);
    kindLine->addWidget(passive(VolumeBadges::volumeTypeBadge(volume.iconKind(), this)));
    kindLine->addWidget(passive(VolumeBadges::label(volume.formattedFreeSize() + L10n::volPickerAvailableSuffix(),
                                                    Size::caption2, QFont::Normal, secondary(), this)));
    kindLine->addStretch();
    names->addLayout(kindLine);
    content()->addLayout(names, 1);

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
    setChosen(false);
}

void SingleVolumeRow::setChosen(bool chosen, int ms) {
    m_chosen = chosen;
    m_mark->setState(SelectionMark::Look::radio, chosen, chosen ? blue() : withAlpha(primary(), 0.25), ms);
    VolumeBadges::restyle(m_name, Size::body, chosen ? QFont::DemiBold : QFont::Medium, primary());
    setTinted(chosen, 0.07, ms);
}
