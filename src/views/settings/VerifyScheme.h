#pragma once

#include "model/VerificationMode.h"

#include <QList>
#include <QString>

#include <optional>

// The five verification schemes the settings pane offers. A scheme is stored
// nowhere: it is read from, and written into, the two settings
// "verificationMode" and "checksumAlgorithm" that copies use.
enum class VerifyScheme { none, quick, fullMD5, fullSHA256, fullDual };

namespace VerifySchemes {

// In menu order.
QList<VerifyScheme> all();

// "none", "quick", "full-md5", "full-sha256", "full-dual".
QString rawValue(VerifyScheme scheme);
// Exact match only; anything else is no scheme.
std::optional<VerifyScheme> fromRawValue(const QString& raw);

// The scheme two stored texts stand for: an unknown mode counts as full, an
// unknown algorithm as both digests, and the algorithm matters only in full
// mode.
VerifyScheme current(const QString& verificationMode, const QString& checksumAlgorithm);
// Writes the scheme into the two texts; for no and quick verification the
// algorithm text keeps its value.
void save(VerifyScheme scheme, QString& verificationMode, QString& checksumAlgorithm);

VerificationMode mode(VerifyScheme scheme);
std::optional<FullVerifyAlgorithm> algorithm(VerifyScheme scheme);

// Texts in the current language ("MD5" and "SHA-256" short labels are the
// same in both).
QString label(VerifyScheme scheme);
QString shortLabel(VerifyScheme scheme);
QString description(VerifyScheme scheme, bool hardwareSHA);
// The symbol name and the colour name the pane draws the scheme in.
QString icon(VerifyScheme scheme);
QString colorName(VerifyScheme scheme);

// The footnote under the menu: an optional green chip symbol name (empty
// when there is none) and the line of text beside it.
struct Footnote {
    QString chipSymbol;
    QString text;
};
Footnote footnote(VerifyScheme scheme, bool hardwareSHA);

}  // namespace VerifySchemes
