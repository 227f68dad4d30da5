#pragma once

#include "model/CopyJob.h"
#include "platform/VolumeEjector.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Eject from the completion card of a batch: every card the batch copied is
// unmounted and ejected, each on its own, and once all have answered one
// sentence says which went and which refused (and why).
namespace BatchEject {

struct Card {
    QString name;
    QString mountPoint;
};

// Unmounts and ejects one volume; `done` follows on the GUI thread.
using Ejector = std::function<void(const QString& mountPoint, std::function<void(const EjectResult&)> done)>;

// The shared ejector of the application.
Ejector systemEjector();

// The batch's cards in batch order, each mount point once, less those whose
// copy failed; a batch that
// names none falls back to `fallbackMountPoint`.
QList<Card> cardsOf(const QList<std::shared_ptr<CopyJob>>& jobs, const std::optional<QString>& fallbackMountPoint);

// "Ejected A001, B002", with each refusal named after it.
QString outcomeText(const QList<std::pair<Card, EjectResult>>& results);

// Asks `ejector` for every card at once and calls `say` once with the
// outcome text when the last one has answered.
void run(const QList<Card>& cards, const Ejector& ejector, std::function<void(const QString& text)> say);

}  // namespace BatchEject
