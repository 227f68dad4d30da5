#pragma once

// Qt's own texts, which the window shows in its standard panels and dialogs
// (a file panel's "Look in", "Save", a message box's buttons), follow the
// interface language: Qt ships them as qtbase_<language>.qm files.
namespace QtTranslations {

// Installs Qt's Chinese texts on the application when the interface is
// Chinese and takes them away when it is not. Returns whether Qt's texts are
// now Chinese (false also when the translation files are missing: Qt then
// speaks English, and the window's own texts stay Chinese).
bool apply();

}  // namespace QtTranslations
