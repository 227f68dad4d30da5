#pragma once

#include "app/CompletionOverlay.h"
#include "app/WindowState.h"
#include "model/CopyJob.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <memory>

// The completion card as a reader sees it, shown for one job, for tests that
// read a real copy back from the card.
namespace CompletionCard {

// The value of the card's row `row` (its object name, "statNotes" and the
// like) as shown for the job, without the zero-width spaces that let a long
// path wrap at its slashes; empty where the card shows no such row.
inline QString row(const std::shared_ptr<CopyJob>& job, const char* row) {
    WindowState state;
    CompletionOverlay overlay(&state, nullptr);
    overlay.resize(1200, 640);
    overlay.showFor({job}, std::nullopt);
    const QWidget* shown = overlay.findChild<QWidget*>(QString::fromLatin1(row));
    if (!shown || shown->isHidden()) return {};
    return shown->findChild<QLabel*>(QStringLiteral("statValue"))->text().remove(QChar(0x200B));
}

// The card's notes: what was already there, written, set aside or not kept.
inline QString notes(const std::shared_ptr<CopyJob>& job) { return row(job, "statNotes"); }

}  // namespace CompletionCard
