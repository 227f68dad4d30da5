#pragma once

#include <QString>

// Whether the processor has SHA-256 instructions (x86 SHA extensions, ARMv8
// SHA2), which makes SHA-256 faster than MD5. The settings pane words its
// advice by it.
namespace HardwareSHA256 {

// Probed once per process; a failing probe counts as unsupported.
bool isSupported();

// Fixed English in every language.
QString recommendationText();
// "green" with the instructions, "blue" without.
QString badgeColor();

}  // namespace HardwareSHA256
