/*
 * Looks the icon up in the theme under the desktop entry's name.
 */
#include "views/shared/AppIcon.h"

#include "platform/BuildInfo.h"

#include <QString>

namespace AppIcon {

QIcon icon() {
    return QIcon::fromTheme(BuildInfo::desktopEntryName(), QIcon(QString::fromLatin1(kResourcePath)));
}

}  // namespace AppIcon
