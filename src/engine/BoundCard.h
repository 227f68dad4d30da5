#pragma once

#include "engine/EngineError.h"
#include "engine/RootPresence.h"

#include <QString>

#include <memory>
#include <sys/types.h>

// A card root held to the file system it was on when its copy began, as
// BoundDestination holds a destination.
//
// A card that is pulled, or unmounted under a running copy (lazily, by the
// desktop or by hand), leaves its mount point behind as a plain folder of the
// disk beneath: every file still to copy then fails "not found", or with an
// I/O error, and both count as errors that waiting may cure, so each file
// would go through its attempts and waits in turn. The copy asks this instead
// before each file and between the pieces of a large one: once the card is
// gone, every remaining file fails at once with that one reason. Any thread.
class BoundCard {
public:
    // Binds `root` as it is now. A root that cannot be looked at is not
    // bound: isThere() then only asks whether the path can be reached.
    explicit BoundCard(const QString& root);
    BoundCard(const BoundCard&) = delete;
    BoundCard& operator=(const BoundCard&) = delete;

    const QString& root() const { return m_root; }
    bool isBound() const { return m_bound; }

    // Whether the card's root still is the folder of the file system it was
    // bound to, and that file system can be reached. Once found gone it
    // stays gone.
    bool isThere() { return m_presence->isThere(); }
    // isThere(), with the file system itself reached at most every few
    // milliseconds: cheap enough for every file and every piece of a large one.
    bool stillThere() { return m_presence->stillThere(); }
    bool isLost() const { return m_presence->isLost(); }

    // The reason a file was not copied: the card went.
    EngineError lostError() const;
    static bool isLostError(const EngineError& error);

private:
    QString m_root;
    bool m_bound = false;
    std::unique_ptr<RootPresence> m_presence;
};
