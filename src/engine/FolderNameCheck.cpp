/*
 * Tests folder names against a destination's refused characters and byte limit, and words a
 * failure for display. A request gives a card folder name and a template path, a template gives a
 * path alone; paths are split into levels, and each level passes through the same single-name
 * check. The first problem found ends the search, and an empty optional means none was found.
 */
#include "engine/FolderNameCheck.h"

#include "engine/FolderPattern.h"
#include "l10n/L10n.h"
#include "model/CopyJob.h"
#include "model/TemplateResolver.h"
#include "platform/TextUtil.h"
#include "platform/VolumeLister.h"

#include <QStringList>

namespace FolderNameCheck {
namespace {

// A long name is named by its beginning: enough to find it in the field.
QString shortened(const QString& name) {
    constexpr int kShown = 24;
    // The four spare characters keep a cut worthwhile: 28 characters stay whole, while 29 become
    // 24 and the ellipsis.
    return name.size() <= kShown + 4 ? name : name.left(kShown) + QChar(0x2026);
}

QString shownCharacter(QChar c) {
    // A control character would be invisible in the message, so its code is shown instead: 0x1F
    // becomes U+001F.
    if (c.unicode() < 0x20) return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QString(c);
}

}  // namespace

QString Problem::text() const {
    if (kind == Kind::tooLong) return L10n::folderNameTooLong(shortened(name), bytes, limit);
    return L10n::folderNameRefusedCharacter(shortened(name), shownCharacter(character),
                                            VolumeFacts::describeFileSystem(fileSystem).value_or(fileSystem));
}

std::optional<Problem> refusedIn(const QString& typed, const QString& name, const DestinationNameRules& rules) {
    for (const QChar c : typed) {
        if (!rules.refusedCharacters.contains(c)) continue;
        Problem problem;
        problem.kind = Problem::Kind::refusedCharacter;
        problem.name = name;
        problem.character = c;
        problem.fileSystem = rules.fileSystem;
        return problem;
    }
    return std::nullopt;
}

std::optional<Problem> checkName(const QString& name, const DestinationNameRules& rules) {
    // Looked for before the length, so a name with both faults reports only the character.
    if (const std::optional<Problem> refused = refusedIn(name, name, rules)) return refused;
    const int bytes = NameLimit::byteLength(name);
    // The limit is inclusive and counts bytes, so accented letters use it up faster than plain
    // ones.
    if (bytes <= rules.maxNameBytes) return std::nullopt;
    Problem problem;
    problem.name = name;
    problem.bytes = bytes;
    problem.limit = rules.maxNameBytes;
    return problem;
}

std::optional<Problem> checkPath(const QString& relativePath, const DestinationNameRules& rules) {
    for (const QString& level : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (const std::optional<Problem> problem = checkName(level, rules)) return problem;
    return std::nullopt;
}

std::optional<Problem> checkRequest(const CopyRequest& request, const DestinationNameRules& rules,
                                    const QDateTime& date) {
    // The job names its folders exactly as the copy will.
    const CopyJob job(request);
    if (const std::optional<Problem> problem = checkName(job.cardFolderName(), rules)) return problem;
    return checkPath(FolderPattern::templateSubPath(FolderPattern::requestFor(job), date), rules);
}

std::optional<Problem> checkTemplate(const QString& pattern, const QString& dateFormat,
                                     const DestinationNameRules& rules) {
    // Trimmed as effectivePattern trims a custom pattern, so outer blanks don't count towards a
    // level's length.
    const QString filled = TemplateResolver::resolve(TextUtil::trimSpacesAndTabs(pattern), QStringLiteral("P"),
                                                     QStringLiteral("C"), QDateTime::currentDateTime(), dateFormat);
    return checkPath(filled, rules);
}

}  // namespace FolderNameCheck
