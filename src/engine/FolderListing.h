#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

// The names the destination's folders held when a copy first looked at
// them, each folder read in one listing instead of one look per file: on a
// share every look is a round trip, and most targets of a copy are new.
//
// Its one answer, "surely absent", is only ever a reason to skip a look at
// a target. A name that may stand for the target (another case, another
// Unicode form) counts as present, and so does a folder that cannot be
// listed. A name that arrives after the listing is not seen: whoever
// relies on the answer must place its file so that it never replaces one
// (a rename that refuses an existing name).
//
// A destination decides what its listings give, and one may never end (a
// FUSE server that keeps making names up) or hold millions of names: the
// listing keeps at most a bound of names in all, and a folder that would
// pass it, or whose listing is cut short by a cancel or by its drive going,
// counts as not listed, so each of its targets is looked at on its own.
class FolderListing {
public:
    struct Stops {
        // The most names held, over every folder listed.
        qint64 nameBound = kDefaultNameBound;
        // Raised by cancel: a listing under way stops.
        const std::atomic<bool>* cancel = nullptr;
        // False once the drive went: a listing under way stops.
        std::function<bool()> driveThere;
    };
    // A copy of a card lists the folders its own files go to: room for all
    // of them twice over (an earlier copy's and somebody else's of the same
    // names), and for folders that hold other things.
    static qint64 nameBoundFor(qint64 fileCount) { return 2 * fileCount + kDefaultNameBound; }
    static constexpr qint64 kDefaultNameBound = 65536;
    // Names read between two looks at the drive.
    static constexpr int kNamesBetweenLooks = 256;

    FolderListing() = default;
    explicit FolderListing(Stops stops);

    // True when `target` did not exist as its folder was listed: the folder
    // was missing, or listed without a name that could be the target's.
    bool surelyAbsent(const QString& target);

    // The key under which names compare: what a case-insensitive,
    // normalising destination (exFAT, SMB) takes for one name.
    static QString keyOf(const QString& name);

private:
    struct Folder {
        bool missing = false;  // no folder there: nothing beneath it exists
        bool listed = false;   // `names` holds everything it held
        QSet<QString> names;
        qint64 held = 0;  // what its names took of the bound
    };
    Folder list(const QString& folder);
    bool cancelled() const;
    bool driveGone() const;

    Stops m_stops;
    // Names that may still be held: taken as a listing reads them, given
    // back by a listing that does not count.
    std::atomic<qint64> m_namesLeft{kDefaultNameBound};
    std::mutex m_mutex;
    QHash<QString, Folder> m_folders;
};
