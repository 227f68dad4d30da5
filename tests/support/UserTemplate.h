#pragma once

#include "model/FolderStructureTemplate.h"

#include <QString>

// Saves one folder template of the user's own, as the template editor would,
// and gives it back; it replaces any templates saved before.
inline FolderStructureTemplate saveUserTemplate(const QString& key, const QString& name, const QString& pattern) {
    FolderStructureTemplate own;
    own.key = key;
    own.name = name;
    own.pattern = pattern;
    own.userDefined = true;
    FolderStructureTemplate::saveUserTemplates({own});
    return own;
}
