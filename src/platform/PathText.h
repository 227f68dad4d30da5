#pragma once

#include <QString>

// Paths as texts: the forms the window shows and the mount table compares.
namespace PathText {

// "/a/b/" → "/a/b"; "/" stays.
QString withoutTrailingSlash(const QString& path);

// The last component, trailing slashes ignored: "/media/me/Day 1/" → "Day 1";
// the root stays "/".
QString lastPathComponent(const QString& path);

}  // namespace PathText
