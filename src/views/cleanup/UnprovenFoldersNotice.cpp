#include "views/cleanup/UnprovenFoldersNotice.h"

#include "l10n/L10n.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/Palette.h"
#include "views/shared/VerticalScrollArea.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
using namespace CleanupWidgets;

namespace {

// The open list never takes more than this: the step's own lists and
// buttons keep their room, and a long list scrolls within it.
constexpr int kListMaxHeight = 200;

}  // namespace

UnprovenFoldersNotice::UnprovenFoldersNotice(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("unprovenFoldersNotice"));
    setBoxColors(this, withAlpha(orange(), 0.06), withAlpha(orange(), 0.15), 7);
    QVBoxLayout* layout = column(4, 10, 8, 10, 8);
    setLayout(layout);

    QHBoxLayout* top = row(6);
    top->addWidget(symbol(QStringLiteral("exclamationmark.shield.fill"), 14, orange(), this), 0, Qt::AlignTop);
    m_title = label(QString(), 12, QFont::DemiBold, orange(), this);
    m_title->setObjectName(QStringLiteral("unprovenNoticeTitle"));
    m_title->setWordWrap(true);
    top->addWidget(m_title, 1);
    layout->addLayout(top);

    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("unprovenShowAllButton"));
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 11px; font-weight: 500;"
                                           " padding: 0px 0px 0px 20px; text-align: left; }")
                                .arg(css(blue())));
    connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);

    m_scroll = new VerticalScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("unprovenFolderList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    m_list = column(2, 20, 0, 0, 0);
    m_list->setAlignment(Qt::AlignTop);
    holder->setLayout(m_list);
    m_scroll->setWidget(holder);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setVisible(false);
    layout->addWidget(m_scroll);
    setVisible(false);
}

void UnprovenFoldersNotice::refresh(const QList<UnprovenFolder>& unproven) {
    m_unproven = unproven;
    const std::optional<QString> title = CleanupTexts::unprovenNoticeTitle(unproven);
    setVisible(title.has_value());
    if (!title) return;
    m_title->setText(*title);
    rebuildList();
}

void UnprovenFoldersNotice::setExpanded(bool expanded) {
    m_expanded = expanded;
    rebuildList();
}

void UnprovenFoldersNotice::rebuildList() {
    m_toggle->setText(glyph(m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")) +
                      QLatin1Char(' ') +
                      (m_expanded ? L10n::cleanupHideList() : L10n::cleanupShowAllN(int(m_unproven.size()))));
    clear(m_list);
    m_scroll->setVisible(m_expanded);
    if (!m_expanded) return;
    // Ticked folders first: they are the ones a deletion would take.
    QList<UnprovenFolder> ordered;
    for (const UnprovenFolder& folder : m_unproven)
        if (folder.isSelected) ordered << folder;
    for (const UnprovenFolder& folder : m_unproven)
        if (!folder.isSelected) ordered << folder;
    const bool withCard = CleanupTexts::spansCards(m_unproven);
    for (const UnprovenFolder& folder : ordered) {
        QHBoxLayout* line = row(4);
        line->addWidget(symbol(folder.isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("folder"), 10,
                               folder.isSelected ? red() : orange()));
        QLabel* name = elidedLabel(CleanupTexts::unprovenFolderName(folder, withCard), 11, QFont::DemiBold,
                                   folder.isSelected ? red() : primary());
        name->setObjectName(QStringLiteral("unprovenFolderName"));
        name->setProperty("cleanupItemId", folder.folderID.toString(QUuid::WithoutBraces));
        line->addWidget(name, 1);
        m_list->addLayout(line);
        QLabel* reason = elidedLabel(CleanupTexts::folderReasonText(folder, 0).trimmed(), 10, QFont::Normal, secondary());
        reason->setObjectName(QStringLiteral("unprovenFolderReason"));
        reason->setContentsMargins(14, 0, 0, 0);
        m_list->addWidget(reason);
        for (const QString& path : folder.uncoveredFiles) {
            QLabel* file = elidedLabel(path, 10, QFont::Medium, orange());
            file->setObjectName(QStringLiteral("unprovenFilePath"));
            file->setContentsMargins(24, 0, 0, 0);
            m_list->addWidget(file);
        }
    }
    m_scroll->widget()->adjustSize();
    m_scroll->setFixedHeight(std::min(kListMaxHeight, m_scroll->widget()->sizeHint().height()));
}
