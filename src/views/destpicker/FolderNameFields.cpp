/*
 * Finds which typed text is to blame for a folder name that cannot be made, mostly by checking the
 * same requests with and without that text. check() first tests the whole batch for `any`, then
 * weighs the project name, the two affixes and the custom pattern one by one. For each, refused
 * characters in its own text come first, and length is tested only when there are none.
 */
#include "views/destpicker/FolderNameFields.h"

#include "platform/TextUtil.h"

#include <QRegularExpression>

#include <functional>

namespace FolderNameFields {
namespace {

using Change = std::function<void(CopyRequest&)>;

// Each request is copied before `change` edits it, so one list can be tested both as it is and
// with a text removed. An empty list gives no problem.
std::optional<Problem> firstProblem(const QList<CopyRequest>& requests, const DestinationNameRules& rules,
                                    const QDateTime& now, const Change& change = {}) {
    for (CopyRequest request : requests) {
        if (change) change(request);
        if (std::optional<Problem> problem = FolderNameCheck::checkRequest(request, rules, now)) return problem;
    }
    return std::nullopt;
}

bool isTooLong(const std::optional<Problem>& problem) {
    return problem && problem->kind == Problem::Kind::tooLong;
}

// The field's text makes a name too long: the name fits once the text is gone.
std::optional<Problem> lengthBlamedOn(const QList<CopyRequest>& with, const QList<CopyRequest>& without,
                                      const DestinationNameRules& rules, const QDateTime& now,
                                      const Change& changeWithout = {}) {
    // Only the length is weighed here: refused characters are the fields' own.
    DestinationNameRules lengthOnly = rules;
    // A refused character could otherwise be the first problem found and hide that a name is too
    // long.
    lengthOnly.refusedCharacters.clear();
    const std::optional<Problem> problem = firstProblem(with, lengthOnly, now);
    // If the limit were 20, a text adding 5 to a rest of 18 would be blamed, since 23 fails and 18
    // fits. With a rest of 22 it would not, as the name fails either way.
    if (!isTooLong(problem) || isTooLong(firstProblem(without, lengthOnly, now, changeWithout))) return std::nullopt;
    return problem;
}

// What a pattern holds besides its placeholders: the text typed as it stands.
QString literalText(const QString& pattern) {
    // "{project}_{date}_v2" leaves "__v2". A word not listed here, such as "{time}", stays in as
    // typed text, braces included.
    static const QRegularExpression placeholder(QStringLiteral("\\{(project|camera|date|year|month|day)\\}"));
    return QString(pattern).remove(placeholder);
}

}  // namespace

Problems check(const QList<CopyRequest>& requests, const QList<CopyRequest>& withoutProject,
               const QString& typedProject, const DestinationNameRules& rules, const QDateTime& now) {
    Problems problems;
    problems.any = firstProblem(requests, rules, now);
    // first() below needs at least one request. The affixes, template key and pattern are read
    // from that one alone, so it stands for the whole batch.
    if (requests.isEmpty()) return problems;
    const CopyRequest& first = requests.first();

    const QString project = TextUtil::trimSpacesAndTabs(typedProject);
    if (!project.isEmpty()) {
        // "/" and ":" become "_" in every folder the project names.
        const QString asUsed = QString(project).replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(':'), QLatin1Char('_'));
        // A typed "A/B:C" is checked as "A_B_C", so its slash and colon are not held against the
        // field.
        problems.projectName = FolderNameCheck::refusedIn(asUsed, project, rules);
        if (!problems.projectName)
            problems.projectName = lengthBlamedOn(requests, withoutProject, rules, now);
    }

    // The same list serves as both sides of the comparison, because `clear` empties the one affix
    // in the copies.
    auto affix = [&](const QString& text, const Change& clear) -> std::optional<Problem> {
        const QString trimmed = TextUtil::trimSpacesAndTabs(text);
        if (trimmed.isEmpty()) return std::nullopt;
        if (std::optional<Problem> refused = FolderNameCheck::refusedIn(trimmed, trimmed, rules)) return refused;
        return lengthBlamedOn(requests, requests, rules, now, clear);
    };
    problems.prefix = affix(first.folderPrefix, [](CopyRequest& r) { r.folderPrefix.clear(); });
    problems.suffix = affix(first.folderSuffix, [](CopyRequest& r) { r.folderSuffix.clear(); });

    if (first.folderTemplateKey == QLatin1String("custom")) {
        const QString pattern = TextUtil::trimSpacesAndTabs(first.customFolderPattern);
        problems.customPattern = FolderNameCheck::refusedIn(literalText(pattern), pattern, rules);
        if (!problems.customPattern) {
            // The pattern alone, without the affixes around it and the card folder above it.
            DestinationNameRules lengthOnly = rules;
            lengthOnly.refusedCharacters.clear();
            // There is no run without the pattern here. If the name fits once the affixes are
            // gone, the pattern is not blamed.
            const std::optional<Problem> alone = firstProblem(requests, lengthOnly, now, [](CopyRequest& r) {
                r.folderPrefix.clear();
                r.folderSuffix.clear();
                r.keepParentDir = true;
            });
            if (isTooLong(alone)) problems.customPattern = alone;
        }
    }
    return problems;
}

}  // namespace FolderNameFields
