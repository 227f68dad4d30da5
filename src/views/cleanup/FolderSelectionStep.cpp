#include "views/cleanup/FolderSelectionStep.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "views/shared/ButtonStyles.h"
#include "engine/CleanupService.h"
#include "l10n/L10n.h"
#include "platform/FileManagerReveal.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupFolderLists.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/cleanup/TrashFilesDisclosure.h"
#include "views/cleanup/UnprovenFoldersNotice.h"
#include "views/shared/FloorScrollArea.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Palette;
using namespace CleanupWidgets;

FolderSelectionStep::FolderSelectionStep(CleanupView* pane) : QWidget(pane), m_pane(pane) {
    QVBoxLayout* layout = column(10);
    m_layout = layout;
    setLayout(layout);

    // The card count heads the step in every column: it never scrolls away.
    QHBoxLayout* header = row(6);
    header->addWidget(symbol(QStringLiteral("externaldrive.connected.to.line.below"), 12, blue()));
    m_scannedTitle = label(QString(), 13, QFont::Bold, primary(), this);
    m_scannedTitle->setObjectName(QStringLiteral("cardsScannedTitle"));
    header->addWidget(m_scannedTitle);
    header->addStretch(1);
    layout->addLayout(header);
    m_header = header;

    // All but the header, the note and the buttons scroll as one page when
    // the column is short; the buttons stay in view below it.
    m_page = scrollingPage(layout, QStringLiteral("folderPage"), 10, this);
    m_pageArea = findChild<QScrollArea*>(QStringLiteral("folderPage"));
    connect(m_pageArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_aimAtLists) aimAtListsSoon();
    });
    // A press, a wheel turn or a key in the step: the user takes over.
    qApp->installEventFilter(this);
    QVBoxLayout* page = m_page;

    // A narrow column gives each badge no more than its caption: the gap
    // between them keeps two captions from reading as one ("PreviewsEmpty Dirs").
    m_stats = row(kStatGap);
    page->addLayout(m_stats);

    m_trash = new TrashFilesDisclosure(pane->service(), this);
    page->addWidget(m_trash);

    m_deniedBanner = box(QStringLiteral("trashDeniedBanner"), withAlpha(orange(), 0.06), withAlpha(orange(), 0.15), 8, this);
    QVBoxLayout* denied = column(8, 12, 12, 12, 12);
    m_deniedBanner->setLayout(denied);
    QHBoxLayout* deniedTop = row(6);
    deniedTop->addWidget(symbol(QStringLiteral("exclamationmark.shield.fill"), 16, orange()), 0, Qt::AlignTop);
    QVBoxLayout* deniedTexts = column(2);
    m_deniedTitle = label(QString(), 13, QFont::Bold, primary(), m_deniedBanner);
    m_deniedHint = wrappedLabel(QString(), 11, QFont::Normal, secondary(), m_deniedBanner);
    m_deniedHint->setObjectName(QStringLiteral("trashPermissionHint"));
    deniedTexts->addWidget(m_deniedTitle);
    deniedTexts->addWidget(m_deniedHint);
    deniedTop->addLayout(deniedTexts, 1);
    denied->addLayout(deniedTop);
    // No permission centre to open here: the card itself is shown, where the
    // user can see who owns its trash folder.
    m_deniedButton = new QPushButton(m_deniedBanner);
    m_deniedButton->setObjectName(QStringLiteral("showDeniedCardButton"));
    m_deniedButton->setCursor(Qt::PointingHandCursor);
    m_deniedButton->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 6px;"
                                                 " padding: 7px; font-size: 12px; font-weight: 500; }")
                                      .arg(css(orange()))), m_deniedButton));
    connect(m_deniedButton, &QPushButton::clicked, this, &FolderSelectionStep::revealDeniedCard);
    denied->addWidget(m_deniedButton);
    page->addWidget(m_deniedBanner);

    // Outside the scrolling lists, on the page: its title is read whole, on
    // the lines it needs, and where the column is short the page scrolls to
    // keep the lists' first rows in view (the title a scroll above them).
    m_unproven = new UnprovenFoldersNotice(this);
    page->addWidget(m_unproven);

    // What the user chooses to delete: its first rows stay in view, the
    // banners above give way first.
    // A card's header is a row of it too: a click opens or closes the card.
    m_scroll = new FloorScrollArea(kListFloorRows,
                                   {QStringLiteral("cardSectionHeader"), QStringLiteral("folderRowHeader"), QStringLiteral("fileRow"),
                                    QStringLiteral("emptyFolderRow")},
                                   this);
    m_scroll->setObjectName(QStringLiteral("folderLists"));
    m_scroll->setAccessibleName(L10n::a11yCleanupFolderLists());
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_keepAtEnd) m_scroll->verticalScrollBar()->setValue(maximum);
        // Rows laid out after the page last asked the lists for their floor
        // (a reason arriving with a proof, a row measured at its new width)
        // would leave the lists shorter than it: the page is asked again.
        if (maximum > 0 && m_scroll->height() < static_cast<FloorScrollArea*>(m_scroll)->floorHeight())
            m_scroll->updateGeometry();
    });
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* listsHolder = new QWidget;
    // Stacked from the top over a stretch (added with the sections), not by
    // top alignment, which holds rows to their preferred height.
    m_lists = column(8);
    listsHolder->setLayout(m_lists);
    m_rows = new CleanupRowList(8, listsHolder);
    m_rows->setObjectName(QStringLiteral("folderRows"));
    m_lists->addWidget(m_rows);
    m_lists->addStretch(1);
    m_scroll->setWidget(listsHolder);
    page->addWidget(m_scroll, 1);

    QHBoxLayout* note = row(4, 0, 2, 0, 2);
    note->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), 10, orange()), 0, Qt::AlignTop);
    m_note = wrappedLabel(QString(), 10, QFont::Normal, secondary(), this);
    m_note->setObjectName(QStringLiteral("deleteOnlyFilesNote"));
    note->addWidget(m_note, 1);
    layout->addLayout(note);

    // One above the other, closer in a short column.
    m_buttons = new QBoxLayout(QBoxLayout::TopToBottom);
    m_buttons->setSpacing(10);
    layout->addLayout(m_buttons);
    m_delete = new CleanupWrapButton(this);
    m_delete->setObjectName(QStringLiteral("folderDeleteButton"));
    connect(m_delete, &QAbstractButton::clicked, this, [this] { m_pane->flow()->continueToConfirm(); });
    m_buttons->addWidget(m_delete);

    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("reselectCardButton"));
    TappablePlainButtonStyle::apply(m_back);
    connect(m_back, &QPushButton::clicked, this, [this] { m_pane->flow()->reselectCards(); });
    m_buttons->addWidget(m_back);
}

// A short column gives the way back the end of the header's line rather
// than a line of its own under the delete button: the folder lists keep the
// room, and the button still says where it leads.
void FolderSelectionStep::placeBackButton() {
    QBoxLayout* wanted = m_compact ? static_cast<QBoxLayout*>(m_header) : m_buttons;
    if (wanted->indexOf(m_back) >= 0) return;
    (m_compact ? m_buttons : static_cast<QBoxLayout*>(m_header))->removeWidget(m_back);
    wanted->addWidget(m_back);
}

void FolderSelectionStep::letGoOfRows() { m_rows->clearRows(); }

void FolderSelectionStep::appeared() {
    m_trash->setExpanded(false);
    m_unproven->collapse();
    aimAtListsSoon();
}

void FolderSelectionStep::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = height() < kRoomyHeight;
    if (compact != m_compact) {
        m_compact = compact;
        refresh();
    }
    aimAtListsSoon();
}

// Until the user's hand is on the step, every new layout of the page (the
// step just shown, the window resized, the rows arriving) aims it again.
void FolderSelectionStep::aimAtListsSoon() {
    m_aimAtLists = true;
    if (m_aimQueued) return;
    m_aimQueued = true;
    QTimer::singleShot(0, this, &FolderSelectionStep::bringListsIntoView);
}

bool FolderSelectionStep::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Home and End reach the first and the last row of the lists from
    // wherever the focus stands in them (a row, a tick, the list itself),
    // as in any list; the rows themselves have no use for the keys.
    // The first widget of the lists the key reaches takes it; it goes no further.
    if (type == QEvent::KeyPress && watched->isWidgetType() && isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool inLists = watched == m_scroll || m_scroll->isAncestorOf(qobject_cast<QWidget*>(watched));
        if (inLists && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
            (key->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
            QScrollBar* bar = m_scroll->verticalScrollBar();
            bar->setValue(key->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
            m_aimAtLists = false;
            // The rows made there take their real heights: End stays at
            // the end while they do.
            m_keepAtEnd = key->key() == Qt::Key_End;
            return true;
        }
    }
    if (m_keepAtEnd && (type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::KeyPress))
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && isAncestorOf(widget)) m_keepAtEnd = false;
    if (m_aimAtLists && (type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::KeyPress))
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && isAncestorOf(widget)) m_aimAtLists = false;
    return QWidget::eventFilter(watched, event);
}

// In a column too short for all of the step, the page scrolls the least
// that shows the first rows of the folder lists whole, the figures above
// them a scroll away: choosing what to delete is what the step is for.
void FolderSelectionStep::bringListsIntoView() {
    m_aimQueued = false;
    if (!m_aimAtLists || !isVisible()) return;
    QWidget* page = m_pageArea->widget();
    // The rows and the page as they are now, not as the last layout left them.
    m_lists->activate();
    page->layout()->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_pageArea, &request);
    const int listTop = m_scroll->mapTo(page, QPoint(0, 0)).y();
    const int floorBottom = listTop + std::min(m_scroll->height(), static_cast<FloorScrollArea*>(m_scroll)->floorHeight());
    QScrollBar* bar = m_pageArea->verticalScrollBar();
    const int shown = m_pageArea->viewport()->height();
    if (floorBottom - bar->value() > shown) bar->setValue(floorBottom - shown);
}

// A new scan is read from the card's header down, wherever the lists of
// the last one were left: now, and once its rows have been laid out.
void FolderSelectionStep::showListsFromTheirTop() {
    m_keepAtEnd = false;
    m_scroll->verticalScrollBar()->setValue(0);
    QPointer<QScrollArea> lists = m_scroll;
    QTimer::singleShot(0, this, [lists] {
        if (lists) lists->verticalScrollBar()->setValue(0);
    });
}

void FolderSelectionStep::revealDeniedCard() {
    for (const CardCleanupData& card : m_pane->service()->cardDataList()) {
        if (card.trashExistsButDenied) {
            FileManagerReveal::showFolder(card.volume.url);
            return;
        }
    }
}

void FolderSelectionStep::refresh() {
    CleanupService* service = m_pane->service();
    CleanupFlow* flow = m_pane->flow();
    const QList<CardCleanupData> scanned = flow->scannedCards();
    m_scannedTitle->setText(L10n::cardsScanned(int(scanned.size())));

    clear(m_stats);
    // A short column keeps its room for the folder lists: its parts stand
    // closer and the two buttons share a row; every text stays whole.
    m_page->setSpacing(m_compact ? 2 : 10);
    m_layout->setSpacing(m_compact ? 4 : 10);
    m_buttons->setSpacing(m_compact ? 4 : 10);
    placeBackButton();
    for (const CleanupTexts::StatBadge& badge : CleanupTexts::statBadges(*service)) {
        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("statBadge"));
        QVBoxLayout* cellLayout = column(1);
        cell->setLayout(cellLayout);
        QHBoxLayout* top = row(2);
        top->addStretch(1);
        top->addWidget(symbol(badge.icon, 9, secondary()));
        QLabel* value = label(badge.value, 12, QFont::DemiBold, secondary());
        value->setObjectName(QStringLiteral("statValue"));
        top->addWidget(value);
        top->addStretch(1);
        cellLayout->addLayout(top);
        QLabel* caption = label(badge.caption, 9, QFont::Normal, secondary());
        caption->setObjectName(QStringLiteral("statCaption"));
        cellLayout->addWidget(caption, 0, Qt::AlignHCenter);
        m_stats->addWidget(cell, 1);
    }

    m_trash->setVisible(service->anyTrash());
    if (service->anyTrash()) m_trash->refresh();

    m_deniedBanner->setVisible(service->trashAccessDenied());
    m_deniedTitle->setText(L10n::cleanupTrashCannotRead());
    setWrappedText(m_deniedHint, L10n::cleanupTrashPermissionHint());
    m_deniedButton->setText(glyph(QStringLiteral("arrow.up.forward.app")) + QLatin1Char(' ') +
                            L10n::cleanupOpenPrivacySettings());

    const QList<UnprovenFolder> unproven = flow->unprovenFolders();
    m_unproven->refresh(unproven);

    // Only the rows that changed are made again: the list stays where the
    // user left it.
    // One card's rows stand close; the sections of several cards apart.
    m_rows->setSpacing(scanned.size() == 1 ? 2 : 8);
    m_rows->setRows(CleanupFolderLists::folderListRows(flow, scanned, CleanupRows::reasonsOf(unproven)));
    if (flow->scanGeneration() != m_shownScan) {
        m_shownScan = flow->scanGeneration();
        showListsFromTheirTop();
    }

    setWrappedText(m_note, L10n::cleanupDeleteOnlyFiles());
    const bool enabled = flow->folderStepCanDelete();
    m_delete->setEnabled(enabled);
    m_delete->setLabel(glyph(QStringLiteral("trash.fill")) + QLatin1Char(' ') +
                       CleanupTexts::folderStepDeleteLabel(*service, flow->chosenFiles()));
    // Room for the label with everything ticked, so the rows above stay put
    // while the user ticks.
    m_delete->setRoomFor(glyph(QStringLiteral("trash.fill")) + QLatin1Char(' ') +
                         L10n::cleanupDeleteLabel(service->totalFileCount(), service->totalEmptyFolderCount(),
                                                  service->anyTrash() ? service->totalTrashCount() : 0,
                                                  CleanupTexts::unreadableTrashCards(service->cardDataList())));
    m_delete->setLook(Qt::white, enabled ? red() : withAlpha(gray(), 0.3), 13, QFont::DemiBold, m_compact ? 5 : 8, 7);
    // The way back says where it leads in every column.
    AccessibleNames::setText(m_back, glyph(QStringLiteral("arrow.left.circle.fill")) + QLatin1Char(' ') + L10n::cleanupReselectCard());
    m_back->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px;"
                                         " padding: %3; font-size: %4px; font-weight: 500; }")
                              .arg(css(secondary()), css(withAlpha(primary(), 0.04)))
                              .arg(m_compact ? QStringLiteral("1px 6px") : QStringLiteral("6px"))
                              .arg(m_compact ? 11 : 12)), m_back));
}
