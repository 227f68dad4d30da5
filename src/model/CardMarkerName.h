#pragma once

#include <QString>

// The name of the marker a verified copy leaves in a card's root. Only that
// regular file in the root is the app's own: a folder of the name, or a file
// of it deeper down, is the user's data, copied and counted like any other.
namespace CardMarkerName {

inline QString fileName() { return QStringLiteral(".Vovi_COPIED_OK"); }

}  // namespace CardMarkerName
