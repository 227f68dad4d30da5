#pragma once

#include <QString>

// Where the application keeps its files, by the XDG base-directory rules.
// Every call reads the environment again, so tests can point HOME and the
// XDG variables at a temporary folder.
namespace AppPaths {

inline constexpr const char* kAppFolder = "VoviZudurOrodod";

QString configDir();        // $XDG_CONFIG_HOME/VoviZudurOrodod
QString dataDir();          // $XDG_DATA_HOME/VoviZudurOrodod (application support)
QString reportsDir();       // dataDir()/Reports
QString stateDir();         // $XDG_STATE_HOME/VoviZudurOrodod
QString logsDir();          // stateDir()/Logs
QString settingsFilePath(); // configDir()/settings.json

// A private folder for temporary files: mode 0700, owned by this user, never a
// link. Created on demand; empty when no such folder can be made.
QString privateTempDir();

// Creates `path` (and parents) when missing; false when that fails.
bool ensureDir(const QString& path);

}  // namespace AppPaths
