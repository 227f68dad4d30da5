#include "views/cleanup/DeletingStep.h"

#include "engine/CleanupService.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
using namespace CleanupWidgets;

DeletingStep::DeletingStep(CleanupView* pane) : QWidget(pane), m_pane(pane) {
    QVBoxLayout* layout = column(14, 10, 0, 10, 0);
    setLayout(layout);
    layout->addStretch(1);
    // The bar below says how far the deletion has come: no second,
    // indeterminate bar above it.
    QHBoxLayout* title = row(5);
    title->addStretch(1);
    m_title = label(QString(), 14, QFont::DemiBold, primary(), this);
    // The title ends in an ellipsis of its own: in a narrow pane it wraps
    // rather than widen the pane.
    m_title->setWordWrap(true);
    title->addWidget(m_title);
    title->addStretch(1);
    layout->addLayout(title);
    m_bar = new CleanupProgressBar(this);
    m_bar->setObjectName(QStringLiteral("deleteProgressBar"));
    layout->addWidget(m_bar);
    QVBoxLayout* counts = column(4);
    m_files = label(QString(), 13, QFont::Normal, secondary(), this);
    m_files->setObjectName(QStringLiteral("deletingFilesCount"));
    m_empty = label(QString(), 12, QFont::Normal, orange(), this);
    m_trash = label(QString(), 12, QFont::Normal, red(), this);
    // Shown for most deletions (card files are read before they go): it
    // wraps in the pane's width rather than widen the pane.
    m_reading = wrappedLabel(QString(), 12, QFont::Normal, secondary(), this);
    m_reading->setAlignment(Qt::AlignHCenter);
    m_reading->setObjectName(QStringLiteral("readingCopiesAgain"));
    // Each line wraps, centred, within the pane's width: a long one (the
    // copies read again, their bytes) takes a second line instead of being
    // cut or widening the pane, and with it the window.
    for (QLabel* line : {m_files, m_empty, m_trash, m_reading}) {
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        counts->addWidget(line);
    }
    // A copy of a long clip takes a while to read: its bytes are followed
    // between the files' own updates.
    m_readingTimer = new QTimer(this);
    m_readingTimer->setInterval(200);
    connect(m_readingTimer, &QTimer::timeout, this, &DeletingStep::refresh);
    layout->addLayout(counts);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelDeletionButton"));
    m_cancel->setCheckable(true);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_pane->flow()->cancelDeletion()) refresh();
    });
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void DeletingStep::refresh() {
    CleanupService* service = m_pane->service();
    setWrappedText(m_title, L10n::cleanupDeleting());
    m_bar->setValue(service->deleteProgress());
    setWrappedText(m_files, L10n::cleanupDeletedNFiles(service->deletedCount()));
    m_files->setVisible(service->deletedCount() > 0);
    setWrappedText(m_empty, L10n::cleanupDeletedNEmpty(service->deletedEmptyDirCount()));
    m_empty->setVisible(service->deletedEmptyDirCount() > 0);
    setWrappedText(m_trash, L10n::cleanupDeletedNTrash(service->clearedTrashItemCount()));
    m_trash->setVisible(service->clearedTrashItemCount() > 0);
    const int toRead = service->copiesToReadAgain();
    setWrappedText(m_reading, CleanupChangeTexts::readingCopiesAgain(
        std::min(service->copiesReadAgain(), toRead), toRead,
        ByteFormatter::format(std::min(service->bytesReadAgain(), service->bytesToReadAgain())),
        ByteFormatter::format(service->bytesToReadAgain())));
    m_reading->setVisible(service->isDeleting() && toRead > 0);
    if (service->isDeleting() && toRead > 0 && isVisible())
        m_readingTimer->start();
    else
        m_readingTimer->stop();
    m_cancel->setText(L10n::cancel());
    // Pressed and disabled once asked to stop; past 95 % there is nothing left to save.
    const bool asked = m_pane->flow()->cancelRequested();
    m_cancel->setChecked(asked);
    m_cancel->setEnabled(!asked && service->deleteProgress() <= 0.95);
}
