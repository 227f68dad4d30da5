#pragma once

// A test program that crashes says where: the test that was running and the
// stack of the thread that crashed, written to standard error before the
// signal takes its usual course. A crash that comes once in many runs on a
// busy machine leaves nothing else to go by. Under the sanitizers, which
// report crashes themselves, nothing is installed.

namespace CrashTrace {
void install();
}
