/*
 * Maps the two verification enumerations to their stored raw values, icons and localized texts,
 * and reads the chosen algorithm from the settings. Raw values are written down once, in
 * toRawValue; reading one back compares it with that of each member in the matching "all" list. A
 * new member therefore needs its switch cases and its place in that list.
 */
#include "model/VerificationMode.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"

// These texts are what settings hold, so changing one makes values already stored unknown to the
// reverse lookup.
QString toRawValue(VerificationMode mode) {
    switch (mode) {
    case VerificationMode::none: return QStringLiteral("none");
    case VerificationMode::quick: return QStringLiteral("quick");
    case VerificationMode::full: return QStringLiteral("full");
    }
    // Reached only by a value outside the enumeration. With no default case above, compilers can
    // warn when a new mode lacks its own.
    return {};
}

// The match is exact, case included: "full" is found, "Full" is not.
std::optional<VerificationMode> verificationModeFromRawValue(const QString& raw) {
    for (VerificationMode mode : allVerificationModes())
        if (toRawValue(mode) == raw) return mode;
    return std::nullopt;
}

// A mode left out here cannot be read back from its raw value, even if toRawValue knows it.
QList<VerificationMode> allVerificationModes() {
    return {VerificationMode::none, VerificationMode::quick, VerificationMode::full};
}

QString icon(VerificationMode mode) {
    switch (mode) {
    case VerificationMode::none: return QStringLiteral("slash.circle");
    case VerificationMode::quick: return QStringLiteral("bolt");
    case VerificationMode::full: return QStringLiteral("checkmark.shield");
    }
    return {};
}

QString toRawValue(FullVerifyAlgorithm algorithm) {
    switch (algorithm) {
    case FullVerifyAlgorithm::md5: return QStringLiteral("MD5");
    case FullVerifyAlgorithm::sha256: return QStringLiteral("SHA-256");
    case FullVerifyAlgorithm::both: return QStringLiteral("SHA-256+MD5");
    }
    return {};
}

// Works as the lookup for modes does, so "md5" in lower case finds nothing, as the raw value is
// "MD5".
std::optional<FullVerifyAlgorithm> fullVerifyAlgorithmFromRawValue(const QString& raw) {
    for (FullVerifyAlgorithm algorithm : allFullVerifyAlgorithms())
        if (toRawValue(algorithm) == raw) return algorithm;
    return std::nullopt;
}

QList<FullVerifyAlgorithm> allFullVerifyAlgorithms() {
    return {FullVerifyAlgorithm::md5, FullVerifyAlgorithm::sha256, FullVerifyAlgorithm::both};
}

// Anything but MD5 alone gets the shield, so sha256 and both look the same here and in color; a
// new algorithm would join them without a compiler warning.
QString icon(FullVerifyAlgorithm algorithm) {
    return algorithm == FullVerifyAlgorithm::md5 ? QStringLiteral("lock.fill") : QStringLiteral("lock.shield.fill");
}

QString color(FullVerifyAlgorithm algorithm) {
    return algorithm == FullVerifyAlgorithm::md5 ? QStringLiteral("purple") : QStringLiteral("blue");
}

QString displayName(VerificationMode mode) {
    switch (mode) {
    case VerificationMode::none: return L10n::noVerify();
    case VerificationMode::quick: return L10n::quickVerify();
    case VerificationMode::full: return L10n::fullVerify();
    }
    return {};
}

QString description(VerificationMode mode) {
    switch (mode) {
    case VerificationMode::none: return L10n::noVerifyDesc();
    case VerificationMode::quick: return L10n::quickVerifyDesc();
    case VerificationMode::full: return L10n::fullVerifyDesc();
    }
    return {};
}

QString displayName(FullVerifyAlgorithm algorithm) {
    switch (algorithm) {
    case FullVerifyAlgorithm::md5: return L10n::md5Verify();
    case FullVerifyAlgorithm::sha256: return L10n::sha256Verify();
    case FullVerifyAlgorithm::both: return L10n::bothVerify();
    }
    return {};
}

QString description(FullVerifyAlgorithm algorithm) {
    switch (algorithm) {
    case FullVerifyAlgorithm::md5: return L10n::md5VerifyDesc();
    case FullVerifyAlgorithm::sha256: return L10n::sha256VerifyDesc();
    case FullVerifyAlgorithm::both: return L10n::bothVerifyDesc();
    }
    return {};
}

namespace FullVerifyAlgorithmSetting {

QString fallbackText() { return toRawValue(fallback); }

// The text comes back unchecked; turning it into an algorithm is left to chosenBy.
QString storedText(const SettingsStore& store) { return store.stringValue(key, fallbackText()); }

// An unknown text such as "sha256" chooses both digests, since the raw value is "SHA-256".
FullVerifyAlgorithm chosenBy(const QString& storedText) {
    return fullVerifyAlgorithmFromRawValue(storedText).value_or(fallback);
}

FullVerifyAlgorithm current(const SettingsStore& store) { return chosenBy(storedText(store)); }

}  // namespace FullVerifyAlgorithmSetting
