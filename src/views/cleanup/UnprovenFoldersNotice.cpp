#include "views/cleanup/UnprovenFoldersNotice.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "l10n/WholeWords.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/Palette.h"
#include "views/shared/VerticalScrollArea.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
using namespace CleanupWidgets;

namespace {

// The open list never takes more than this, and gives way down to a few
// lines before the step's own list gives up a row.
constexpr int kListMaxHeight = 200;
constexpr int kListMinHeight = 60;

// The nearest scrolling page around `widget`, if any.
QScrollArea* pageAround(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* page = qobject_cast<QScrollArea*>(w)) return page;
    return nullptr;
}

}  // namespace

UnprovenFoldersNotice::UnprovenFoldersNotice(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("unprovenFoldersNotice"));
    setBoxColors(this, withAlpha(orange(), 0.06), withAlpha(orange(), 0.15), 7);
    QVBoxLayout* layout = column(4, 10, 4, 10, 4);
    setLayout(layout);

    QHBoxLayout* top = row(6);
    m_icon = symbol(QStringLiteral("exclamationmark.shield.fill"), 14, orange(), this);
    top->addWidget(m_icon, 0, Qt::AlignTop);
    // Wrapped onto the lines it needs, never cut: it says how many folders
    // stay on the card and why.
    m_title = label(QString(), 12, QFont::DemiBold, orange(), this);
    m_title->setObjectName(QStringLiteral("unprovenNoticeTitle"));
    m_title->setWordWrap(true);
    top->addWidget(m_title, 1);

    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("unprovenShowAllButton"));
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 11px; font-weight: 500;"
                                           " padding: 0px; text-align: right; }")
                                .arg(css(blue()))), m_toggle));
    connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    top->addWidget(m_toggle, 0, Qt::AlignTop);
    layout->addLayout(top);

    m_scroll = new VerticalScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("unprovenFolderList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setVisible(false);
    layout->addWidget(m_scroll);
    setVisible(false);
}

void UnprovenFoldersNotice::refresh(const QList<UnprovenFolder>& unproven) {
    const std::optional<QString> title = CleanupTexts::unprovenNoticeTitle(unproven);
    setVisible(title.has_value());
    if (title) m_title->setText(WholeWords::kept(*title));
    // A tick elsewhere rebuilds the step; the list, up to hundreds of lines,
    // is built again only when what it says changes.
    if (!m_built || unproven != m_unproven) {
        m_unproven = unproven;
        m_built = false;
        if (m_expanded) rebuildList();
    }
    showState();
}

void UnprovenFoldersNotice::setExpanded(bool expanded) {
    m_expanded = expanded;
    if (m_expanded && !m_built) rebuildList();
    showState();
    if (!m_expanded) return;
    // Opened where the column scrolls: the list is brought into view.
    QPointer<QWidget> list = m_scroll;
    QTimer::singleShot(0, this, [this, list] {
        if (QScrollArea* page = pageAround(this); page && list && list->isVisible()) page->ensureWidgetVisible(list, 0, 0);
    });
}

int UnprovenFoldersNotice::tallestTitleHeight() const {
    // The title's share of its row, worked out from the notice's own width:
    // a label just shown still has the width it last had.
    const QMargins margins = layout()->contentsMargins();
    const int width = this->width() - margins.left() - margins.right() - m_icon->sizeHint().width() -
                      m_toggle->minimumWidth() - 2 * 6;
    if (width <= 0 || m_unproven.isEmpty()) return 0;
    // None, one, all but one or all of them ticked: the wordings a tick
    // moves between, at their longest counts.
    const qsizetype all = m_unproven.size();
    int tallest = 0;
    for (const qsizetype ticked : {qsizetype(0), qsizetype(1), all - 1, all}) {
        QList<UnprovenFolder> folders = m_unproven;
        for (qsizetype i = 0; i < folders.size(); ++i) folders[i].isSelected = i < ticked;
        const std::optional<QString> title = CleanupTexts::unprovenNoticeTitle(folders);
        if (!title) continue;
        QLabel probe;
        probe.setFont(m_title->font());
        probe.setWordWrap(true);
        probe.setText(WholeWords::kept(*title));
        tallest = std::max(tallest, probe.heightForWidth(width));
    }
    return tallest;
}

void UnprovenFoldersNotice::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The height its longest wording takes: a tick that rewords it moves
    // nothing below.
    m_title->setMinimumHeight(tallestTitleHeight());
}

void UnprovenFoldersNotice::showState() {
    const QString showAll = glyph(QStringLiteral("chevron.right")) + QLatin1Char(' ') + L10n::cleanupShowAllN(int(m_unproven.size()));
    const QString hide = glyph(QStringLiteral("chevron.down")) + QLatin1Char(' ') + L10n::cleanupHideList();
    // As wide as the wider of its two words, so the title beside it wraps
    // the same way whether the list is open or closed.
    const QFontMetrics metrics(m_toggle->font());
    m_toggle->setMinimumWidth(std::max(metrics.horizontalAdvance(showAll), metrics.horizontalAdvance(hide)) + 2);
    AccessibleNames::setText(m_toggle, m_expanded ? hide : showAll);
    m_title->setMinimumHeight(tallestTitleHeight());
    m_scroll->setVisible(m_expanded);
}

QWidget* UnprovenFoldersNotice::folderLines(const UnprovenFolder& folder, bool withCard) {
    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("unprovenFolder"));
    QVBoxLayout* layout = column(1);
    lines->setLayout(layout);
    QHBoxLayout* line = row(4);
    line->addWidget(symbol(folder.isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("folder"), 10,
                           folder.isSelected ? red() : orange()));
    QLabel* name = elidedLabel(CleanupTexts::unprovenFolderName(folder, withCard), 11, QFont::DemiBold,
                               folder.isSelected ? red() : primary());
    name->setObjectName(QStringLiteral("unprovenFolderName"));
    name->setProperty("cleanupItemId", folder.folderID.toString(QUuid::WithoutBraces));
    line->addWidget(name, 1);
    layout->addLayout(line);
    // Why it is not proven, read whole on the lines it needs.
    QLabel* reason = wrappedLabel(CleanupTexts::folderReasonHeadline(folder), 10, QFont::Normal, secondary());
    reason->setObjectName(QStringLiteral("unprovenFolderReason"));
    reason->setContentsMargins(14, 0, 0, 0);
    layout->addWidget(reason);
    // The first files name what is at stake, under why each is not proven
    // when the copy lists the folder's files; a card of thousands of new
    // files gets a line that counts the rest, not a label each.
    const QList<CleanupTexts::FilesOfAReason> groups = CleanupTexts::folderFilesByReason(folder);
    qsizetype named = 0;
    qsizetype files = 0;
    for (const CleanupTexts::FilesOfAReason& group : groups) {
        files += group.paths.size();
        if (named >= kFilesNamed) continue;
        if (!group.reason.isEmpty()) {
            QLabel* why = wrappedLabel(group.reason, 10, QFont::Medium, secondary());
            why->setObjectName(QStringLiteral("unprovenFileReason"));
            why->setContentsMargins(24, 0, 0, 0);
            layout->addWidget(why);
        }
        for (qsizetype i = 0; i < group.paths.size() && named < kFilesNamed; ++i, ++named) {
            QLabel* file = elidedLabel(group.paths[i], 10, QFont::Medium, orange());
            file->setObjectName(QStringLiteral("unprovenFilePath"));
            file->setContentsMargins(group.reason.isEmpty() ? 24 : 34, 0, 0, 0);
            layout->addWidget(file);
        }
    }
    if (files > kFilesNamed) {
        QLabel* more = label(L10n::cleanupAndMoreN(int(files - kFilesNamed)), 10, QFont::Normal, secondary());
        more->setObjectName(QStringLiteral("unprovenMoreFiles"));
        more->setContentsMargins(24, 0, 0, 0);
        layout->addWidget(more);
    }
    return lines;
}

void UnprovenFoldersNotice::rebuildList() {
    m_built = true;
    // Ticked folders first: they are the ones a deletion would take.
    QList<UnprovenFolder> ordered;
    for (const UnprovenFolder& folder : m_unproven)
        if (folder.isSelected) ordered << folder;
    for (const UnprovenFolder& folder : m_unproven)
        if (!folder.isSelected) ordered << folder;
    const bool withCard = CleanupTexts::spansCards(m_unproven);
    // Filled before it is shown, so its height is known at once.
    auto* holder = new QWidget;
    QVBoxLayout* list = column(4, 20, 0, 0, 0);
    list->setAlignment(Qt::AlignTop);
    holder->setLayout(list);
    for (qsizetype i = 0; i < ordered.size() && i < kFoldersNamed; ++i) list->addWidget(folderLines(ordered[i], withCard));
    if (ordered.size() > kFoldersNamed) {
        QLabel* more = label(L10n::cleanupAndMoreFolders(int(ordered.size() - kFoldersNamed)), 10, QFont::Normal, secondary());
        more->setObjectName(QStringLiteral("unprovenMoreFolders"));
        list->addWidget(more);
    }
    m_scroll->setWidget(holder);
    holder->setAutoFillBackground(false);  // the notice's own tint shows through
    const int needed = holder->sizeHint().height();
    m_scroll->setMinimumHeight(std::min(needed, kListMinHeight));
    m_scroll->setMaximumHeight(std::min(needed, kListMaxHeight));
}
