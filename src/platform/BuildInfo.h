#pragma once

#include <QString>

// Facts fixed at build time. The maker's addresses come from one build
// setting whose default lies under the reserved ".invalid" domain.
namespace BuildInfo {

inline QString version() { return QStringLiteral(REDOROZ_VERSION); }
inline QString serviceBaseUrl() { return QStringLiteral(REDOROZ_SERVICE_BASE_URL); }
inline QString contactEmail() { return QStringLiteral(REDOROZ_CONTACT_EMAIL); }
// The base name of the installed desktop entry (data/redoroz.desktop): the
// desktop finds the application's name and icon through it.
inline QString desktopEntryName() { return QStringLiteral("redoroz"); }

}  // namespace BuildInfo
