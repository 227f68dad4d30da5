#pragma once

#include <QString>

// What the window says of a stored file or list it could not read and set
// aside, in Chinese and English, in the language in force at the call as
// every L10n text is.
namespace StoredDataTexts {

// The names of what was set aside, as they stand inside the notice.
QString settingsFile();
QString destinationPresets();
QString cameraPositionPresets();
QString cardCameraPositions();
QString speedHistory();
QString folderTemplates();
QString hiddenBuiltInTemplates();
// Anything else, by the name it is stored under.
QString storedItem(const QString& name);

// One sentence: what could not be read, that the app goes on without it,
// and where the original now is.
QString setAside(const QString& what, const QString& originalPath);

}  // namespace StoredDataTexts
