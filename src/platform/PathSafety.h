#pragma once

#include <QString>

// Names taken from outside (volume labels, remarks, project names, template
// levels, manifest paths) become part of a path only through these.
namespace PathSafety {

// One path segment: "/" and NUL become "_", and a name that is empty, "." or
// ".." becomes `fallback` (itself made safe; "_" when that is unsafe too).
QString safeSegment(const QString& name, const QString& fallback = QStringLiteral("_"));

// Each "/"-separated part of a relative path through safeSegment, empty parts dropped.
QString safeRelativePath(const QString& relativePath);

// True when `path`, once cleaned, is `root` itself or lies below it.
bool isUnderRoot(const QString& root, const QString& path);

// A relative path read from a file on a shared medium: not absolute, no ".."
// part, no NUL, not empty.
bool isSafeRelativePath(const QString& relativePath);

}  // namespace PathSafety
