/*
 * Detects whether the processor has SHA-256 instructions and picks the recommendation text and
 * badge colour to match. The check is chosen at compile time by architecture, and platforms
 * without one report no support.
 */
#include "platform/HardwareSHA256.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#elif defined(__linux__) && (defined(__aarch64__) || defined(__arm__))
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace HardwareSHA256 {
namespace {

bool probe() {
#if defined(__x86_64__) || defined(__i386__)
    // CPUID leaf 7, sub-leaf 0: EBX bit 29 announces the SHA extensions.
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 7 may be queried only if the processor reports it as its highest basic leaf or below.
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return (ebx & (1u << 29)) != 0;
#elif defined(__linux__) && defined(__aarch64__)
    return (getauxval(AT_HWCAP) & HWCAP_SHA2) != 0;
#elif defined(__linux__) && defined(__arm__) && defined(HWCAP2_SHA2)
    return (getauxval(AT_HWCAP2) & HWCAP2_SHA2) != 0;
#else
    return false;
#endif
}

}  // namespace

bool isSupported() {
    // Probed once on the first call; the static's initialisation is thread-safe, and later calls
    // reuse the result.
    static const bool supported = probe();
    return supported;
}

QString recommendationText() {
    return isSupported() ? QStringLiteral("CPU SHA extensions hardware accelerated — SHA-256 2-3× faster than MD5")
                         : QStringLiteral("SHA-256 most secure, recommended");
}

QString badgeColor() { return isSupported() ? QStringLiteral("green") : QStringLiteral("blue"); }

}  // namespace HardwareSHA256
