#pragma once

#include <QString>

// A folder on the card being copied is no destination: the copy would prove
// the card against itself, and a cleanup would then take the only copy.
namespace DestinationOnCard {

// Whether `root` is the card at `cardRoot`, lies inside it, or lies on the
// card's own file system (a card mounted twice, or reached through a link).
// `reachedAs`: the path the copy writes `root` through, when it is bound
// (see BoundDestination); the root itself otherwise. A card that is a plain
// folder of a larger disk, not a file system of its own, holds only what is
// inside it. Reads the file system: call it off the GUI thread.
bool isOnCard(const QString& root, const QString& reachedAs, const QString& cardRoot);

}  // namespace DestinationOnCard
