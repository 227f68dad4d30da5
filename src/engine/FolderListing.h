#pragma once

#include <QHash>
#include <QSet>
#include <QString>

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
class FolderListing {
public:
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
    };
    static Folder list(const QString& folder);

    std::mutex m_mutex;
    QHash<QString, Folder> m_folders;
};
