/*
 * Converts between one choice of verification scheme and the two stored texts, mode and algorithm,
 * and supplies the words, symbol and colour that present each choice. current() folds the two
 * texts into a scheme, and save() splits a scheme back into them through mode() and algorithm().
 * Nothing is kept between calls. Most switches name each scheme and have no default, so a compiler
 * can warn when a new scheme is not handled; the return after such a switch serves only a value
 * outside the enum.
 */
#include "views/settings/VerifyScheme.h"

#include "l10n/L10n.h"

namespace VerifySchemes {

// fromRawValue() searches this list, so a scheme left out here could not be read back from its
// text.
QList<VerifyScheme> all() {
    return {VerifyScheme::none, VerifyScheme::quick, VerifyScheme::fullMD5, VerifyScheme::fullSHA256,
            VerifyScheme::fullDual};
}

QString rawValue(VerifyScheme scheme) {
    switch (scheme) {
    case VerifyScheme::none: return QStringLiteral("none");
    case VerifyScheme::quick: return QStringLiteral("quick");
    case VerifyScheme::fullMD5: return QStringLiteral("full-md5");
    case VerifyScheme::fullSHA256: return QStringLiteral("full-sha256");
    case VerifyScheme::fullDual: return QStringLiteral("full-dual");
    }
    return QStringLiteral("full-dual");
}

// Inverts rawValue() by trying each scheme in turn, so the spellings live in one place. "full-md5"
// fails against none and quick and matches third; "Full-MD5" or an empty text matches nothing.
std::optional<VerifyScheme> fromRawValue(const QString& raw) {
    for (VerifyScheme scheme : all())
        if (rawValue(scheme) == raw) return scheme;
    return std::nullopt;
}

VerifyScheme current(const QString& verificationMode, const QString& checksumAlgorithm) {
    // The mode is settled before the algorithm is looked at. Text that names no mode falls back to
    // full, so a damaged setting leads to a check instead of silently turning checks off.
    const VerificationMode m = verificationModeFromRawValue(verificationMode).value_or(VerificationMode::full);
    if (m == VerificationMode::none) return VerifyScheme::none;
    if (m == VerificationMode::quick) return VerifyScheme::quick;
    // Reached in full mode only, so an algorithm left over from an earlier full scheme cannot
    // affect none or quick.
    switch (FullVerifyAlgorithmSetting::chosenBy(checksumAlgorithm)) {
    case FullVerifyAlgorithm::md5: return VerifyScheme::fullMD5;
    case FullVerifyAlgorithm::sha256: return VerifyScheme::fullSHA256;
    case FullVerifyAlgorithm::both: return VerifyScheme::fullDual;
    }
    return VerifyScheme::fullDual;
}

VerificationMode mode(VerifyScheme scheme) {
    switch (scheme) {
    case VerifyScheme::none: return VerificationMode::none;
    case VerifyScheme::quick: return VerificationMode::quick;
    // The three full schemes share this branch and differ only in algorithm(). A scheme added to
    // the enum also lands here unless it gets its own case.
    default: return VerificationMode::full;
    }
}

std::optional<FullVerifyAlgorithm> algorithm(VerifyScheme scheme) {
    switch (scheme) {
    case VerifyScheme::fullMD5: return FullVerifyAlgorithm::md5;
    case VerifyScheme::fullSHA256: return FullVerifyAlgorithm::sha256;
    case VerifyScheme::fullDual: return FullVerifyAlgorithm::both;
    // No value means that no digest is chosen: save() then leaves the algorithm text alone, and
    // icon() takes the mode's symbol.
    default: return std::nullopt;
    }
}

void save(VerifyScheme scheme, QString& verificationMode, QString& checksumAlgorithm) {
    verificationMode = toRawValue(mode(scheme));
    // Going from fullMD5 to quick rewrites the mode text only, so the MD5 choice stays stored.
    if (const std::optional<FullVerifyAlgorithm> a = algorithm(scheme)) checksumAlgorithm = toRawValue(*a);
}

QString label(VerifyScheme scheme) {
    switch (scheme) {
    case VerifyScheme::none: return L10n::noVerify();
    case VerifyScheme::quick: return L10n::quickVerify();
    case VerifyScheme::fullMD5: return L10n::settingsFullMD5();
    case VerifyScheme::fullSHA256: return L10n::settingsFullSHA256();
    case VerifyScheme::fullDual: return L10n::settingsDualVerify();
    }
    return {};
}

QString shortLabel(VerifyScheme scheme) {
    switch (scheme) {
    case VerifyScheme::none: return L10n::noVerify();
    case VerifyScheme::quick: return L10n::settingsQuickVerifyShort();
    case VerifyScheme::fullMD5: return QStringLiteral("MD5");
    case VerifyScheme::fullSHA256: return QStringLiteral("SHA-256");
    case VerifyScheme::fullDual: return L10n::shortDualVerify();
    }
    return {};
}

// hardwareSHA changes the text only for the two schemes that compute SHA-256.
QString description(VerifyScheme scheme, bool hardwareSHA) {
    switch (scheme) {
    case VerifyScheme::none: return L10n::settingsNoVerifyDesc();
    case VerifyScheme::quick: return L10n::settingsQuickVerifyDesc();
    case VerifyScheme::fullMD5: return L10n::settingsMD5Desc();
    case VerifyScheme::fullSHA256: return hardwareSHA ? L10n::settingsSHA256DescAS() : L10n::settingsSHA256Desc();
    case VerifyScheme::fullDual: return hardwareSHA ? L10n::settingsDualDescAS() : L10n::settingsDualDesc();
    }
    return {};
}

// The symbol of the check the scheme makes: the algorithm's where digests are
// compared, the mode's otherwise. The colours are the scheme's own (both
// digests are green here, where the algorithm alone is blue).
QString icon(VerifyScheme scheme) {
    if (const std::optional<FullVerifyAlgorithm> digests = algorithm(scheme)) return ::icon(*digests);
    return ::icon(mode(scheme));
}

QString colorName(VerifyScheme scheme) {
    switch (scheme) {
    case VerifyScheme::none: return QStringLiteral("secondary");
    case VerifyScheme::quick: return QStringLiteral("orange");
    case VerifyScheme::fullMD5: return QStringLiteral("purple");
    case VerifyScheme::fullSHA256: return QStringLiteral("blue");
    case VerifyScheme::fullDual: return QStringLiteral("green");
    }
    return {};
}

// The chip symbol is filled only when hardwareSHA is set and the scheme computes SHA-256.
Footnote footnote(VerifyScheme scheme, bool hardwareSHA) {
    const QString separator = QStringLiteral(" · ");
    switch (scheme) {
    case VerifyScheme::none: return {{}, L10n::settingsNoVerifySummary()};
    case VerifyScheme::quick: return {{}, L10n::settingsQuickVerifySummary()};
    case VerifyScheme::fullMD5:
        // hardwareSHA changes the line for MD5 too, but the chip stays empty.
        return {{}, hardwareSHA ? L10n::settingsSHA256FasterOnAS() : L10n::settingsMD5ManifestSupport()};
    case VerifyScheme::fullSHA256:
        if (hardwareSHA)
            return {QStringLiteral("cpu.fill"), L10n::settingsHardwareAccel() + separator + L10n::settingsDontUnplugVerify()};
        return {{}, L10n::settingsSHA256PerFile()};
    case VerifyScheme::fullDual:
        if (hardwareSHA)
            return {QStringLiteral("cpu.fill"), L10n::settingsHardwareAccel() + separator + L10n::shortDualVerifySHA256()};
        return {{}, L10n::settingsDualHighest()};
    }
    return {};
}

}  // namespace VerifySchemes
