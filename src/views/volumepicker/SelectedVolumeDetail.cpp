/*
 * Shows one volume's details in a tinted card. The constructor builds the parts that stay: an
 * empty slot for the header, the capacity bar and the three figures below it. setVolume() then
 * puts a new header into the slot and writes new values into the bar and figures, so those three
 * labels stay blank until its first call. The card keeps a copy of the last record and ignores a
 * new one that looks the same.
 */
#include "views/volumepicker/SelectedVolumeDetail.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/VolumeIconView.h"
#include "views/volumepicker/CapacityBar.h"
#include "views/volumepicker/VolumeBadges.h"
#include "views/volumepicker/VolumeListRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Palette;
namespace Size = VolumeBadges::Size;

SelectedVolumeDetail::SelectedVolumeDetail(QWidget* parent) : InfoCard(blue(), 0.04, 0.12, parent) {
    setObjectName(QStringLiteral("selectedVolumeDetail"));
    m_headerLayout = new QHBoxLayout;
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    body()->addLayout(m_headerLayout);

    auto* capacity = new QVBoxLayout;
    capacity->setSpacing(4);
    m_bar = new CapacityBar(CapacityBar::Style::detail, this);
    capacity->addWidget(m_bar);
    auto* figures = new QHBoxLayout;
    m_used = VolumeBadges::label(QString(), Size::caption2, QFont::Normal, secondary(), this);
    m_used->setObjectName(QStringLiteral("detailUsed"));
    m_free = VolumeBadges::label(QString(), Size::caption2, QFont::Normal, green(), this);
    m_free->setObjectName(QStringLiteral("detailFree"));
    m_total = VolumeBadges::label(QString(), Size::caption2, QFont::Normal, secondary(), this);
    m_total->setObjectName(QStringLiteral("detailTotal"));
    figures->addWidget(m_used);
    // Two equal stretches hold the used figure at the left and the total at the right, with the
    // free figure floating between them.
    figures->addStretch(1);
    figures->addWidget(m_free);
    figures->addStretch(1);
    figures->addWidget(m_total);
    capacity->addLayout(figures);
    body()->addLayout(capacity);
}

void SelectedVolumeDetail::setVolume(const VolumeInfo& volume) {
    // m_shown is empty before the first call, so the first record is always drawn.
    if (m_shown && VolumeListRow::sameLook(*m_shown, volume)) return;
    m_shown = volume;
    // The header is rebuilt: its parts come and go with the record.
    delete m_header;
    // The badge, labels and icon below have m_header as their parent, so deleting it on the next
    // change removes them all and takes it out of m_headerLayout.
    m_header = new QWidget(this);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new VolumeIconView(volume.iconKind(), 32, m_header));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* name = VolumeBadges::label(volume.shownName(), Size::body, QFont::Bold, primary(), m_header);
    name->setObjectName(QStringLiteral("detailName"));
    names->addWidget(name);
    auto* kindLine = new QHBoxLayout;
    kindLine->setSpacing(6);
    kindLine->addWidget(VolumeBadges::volumeTypeBadge(volume.iconKind(), m_header));
    if (volume.filesystemType) {
        QLabel* fs = VolumeBadges::label(*volume.filesystemType, Size::caption2, QFont::Normal, secondary(), m_header);
        fs->setObjectName(QStringLiteral("detailFileSystem"));
        kindLine->addWidget(fs);
    }
    kindLine->addStretch();
    names->addLayout(kindLine);
    // The stretch of 1 gives the names the spare width, which pushes a camera tag to the right
    // edge.
    row->addLayout(names, 1);
    if (volume.cameraPosition) row->addWidget(VolumeBadges::cameraTag(*volume.cameraPosition, m_header), 0, Qt::AlignTop);
    m_headerLayout->addWidget(m_header);

    m_bar->setUsedFraction(volume.usedFraction());
    m_used->setText(L10n::volPickerUsedLabel() + volume.formattedUsedSize());
    m_free->setText(L10n::volPickerFreeLabel() + volume.formattedFreeSize());
    m_total->setText(L10n::volPickerTotalLabel() + volume.formattedTotalSize());
}
