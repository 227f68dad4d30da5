#pragma once

#include <QByteArray>
#include <QString>

class SettingsStore;

// Stored lists that can no longer be read count as empty (or as built-ins),
// but the user's bytes are never simply overwritten: the unreadable data is
// copied to "<key>.corrupt-<time>" in the configuration folder, where support
// can recover it, and the window is told once (SetAsideNotices).
namespace StoredDataRescue {

// Writes `data` to a new file named after `key` and the current UTC time (a
// free name is chosen when one exists already). The same bytes set aside
// before under the same key, in this session or an earlier one, are not
// copied again: that copy's path is returned and nothing new is noted.
// Returns the file's path, or an empty string when nothing could be written.
// `folder` defaults to AppPaths::configDir().
QString keepAside(const QString& key, const QByteArray& data, const QString& folder = QString());

// Sets aside what `store` holds under `key` in the bytes it was stored as:
// data as its bytes, text as its characters (UTF-8), and a value of any
// other type as a copy of the settings file that holds it. Into the settings
// file's folder, or `folder` where one is given.
QString keepStoredValueAside(const SettingsStore& store, const QString& key, const QString& folder = QString());

}  // namespace StoredDataRescue
