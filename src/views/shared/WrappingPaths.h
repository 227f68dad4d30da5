#pragma once

#include <QString>

// Texts shown in a wrapped label that carry paths (a note naming the backup
// folder, an error naming a file): a path holds no blank, so a long one
// would run past the label's edge. Each "/" followed by more of the path
// becomes a place the line may break (a zero-width space after it), which
// shows nothing where the line does not break; so do "_" and "." inside a
// name longer than a dozen characters. So does any run of more than
// 20 characters with no place to break (a name from outside: another
// machine's lock may hold a thousand letters in a row), so no such text can
// widen the label and the window it lies in.
namespace WrappingPaths {

QString breakable(const QString& text);

}  // namespace WrappingPaths
