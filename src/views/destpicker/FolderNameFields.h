#pragma once

#include "engine/FolderNameCheck.h"
#include "model/CopyRequest.h"
#include "platform/DestinationNameRules.h"

#include <QDateTime>
#include <QList>

#include <optional>

// Which of the pane's fields makes a folder name the destination cannot
// hold, so the line saying why stands under the field that was typed in.
namespace FolderNameFields {

using FolderNameCheck::Problem;

struct Problems {
    std::optional<Problem> any;  // the first folder of any card that cannot be made: the copy cannot start
    std::optional<Problem> projectName;
    std::optional<Problem> customPattern;
    std::optional<Problem> prefix;
    std::optional<Problem> suffix;
    bool operator==(const Problems&) const = default;
};

// `requests`: each card's request as a start would hand it over;
// `withoutProject`: the same requests had no project name been typed.
// A field is blamed for a name too long only when the name fits without
// the field's text, and for a refused character only when its own text
// holds one (a name filled into a template is made safe on the way).
Problems check(const QList<CopyRequest>& requests, const QList<CopyRequest>& withoutProject,
               const QString& typedProject, const DestinationNameRules& rules, const QDateTime& now);

}  // namespace FolderNameFields
