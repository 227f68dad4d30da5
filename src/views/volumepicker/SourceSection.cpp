/*
 * Shows the picker's volumes as a list of selectable rows, or a waiting page while there are none.
 * The picker holds the state: refresh() reads the mode, volumes and choices from it and passes
 * them to the toolbar, badge and rows, while clicks only call back into the picker. Rows are kept
 * by volume id and reused as long as their record looks the same. m_rowsAreBatch records which
 * kind of row the map holds, and the casts in refreshRows() depend on it.
 */
#include "views/volumepicker/SourceSection.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/FoldAnimation.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/volumepicker/BatchVolumeRow.h"
#include "views/volumepicker/DeselectRow.h"
#include "views/volumepicker/SingleVolumeRow.h"
#include "views/volumepicker/VolumeBadges.h"
#include "views/volumepicker/VolumePicker.h"
#include "views/volumepicker/VolumePickerLogic.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
namespace Size = VolumeBadges::Size;

SourceSection::SourceSection(VolumePicker* picker, QWidget* parent)
    : SectionCard(QStringLiteral("memorychip"), blue(), L10n::volPickerSourceCardSingle(), parent), m_picker(picker) {
    setObjectName(QStringLiteral("sourceSection"));
    m_pages = new QStackedWidget(this);
    body()->addWidget(m_pages);

    // Waiting: also when a finished scan found nothing; the first record
    // the scanner lists replaces it.
    m_waiting = new QWidget(m_pages);
    m_waiting->setObjectName(QStringLiteral("scanningIndicator"));
    m_waiting->setMinimumHeight(100);
    auto* waiting = new QVBoxLayout(m_waiting);
    waiting->setContentsMargins(11, 11, 11, 11);
    waiting->setSpacing(12);
    waiting->addStretch();
    auto* spinner = new QProgressBar(m_waiting);
    // An empty range turns the progress bar into a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(72, 5);
    waiting->addWidget(spinner, 0, Qt::AlignHCenter);
    QLabel* scanning = VolumeBadges::label(L10n::volPickerScanning(), Size::callout, QFont::Normal, secondary(), m_waiting);
    scanning->setAlignment(Qt::AlignCenter);
    waiting->addWidget(scanning);
    waiting->addStretch();
    // Added first, so this is page 0 and the list below is page 1; refresh() switches by these
    // numbers.
    m_pages->addWidget(m_waiting);

    auto* listPage = new QWidget(m_pages);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_toolbar = buildToolbar();
    m_toolbar->setParent(listPage);
    listColumn->addWidget(m_toolbar);

    m_scroll = new QScrollArea(listPage);
    m_scroll->setObjectName(QStringLiteral("volumeList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The first rule is tied to the object name so that it does not spread to the widgets inside.
    // The second keeps the row host transparent, so the tint behind the rows stays visible.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#volumeList { background: %1; border-radius: 8px; }"
                                           " QScrollArea#volumeList > QWidget > QWidget { background: transparent; }")
                                .arg(css(withAlpha(primary(), 0.03))));
    m_listHost = new QWidget(m_scroll);
    m_listHost->setObjectName(QStringLiteral("volumeRows"));
    m_listLayout = new QVBoxLayout(m_listHost);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_deselect = new DeselectRow(m_listHost);
    // Only the picker's choice is changed here; the rows follow when refresh() next reads it.
    connect(m_deselect, &DeselectRow::clicked, m_picker,
            [this] { m_picker->animated(150, [this] { m_picker->clearChoice(); }); });
    m_listLayout->addWidget(m_deselect);
    m_legend = VolumeBadges::iconLegend(m_listHost);
    m_listLayout->addWidget(m_legend);
    m_legendDivider = new QWidget(m_listHost);
    auto* dividerLine = new QHBoxLayout(m_legendDivider);
    dividerLine->setContentsMargins(12, 0, 12, 0);
    auto* rule = new QFrame(m_legendDivider);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(withAlpha(primary(), 0.1))), rule));
    dividerLine->addWidget(rule);
    m_listLayout->addWidget(m_legendDivider);
    // The three widgets above take layout positions 0 to 2 and this stretch stays last.
    // refreshRows() inserts the rows between them from position 3, so another fixed widget here
    // would mean changing that number too.
    m_listLayout->addStretch();
    m_scroll->setWidget(m_listHost);
    listColumn->addWidget(m_scroll);
    m_pages->addWidget(listPage);
}

QWidget* SourceSection::buildToolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("batchToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    const auto button = [bar](const QString& name, const QString& symbol, const QString& text) {
        auto* b = new QPushButton(SymbolGlyphs::glyph(symbol) + QLatin1Char(' ') + text, bar);
        b->setObjectName(name);
        setCardFont(b, Size::caption);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_selectAll = button(QStringLiteral("selectAllVolumesButton"), QStringLiteral("checkmark.rectangle.stack"),
                         L10n::volPickerSelectAll());
    m_deselectAll = button(QStringLiteral("deselectAllVolumesButton"), QStringLiteral("rectangle.stack"),
                           L10n::volPickerDeselectAll());
    connect(m_selectAll, &QPushButton::clicked, m_picker, &VolumePicker::selectAllRemovable);
    connect(m_deselectAll, &QPushButton::clicked, m_picker, &VolumePicker::deselectAll);
    row->addWidget(m_selectAll);
    row->addWidget(m_deselectAll);
    row->addStretch();
    // The text stays empty until refresh() fills in the count.
    m_count = VolumeBadges::label(QString(), Size::caption, QFont::Medium, blue(), bar);
    m_count->setObjectName(QStringLiteral("selectedCountBadge"));
    m_count->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 3px 8px; }")
                               .arg(css(blue()), css(withAlpha(blue(), 0.08))), m_count));
    row->addWidget(m_count);
    return bar;
}

// m_rows is a hash without a useful order, so the order comes from m_order, which refreshRows()
// sets after it has updated the map.
QList<VolumeListRow*> SourceSection::rowsInOrder() const {
    QList<VolumeListRow*> rows;
    for (const QUuid& id : m_order) rows.append(m_rows.value(id));
    return rows;
}

void SourceSection::refresh() {
    const bool batch = m_picker->isBatchMode();
    setTitle(batch ? L10n::volPickerSourceCardMultiple() : L10n::volPickerSourceCardSingle());
    const QList<VolumeInfo> volumes = m_picker->volumes();
    m_pages->setCurrentIndex(volumes.isEmpty() ? 0 : 1);
    // A hidden section gets a duration of 0, so nothing animates out of sight.
    const int ms = isVisible() ? m_picker->animationMs() : 0;
    // A switch to batch mode unfolds the toolbar above the list; it folds
    // away at once, as the rows below change kind at once too.
    const bool unfoldToolbar = batch && m_toolbar->isHidden() && ms > 0 && !m_toolbarUnfold;
    // The test for unfolding has to come before this line, because showing the toolbar clears the
    // hidden state it checks.
    m_toolbar->setVisible(batch);
    // The pointer becomes null when the animation deletes itself, so a refresh during an unfold
    // does not start a second one.
    if (unfoldToolbar) m_toolbarUnfold = FoldAnimation::unfold(m_toolbar, ms);
    m_deselect->setVisible(!batch);
    m_deselect->setNothingChosen(!m_picker->selectedVolume(), ms);
    // The badge counts what the summary counts: the ticked cards still listed.
    const int count = VolumePickerLogic::batchSummary(volumes, m_picker->batchSelectedVolumes()).count;
    m_count->setText(L10n::volPickerSelectedNCards(count));
    m_count->setVisible(!m_picker->batchSelectedVolumes().isEmpty());
    // Comes after the deselect row is shown or hidden, because the list height measured in
    // refreshRows() leaves out hidden widgets.
    refreshRows();
}

// A row that leaves the list goes at once from the layout; the widget itself
// is deleted later, since its own click may be what led here.
void SourceSection::retire(VolumeListRow* row) {
    m_listLayout->removeWidget(row);
    // Until the deferred deletion runs, the row is still a child of the list host and would be
    // painted at its old place if it were not hidden.
    row->hide();
    row->deleteLater();
}

void SourceSection::refreshRows() {
    const bool batch = m_picker->isBatchMode();
    const QList<VolumeInfo> volumes = m_picker->volumes();
    // A mode switch swaps every row's kind at once.
    if (batch != m_rowsAreBatch) {
        // retire() does not touch m_rows, so the map can be walked here and cleared afterwards.
        for (VolumeListRow* row : std::as_const(m_rows)) retire(row);
        m_rows.clear();
        m_rowsAreBatch = batch;
    }
    const QSet<QUuid> ticked = m_picker->batchSelectedVolumes();
    const QHash<QUuid, QString> destinations = m_picker->batchCardDestinations();
    const std::optional<VolumeInfo> chosen = m_picker->selectedVolume();
    // Rows already on screen play a click's change; new rows show their state.
    const int ms = isVisible() ? m_picker->animationMs() : 0;

    QList<QUuid> order;
    for (const VolumeInfo& volume : volumes) {
        VolumeListRow* row = m_rows.value(volume.id);
        const bool fresh = !row;
        // The casts are valid because a mode switch has already emptied the map, so each row still
        // in it is of the current kind. The row's own copy of the record is compared with the new
        // one; a changed free size, for example, makes the row stale and it is replaced.
        const bool stale = row && !VolumeListRow::sameLook(batch ? static_cast<BatchVolumeRow*>(row)->volume()
                                                                 : static_cast<SingleVolumeRow*>(row)->volume(),
                                                           volume);
        if (stale) {
            retire(row);
            row = nullptr;
        }
        // A replacement for a stale row also gets 0, so a selected volume whose free space changed
        // does not fade in its selection again.
        const int rowMs = fresh || stale ? 0 : ms;
        if (!row) {
            if (batch) {
                auto* batchRow = new BatchVolumeRow(volume, m_listHost);
                // Captures the id by value, so the toggle does not depend on the row or on the
                // loop variable.
                connect(batchRow, &BatchVolumeRow::clicked, m_picker, [this, id = volume.id] {
                    m_picker->animated(100, [this, id] { m_picker->toggleBatchSelection(id); });
                });
                connect(batchRow, &BatchVolumeRow::destinationMenuRequested, m_picker, [this, batchRow](QMenu* menu) {
                    m_picker->fillRowDestinationMenu(batchRow->volume(), menu);
                });
                row = batchRow;
            } else {
                auto* singleRow = new SingleVolumeRow(volume, m_listHost);
                connect(singleRow, &SingleVolumeRow::clicked, m_picker, [this, singleRow] {
                    // Copied out of the row so that the inner lambda carries its own record and
                    // does not need the row any more.
                    const VolumeInfo volume = singleRow->volume();
                    m_picker->animated(150, [this, volume] { m_picker->chooseVolume(volume); });
                });
                row = singleRow;
            }
            connect(row, &VolumeListRow::contextMenuRequested, this,
                    [this, id = volume.id](const QPoint& globalPos) { openContextMenu(id, globalPos); });
            // For a stale volume this overwrites the entry that still points to the retired row.
            m_rows.insert(volume.id, row);
        }
        if (batch) {
            const auto own = destinations.constFind(volume.id);
            // A card without an entry in the destinations passes nullopt, which is distinct from
            // an entry with an empty text.
            static_cast<BatchVolumeRow*>(row)->setTicked(
                ticked.contains(volume.id),
                own != destinations.cend() ? std::optional<QString>(*own) : std::nullopt, rowMs);
        } else {
            // Matched by id alone, so the row stays chosen even if the picker's stored record is
            // older than the listed one.
            static_cast<SingleVolumeRow*>(row)->setChosen(chosen && chosen->id == volume.id, rowMs);
        }
        order.append(volume.id);
    }
    // Second pass: drops rows whose volume is no longer listed. erase() returns the next position,
    // so the iterator is advanced by hand only when the row stays.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!order.contains(it.key())) {
            retire(it.value());
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    // Rows follow the scanner's order below the deselect row, legend and divider.
    const int first = 3;
    // Moves only rows that are out of place. With A and C at 3 and 4 and a new B between them, B
    // is in no position yet (-1), goes in at 4 and pushes C to 5, where C is then already right.
    for (int i = 0; i < order.size(); ++i) {
        VolumeListRow* row = m_rows.value(order.at(i));
        if (m_listLayout->indexOf(row) != first + i) {
            m_listLayout->removeWidget(row);
            m_listLayout->insertWidget(first + i, row);
        }
        // The last row gets no divider: of three rows, those with i = 0 and 1 have one.
        row->setDividerBelow(i + 1 < order.size());
        // A child created after its parent is on screen stays hidden until it is shown explicitly.
        row->show();
    }
    m_order = order;
    // The list grows with its rows up to 300 points, then scrolls inside the card.
    m_listHost->adjustSize();
    // Measured only now that the rows are in the layout and shown. A wanted height of 180 is used
    // as it is; 420 is cut to 300 and the rest scrolls.
    const int wanted = m_listLayout->sizeHint().height();
    m_scroll->setFixedHeight(std::min(kMaxListHeight, wanted));
}

void SourceSection::openContextMenu(const QUuid& id, const QPoint& globalPos) {
    // Looks the id up in the picker's present list, so the menu is built for the current record,
    // and a volume that has left the list opens no menu.
    for (const VolumeInfo& volume : m_picker->volumes()) {
        if (volume.id != id) continue;
        QMenu* menu = m_picker->volumeContextMenu(volume, this);
        // popup() returns at once instead of waiting for the menu to close, so the menu has to
        // delete itself.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPos);
        return;
    }
}
