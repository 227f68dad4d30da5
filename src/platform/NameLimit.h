#pragma once

#include <QString>

// File names are bytes: a destination takes names of at most NAME_MAX bytes
// (255 on most file systems), counted in the name's UTF-8 form. A card may
// hold a name of that very length, so every name the engine makes from a
// card's name (a part file, a name beside another file) is fitted to the
// limit, never cut inside a character.
namespace NameLimit {

inline constexpr int kDefault = 255;

// The longest name, in bytes, that the file system holding `folder` takes
// (the nearest existing folder above it is asked when it does not exist yet).
// It asks the file system, which may block: never on the GUI thread.
// kDefault when the file system cannot tell, and never more than that.
int of(const QString& folder);

int byteLength(const QString& name);

// `stem` followed by `tail` (kept whole), in at most `limit` bytes. When the
// two are too long together, the stem is cut at a character boundary and
// ends in "~" and eight hex digits of its digest, so two long names that
// share their beginning stay apart.
QString fit(const QString& stem, const QString& tail, int limit);

// fit() to the limit of `folder`, asked only when the name may come near it:
// every file system takes names of up to 128 bytes.
QString fitInFolder(const QString& folder, const QString& stem, const QString& tail);

}  // namespace NameLimit
