/*
 * Shows the trash files the cleanup service lists, grouped under their cards, below a header that
 * folds them away. The constructor, a header click and an outside call all end in refresh(), which
 * rewrites the header and rebuilds the list to match m_expanded. setExpanded() wraps that rebuild
 * in an optional animation, so what it needs from the old list has to be taken before refresh()
 * runs. The service is held as a bare pointer and read on each refresh, so it must outlive the
 * widget.
 */
#include "views/cleanup/TrashFilesDisclosure.h"

#include "engine/CleanupService.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/FoldAnimation.h"

#include <QHBoxLayout>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace Palette;
using namespace CleanupWidgets;

TrashFilesDisclosure::TrashFilesDisclosure(CleanupService* service, QWidget* parent)
    : QWidget(parent), m_service(service) {
    setObjectName(QStringLiteral("trashFilesDisclosure"));
    QFrame* frame = box(QStringLiteral("trashDisclosureBox"), withAlpha(red(), 0.02), Qt::transparent, 5, this);
    QVBoxLayout* outer = column(0);
    setLayout(outer);
    outer->addWidget(frame);
    QVBoxLayout* layout = column(0);
    frame->setLayout(layout);

    auto* header = new ClickableRow(frame);
    header->setObjectName(QStringLiteral("trashDisclosureHeader"));
    header->content()->setSpacing(4);
    header->content()->setContentsMargins(6, 5, 6, 5);
    m_chevron = label(QString(), 10, QFont::Bold, secondary());
    m_title = label(QString(), 10, QFont::Medium, secondary());
    m_total = label(QString(), 10, QFont::Normal, secondary());
    m_total->setObjectName(QStringLiteral("trashDisclosureTotal"));
    header->addPart(m_chevron);
    header->addPart(m_title);
    // An empty part that takes all the spare width, which pushes the total to the right edge.
    header->addPart(new QWidget, 1);
    header->addPart(m_total);
    connect(header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded, CleanupMotion::kTrashListMs); });
    m_header = header;
    layout->addWidget(header);

    m_list = new QWidget(frame);
    m_list->setObjectName(QStringLiteral("trashFileList"));
    m_listLayout = column(2, 0, 0, 0, 4);
    m_list->setLayout(m_listLayout);
    layout->addWidget(m_list);
    // Fills in the texts and, as m_expanded starts false, hides the list.
    refresh();
}

void TrashFilesDisclosure::setExpanded(bool expanded, int animationMs) {
    // The QPointer turns null once the animation object is deleted, so a finished one that is gone
    // is skipped here.
    if (m_unfolding) {
        // Stopped early it would keep the height it had reached.
        m_unfolding->stop();
        m_list->setMinimumHeight(0);
        m_list->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // Compared before m_expanded is overwritten: asking an open list to open again still refreshes
    // it but plays nothing.
    const bool animate = animationMs > 0 && expanded != m_expanded;
    // Taken before refresh(), which hides and empties the list; the folding is played with this
    // picture, not with the real rows.
    const QPixmap open = animate && !expanded ? FoldAnimation::pictureOf(m_list) : QPixmap();
    m_expanded = expanded;
    refresh();
    if (!animate) return;
    if (expanded && m_list->isVisible())
        m_unfolding = FoldAnimation::unfold(m_list, animationMs);
    else if (auto* column = qobject_cast<QBoxLayout*>(m_list->parentWidget()->layout()))
        FoldAnimation::foldAway(column, column->indexOf(m_list), open, animationMs);
}

void TrashFilesDisclosure::refresh() {
    m_chevron->setText(glyph(m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    m_title->setText(L10n::cleanupTrashDetail());
    m_total->setText(m_service->totalTrashFormattedSize());
    m_list->setVisible(m_expanded);
    // Emptied before the check below, so closing drops the rows and reopening builds them from the
    // service's current data instead of adding them under the old ones.
    clear(m_listLayout);
    if (!m_expanded) return;
    for (const CardCleanupData& card : m_service->cardDataList()) {
        // A card needs listed files as well as trash, or its name would stand over nothing.
        if (!card.hasTrash() || card.trashFiles.isEmpty()) continue;
        QLabel* name = elidedLabel(card.volume.shownName(), 9, QFont::DemiBold, secondary());
        // The name starts at 16 and its files at 28, so each file sits 12 further in than its
        // card.
        name->setContentsMargins(16, 4, 0, 0);
        m_listLayout->addWidget(name);
        for (const CleanupTrashFileItem& file : card.trashFiles) {
            auto* fileRow = new ClickableRow(m_list);
            fileRow->setObjectName(QStringLiteral("trashFileRow"));
            fileRow->content()->setSpacing(5);
            fileRow->content()->setContentsMargins(28, 2, 6, 2);
            fileRow->addPart(symbol(QStringLiteral("doc.fill"), 8, withAlpha(red(), 0.5)));
            fileRow->addPart(elidedLabel(file.name, 10, QFont::Normal, blue()), 1);
            fileRow->addPart(label(file.formattedSize(), 9, QFont::Normal, secondary()));
            fileRow->addPart(symbol(QStringLiteral("arrow.up.forward.app"), 8, withAlpha(blue(), 0.5)));
            // The click comes long after this loop, when the service's list may have changed, so
            // the handler carries its own copy and not the loop's reference.
            const CleanupTrashFileItem item = file;
            connect(fileRow, &QAbstractButton::clicked, fileRow, [item] { item.revealInFinder(); });
            m_listLayout->addWidget(fileRow);
        }
    }
}
