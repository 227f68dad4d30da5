#pragma once

#include <QString>

// Texts about what a copy's records let cleanup prove, and what its look at
// the copies cannot see. In Chinese and English, following the language in
// force.
namespace CopyProofTexts {

// A report whose record of every file, or of where each copy went, could
// not be written: cleanup will not take this copy as proof.
QString recordsUnwritten();
// The confirm step's notice for a destination where a copy written over
// with its size and time kept is not seen without reading it.
QString unseenChangesTitle();
QString unseenChangesAt(const QString& destination);

}  // namespace CopyProofTexts
