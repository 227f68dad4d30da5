#pragma once

#include "model/DestinationPreset.h"

#include <QString>

// The names quick targets go by wherever they are listed (chips, tabs,
// menus, the manager): each preset's own name as FolderDisplayName::named
// shows it and, where two or more presets read alike ("SHUTTLE" twice), the
// last folders above each that tell them apart: "SHUTTLE (anna)",
// "SHUTTLE (bob)". Pure text work, nothing is looked up on disk.
namespace PresetNames {

QString shown(const DestinationPreset& preset, const QList<DestinationPreset>& all);

}  // namespace PresetNames
