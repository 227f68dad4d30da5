#pragma once

#include <QIcon>

// The application's icon: the icon theme's, where the desktop has it
// installed, else the one compiled into the program.
namespace AppIcon {

QIcon icon();
// The compiled-in picture's resource path.
inline constexpr const char* kResourcePath = ":/icons/redoroz.svg";

}  // namespace AppIcon
