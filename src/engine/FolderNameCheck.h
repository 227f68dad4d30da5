#pragma once

#include "model/CopyRequest.h"
#include "platform/DestinationNameRules.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Whether the folders a copy makes can be made at its destination, checked
// where the names are typed rather than found out file by file in the copy.
// Pure: the destination's rules are read beforehand (off the GUI thread).
namespace FolderNameCheck {

// Why one folder name cannot be made.
struct Problem {
    enum class Kind { tooLong, refusedCharacter };
    Kind kind = Kind::tooLong;
    QString name;        // the folder name as the copy would make it
    int bytes = 0;       // tooLong: the name's length in bytes (UTF-8)
    int limit = 0;       // tooLong: the most the destination takes
    QChar character;     // refusedCharacter
    QString fileSystem;  // refusedCharacter: the kernel's type name

    // The line shown under the field, in the current language.
    QString text() const;
    bool operator==(const Problem&) const = default;
};

// One folder name.
std::optional<Problem> checkName(const QString& name, const DestinationNameRules& rules);
// Each level of a relative path ("" levels are passed over).
std::optional<Problem> checkPath(const QString& relativePath, const DestinationNameRules& rules);
// A character of `typed` that the destination refuses, as a problem of `name`.
std::optional<Problem> refusedIn(const QString& typed, const QString& name, const DestinationNameRules& rules);

// The folders a copy of `request` makes below its destination: its card
// folder and the template folders of a file of `date`. Dates of one format
// all have one length, so one date stands for every file.
std::optional<Problem> checkRequest(const CopyRequest& request, const DestinationNameRules& rules,
                                    const QDateTime& date);

// A folder template as its editor holds it, before any card or project is
// known: {project} and {camera} count as one character each, so a level too
// long here is too long for every copy.
std::optional<Problem> checkTemplate(const QString& pattern, const QString& dateFormat,
                                     const DestinationNameRules& rules = {});

}  // namespace FolderNameCheck
