#pragma once

#include <QString>

// Texts about what a copy's records let cleanup prove. In Chinese and English, following the language in
// force.
namespace CopyProofTexts {

// A report whose record of every file, or of where each copy went, could
// not be written: cleanup will not take this copy as proof.
QString recordsUnwritten();

}  // namespace CopyProofTexts
