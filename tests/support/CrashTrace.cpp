#include "CrashTrace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace {

void write(const char* text) {
    if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

// Only what is safe in a signal handler: no allocation, no locks beyond
// what backtrace takes on its first call (made at install).
void onCrash(int signal) {
    write("\n*** crashed: ");
    // The signal's short name is a constant string; strsignal may allocate.
    write("SIG");
    write(sigabbrev_np(signal));
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        write(" in ");
        write(test->test_suite_name());
        write(".");
        write(test->name());
    }
    write("\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace

void CrashTrace::install() {
    if (sanitized()) return;
    // backtrace loads its unwinder on first use: do it now, not in the handler.
    void* warm[1];
    backtrace(warm, 1);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, onCrash);
}
