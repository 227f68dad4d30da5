#include "views/cleanup/CardSelectionStep.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "views/shared/ButtonStyles.h"
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "views/shared/CardUsage.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/KeyboardRows.h"
#include "views/shared/ViewAnimation.h"
#include "views/shared/VolumeIconView.h"
#include "views/shared/VerticalScrollArea.h"
#include "views/shared/CurrentPageStack.h"
#include "views/shared/Divider.h"
#include "views/shared/FlowLayout.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Palette;
using namespace CleanupWidgets;

namespace {

QWidget* centredState(QWidget* parent, QVBoxLayout** content, int spacing) {
    auto* state = new QWidget(parent);
    state->setMinimumHeight(80);
    QVBoxLayout* layout = column(spacing);
    layout->setAlignment(Qt::AlignCenter);
    state->setLayout(layout);
    *content = layout;
    return state;
}

}  // namespace

QWidget* CardSelectionStep::warningBanner(QWidget* parent) {
    QFrame* banner = box(QStringLiteral("mediaOnlyBanner"), withAlpha(red(), 0.06), withAlpha(red(), 0.15), 7, parent);
    QHBoxLayout* line = row(0, 10, 7, 10, 7);
    banner->setLayout(line);
    line->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), 11, red()), 0, Qt::AlignTop);
    line->addSpacing(6);
    // The three facts stay whole; in a narrow column they continue on the next line.
    auto* facts = new QWidget(banner);
    auto* flow = new FlowLayout(facts, 0, 2);
    const QStringList texts = {L10n::cleanupOnlyMediaFiles(), L10n::cleanupNoFolderDelete(), L10n::cleanupIrreversible()};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* fact = new QWidget(facts);
        QHBoxLayout* factRow = row(0);
        fact->setLayout(factRow);
        QLabel* text = label(texts[i], 11, QFont::DemiBold, red(), fact);
        // Bold drawn from a face without a bold weight of its own (Chinese)
        // runs a pixel or two past the advance the label asks for: room for
        // it, or the last character is clipped at the line's end.
        text->setContentsMargins(0, 0, 2, 0);
        factRow->addWidget(text);
        if (i + 1 < texts.size()) {
            QLabel* dot = label(QStringLiteral("•"), 9, QFont::Normal, withAlpha(red(), 0.25), fact);
            dot->setContentsMargins(6, 0, 6, 0);
            factRow->addWidget(dot);
        }
        flow->addWidget(fact);
    }
    line->addWidget(facts, 1);
    return banner;
}

CardSelectionStep::CardSelectionStep(CleanupView* pane) : QWidget(pane), m_pane(pane) {
    QVBoxLayout* layout = column(0);
    setLayout(layout);
    m_banner = warningBanner(this);
    layout->addWidget(m_banner);
    layout->addSpacing(10);

    m_states = new CurrentPageStack(this);
    layout->addWidget(m_states, 1);

    QVBoxLayout* waiting = nullptr;
    QWidget* waitingState = centredState(m_states, &waiting, 12);
    waiting->addWidget(busyIndicator(84, waitingState), 0, Qt::AlignCenter);
    m_waitingText = label(QString(), 13, QFont::Normal, secondary(), waitingState);
    waiting->addWidget(m_waitingText, 0, Qt::AlignCenter);
    waiting->addStretch(1);
    m_states->addWidget(waitingState);

    QVBoxLayout* none = nullptr;
    QWidget* noneState = centredState(m_states, &none, 10);
    none->addWidget(symbol(QStringLiteral("externaldrive.badge.xmark"), 28, withAlpha(secondary(), 0.4)), 0,
                    Qt::AlignCenter);
    m_noExternal = label(QString(), 13, QFont::Normal, secondary(), noneState);
    m_noExternal->setObjectName(QStringLiteral("noExternalText"));
    m_noNetwork = label(QString(), 11, QFont::Normal, secondary(), noneState);
    none->addWidget(m_noExternal, 0, Qt::AlignCenter);
    none->addWidget(m_noNetwork, 0, Qt::AlignCenter);
    none->addStretch(1);
    m_states->addWidget(noneState);

    auto* listState = new QWidget(m_states);
    QVBoxLayout* list = column(0);
    listState->setLayout(list);
    QHBoxLayout* header = row(4, 6, 0, 6, 4);
    m_listTitle = label(QString(), 12, QFont::DemiBold, secondary(), listState);
    header->addWidget(m_listTitle);
    header->addStretch(1);
    m_selectAllToggle = new QPushButton(listState);
    m_selectAllToggle->setObjectName(QStringLiteral("cardSelectAllButton"));
    m_selectAllToggle->setFlat(true);
    m_selectAllToggle->setCursor(Qt::PointingHandCursor);
    connect(m_selectAllToggle, &QPushButton::clicked, this, [this] {
        if (m_pane->flow()->selectedVolumeIDs().size() == m_pane->localVolumes().size())
            m_pane->flow()->deselectAllVolumes();
        else
            m_pane->flow()->selectAllVolumes(m_pane->localVolumes());
    });
    header->addWidget(m_selectAllToggle);
    m_hiddenNote = pill(QString(), 10, QFont::Normal, secondary(), withAlpha(primary(), 0.04), 7, 5, 1, listState);
    m_hiddenNote->setObjectName(QStringLiteral("hiddenVolumesNote"));
    header->addWidget(m_hiddenNote);
    list->addLayout(header);

    m_scroll = new VerticalScrollArea(listState);
    m_scroll->setObjectName(QStringLiteral("cardList"));
    m_scroll->setAccessibleName(L10n::a11yCleanupCardList());
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFrame* rowsHolder = box(QStringLiteral("cardListBox"), withAlpha(primary(), 0.02), withAlpha(primary(), 0.08), 7);
    // Rows stack from the top over a stretch, not by the layout's own top
    // alignment: that would hold the rows to their preferred height and cut
    // the foot of a row whose texts wrap onto more lines in a narrow column.
    m_rows = column(0);
    rowsHolder->setLayout(m_rows);
    m_scroll->setWidget(rowsHolder);
    // The keys go to the card rows, never to the frame round them: Space
    // ticks the focused card alone, Return does what a click on it does.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    const auto cardOf = [](QWidget* row) { return QUuid::fromString(row->property("volumeId").toString()); };
    m_keyRows = new KeyboardRows(
        this,
        [this] {
            QList<QWidget*> rows;
            for (int i = 0; i < m_rows->count(); ++i)
                if (QWidget* w = m_rows->itemAt(i)->widget(); w && w->objectName() == QStringLiteral("volumeRow"))
                    rows.append(w);
            return rows;
        },
        [this, cardOf](QWidget* row) { m_pane->flow()->toggleVolumeChecked(cardOf(row)); },
        [this, cardOf](QWidget* row) { m_pane->flow()->clickVolumeRow(cardOf(row)); },
        [](QWidget* row) { return row->property("volumeId").toString(); });
    list->addWidget(m_scroll, 1);

    m_start = new CelebrationButton(QString(), red(), listState);
    m_start->setObjectName(QStringLiteral("startScanButton"));
    m_start->setMinimumWidth(60);  // a long card name must not widen the pane
    connect(m_start, &QPushButton::clicked, this, [this] { m_pane->flow()->startScan(m_pane->selectedVolumes()); });
    list->addSpacing(10);
    list->addWidget(m_start);
    m_states->addWidget(listState);
}

QWidget* CardSelectionStep::volumeRow(const VolumeInfo& volume, bool selected) {
    // Painted, not styled: a sheet on the row would polish its texts again
    // at every step of the choice's fade and put back their first colours.
    auto* rowWidget = new CleanupBox;
    rowWidget->setObjectName(QStringLiteral("volumeRow"));
    // The list's current card, ticked by Space: a reader meets an item of a
    // list, ticked or not, not a frame.
    AccessibleNames::setRole(rowWidget, QAccessible::ListItem);
    AccessibleNames::setChecked(rowWidget, selected);
    rowWidget->setProperty("volumeId", volume.id.toString(QUuid::WithoutBraces));
    m_rowOf.insert(volume.id, rowWidget);
    QHBoxLayout* line = row(0, 10, 9, 10, 9);
    rowWidget->setLayout(line);

    auto* check = new CleanupTickBox(red(), 0.2, 18, rowWidget);
    check->setObjectName(QStringLiteral("volumeCheckBox"));
    check->setAccessibleName(L10n::a11yChooseCard(volume.shownName()));
    check->setChecked(selected);
    check->setToolTip(L10n::cleanupMultiSelectHint().toHtmlEscaped());
    auto* checkArea = new QWidget(rowWidget);
    checkArea->setFixedSize(28, 28);
    QHBoxLayout* checkLayout = row(0);
    checkLayout->setAlignment(Qt::AlignCenter);
    checkLayout->addWidget(check);
    checkArea->setLayout(checkLayout);
    const QUuid id = volume.id;
    connect(check, &QAbstractButton::clicked, this, [this, id] { m_pane->flow()->toggleVolumeChecked(id); });
    line->addWidget(checkArea);

    auto* separator = new QFrame(rowWidget);
    separator->setFixedSize(1, 32);
    separator->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(css(withAlpha(primary(), 0.08))));
    line->addWidget(separator);
    line->addSpacing(10);

    auto* info = new ClickableRow(rowWidget);
    info->setObjectName(QStringLiteral("volumeRowInfo"));
    // The row is the one stop of Tab; Return on it clicks here.
    info->setFocusPolicy(Qt::NoFocus);
    rowWidget->setAccessibleName(volume.shownName());
    // As high as its lines: in a narrow column the kind wraps onto a line of
    // its own, which a button's fixed height would cut off at its foot.
    info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    info->content()->setSpacing(10);
    info->content()->setContentsMargins(0, 0, 0, 0);
    info->addPart(new VolumeIconView(volume.iconKind(), 48));
    auto* texts = new QWidget;
    QVBoxLayout* textColumn = column(3);
    texts->setLayout(textColumn);
    QHBoxLayout* first = row(5);
    first->addWidget(elidedLabel(volume.shownName(), 14, QFont::DemiBold, primary()), 1);
    if (volume.cameraPosition) {
        const QColor tagColor = named(volume.cameraPosition->paletteColorName().value_or(QString()));
        QLabel* tag = pill(volume.cameraPosition->name, 10, QFont::DemiBold, tagColor, withAlpha(tagColor, 0.12), 7, 5, 1);
        first->addWidget(tag);
    }
    textColumn->addLayout(first);
    // Size, use and kind side by side; the kind moves under them in a narrow column.
    auto* second = new FlowLayout(nullptr, 6, 2);
    second->addWidget(label(volume.formattedTotalSize(), 12, QFont::Normal, secondary()));
    const double used = volume.usedFraction();
    if (used > 0)
        second->addWidget(label(L10n::cardPickerUsedPercent(CardUsage::usedPercent(used)), 10, QFont::Medium,
                                CleanupTexts::usedPercentColor(used)));
    QLabel* type = pill(volume.volumeTypeLabel(), 10, QFont::Normal, secondary(), withAlpha(primary(), 0.04), 7, 4, 1);
    second->addWidget(type);
    textColumn->addLayout(second);
    info->addPart(texts, 1);
    connect(info, &QAbstractButton::clicked, this, [this, id] { m_pane->flow()->clickVolumeRow(id); });
    line->addWidget(info, 1);

    rowWidget->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* show = new QAction(glyph(QStringLiteral("folder")) + QLatin1Char(' ') + L10n::cleanupShowInFinder(), rowWidget);
    const VolumeInfo shown = volume;
    connect(show, &QAction::triggered, this, [this, shown] {
        if (m_pane->scanner()) m_pane->scanner()->revealInFinder(shown);
    });
    rowWidget->addAction(show);
    return rowWidget;
}

double CardSelectionStep::shownSelection(const QUuid& volumeID) const {
    const AnimatedValue* shown = m_shownSelection.value(volumeID);
    return shown ? shown->value() : 0;
}

void CardSelectionStep::followSelection(const QList<VolumeInfo>& local) {
    CleanupFlow* flow = m_pane->flow();
    QSet<QUuid> listed;
    for (const VolumeInfo& volume : local) {
        listed.insert(volume.id);
        const double target = flow->selectedVolumeIDs().contains(volume.id) ? 1 : 0;
        AnimatedValue*& shown = m_shownSelection[volume.id];
        if (!shown) {
            shown = new AnimatedValue(target, this);
            const QUuid id = volume.id;
            connect(shown, &AnimatedValue::valueChanged, this, [this, id] { paintSelection(id); });
        }
        shown->easeTo(target, flow->selectionAnimationMs());
        paintSelection(volume.id);
    }
    // Cards that left the list take their fill with them.
    for (auto it = m_shownSelection.begin(); it != m_shownSelection.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_shownSelection.erase(it);
    }
}

void CardSelectionStep::paintSelection(const QUuid& volumeID) {
    QFrame* rowWidget = m_rowOf.value(volumeID);
    if (!rowWidget) return;
    setBoxColors(rowWidget, withAlpha(red(), 0.04 * shownSelection(volumeID)), Qt::transparent, 6);
}

void CardSelectionStep::refresh() {
    CleanupFlow* flow = m_pane->flow();
    const QList<VolumeInfo> all = m_pane->scanner() ? m_pane->scanner()->volumes() : QList<VolumeInfo>{};
    const QList<VolumeInfo> local = m_pane->localVolumes();
    m_waitingText->setText(L10n::cleanupScanningCards());
    m_noExternal->setText(L10n::cleanupNoExternal());
    m_noNetwork->setText(L10n::cleanupNoNetworkWarning());
    if (all.isEmpty()) {
        m_states->setCurrentIndex(0);
        return;
    }
    if (local.isEmpty()) {
        m_states->setCurrentIndex(1);
        return;
    }
    m_states->setCurrentIndex(2);
    m_listTitle->setText(L10n::cleanupSelectCard());
    const bool allChosen = flow->selectedVolumeIDs().size() == local.size();
    m_selectAllToggle->setText(allChosen ? L10n::cleanupDeselectAll() : L10n::cleanupSelectAll());
    m_selectAllToggle->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 10px; }")
                                         .arg(css(allChosen ? secondary() : blue()))), m_selectAllToggle));
    const int hidden = int(all.size() - local.size());
    m_hiddenNote->setVisible(hidden > 0);
    m_hiddenNote->setText(L10n::netsFiltered(hidden));

    const int scrolled = m_scroll->verticalScrollBar()->value();
    m_keyRows->holdFocus(m_scroll->widget());
    clear(m_rows);
    m_rowOf.clear();
    for (qsizetype i = 0; i < local.size(); ++i) {
        m_rows->addWidget(volumeRow(local[i], flow->selectedVolumeIDs().contains(local[i].id)));
        if (i + 1 < local.size()) {
            QFrame* line = divider(nullptr, css(withAlpha(primary(), 0.12)));
            line->setContentsMargins(38, 0, 0, 0);
            m_rows->addWidget(line);
        }
    }
    m_rows->addStretch(1);
    // A tick rebuilds the rows: the list stays where the user scrolled it.
    keepScrolledAfterRebuild(m_scroll, scrolled);
    m_keyRows->refresh();
    followSelection(local);

    // The cards the scan would take: a chosen card no longer listed is not counted.
    const QList<VolumeInfo> chosenVolumes = m_pane->selectedVolumes();
    m_start->setVisible(!chosenVolumes.isEmpty());
    AccessibleNames::setText(m_start, glyph(QStringLiteral("magnifyingglass")) + QLatin1Char(' ') +
                     CleanupTexts::scanStartTitle(int(chosenVolumes.size()),
                                                  chosenVolumes.isEmpty() ? QString() : chosenVolumes.first().name));
}

ScanningStep::ScanningStep(CleanupView* pane) : QWidget(pane), m_pane(pane) {
    QVBoxLayout* layout = column(14);
    setLayout(layout);
    layout->addStretch(1);
    layout->addWidget(busyIndicator(120, this), 0, Qt::AlignCenter);
    m_count = wrappedLabel(QString(), 13, QFont::Normal, secondary(), this);
    m_count->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_count->setObjectName(QStringLiteral("scanningCount"));
    // Its figures grow with the card: the line wraps rather than losing its end.
    m_detail = wrappedLabel(QString(), 11, QFont::Normal, secondary(), this);
    m_detail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_detail->setObjectName(QStringLiteral("scanningDetail"));
    // Only the line changes while a share answers, a few times a second.
    connect(pane->flow(), &CleanupFlow::copiesLookedAtChanged, this, [this] {
        if (isVisible()) refreshDetail();
    });
    layout->addWidget(m_count);
    layout->addWidget(m_detail);
    layout->addStretch(1);
}

void ScanningStep::refresh() {
    setWrappedText(m_count, L10n::scanningNCards(int(m_pane->flow()->selectedVolumeIDs().size())));
    refreshDetail();
}

void ScanningStep::refreshDetail() {
    const std::optional<std::pair<int, int>> looked = m_pane->flow()->copiesLookedAt();
    setWrappedText(m_detail, looked ? L10n::cleanupCheckingCopies(looked->first, looked->second)
                             : L10n::cleanupScanningFolders());
}
