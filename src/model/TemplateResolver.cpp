/*
 * Fills a folder pattern with cleaned names and date parts, then checks the finished path level by
 * level. Names go through sanitize before they are inserted, so a slash in one cannot add a level,
 * while slashes in the pattern or the date format do make levels. That is why the level check runs
 * last, on the whole result.
 */
#include "model/TemplateResolver.h"

#include "l10n/L10n.h"
#include "platform/PathSafety.h"
#include "platform/TextUtil.h"

#include <QStringList>

namespace TemplateResolver {
namespace {

QString padded(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// Keeps the levels the pattern asked for (empty ones included) but never a
// "." or ".." level, nor a NUL.
QString withoutClimbingLevels(const QString& path) {
    // Empty levels survive the split and the join, so "a//b" comes back as it was.
    QStringList levels = path.split(QLatin1Char('/'));
    for (QString& level : levels)
        if (!level.isEmpty()) level = PathSafety::safeSegment(level);
    return levels.join(QLatin1Char('/'));
}

}  // namespace

QString sanitize(const QString& value) {
    const QString untitled = L10n::templateUntitled();
    if (value.isEmpty()) return untitled;
    QString result = value;
    for (const QChar c : QStringLiteral("/:\\?*|\"<>")) result.replace(c, QLatin1Char('_'));
    // Trimmed before the second empty check, so a name of spaces alone becomes the untitled text;
    // " A/B " becomes "A_B".
    result = TextUtil::trimSpacesAndTabs(result);
    if (result.isEmpty()) return untitled;
    return PathSafety::safeSegment(result, untitled);
}

QString resolve(const QString& pattern, const QString& projectName, const QString& cameraName,
                const std::optional<QDateTime>& fileDate, const QString& dateFormat, bool uppercaseOutput) {
    if (pattern.isEmpty()) return QString();
    // The day is the local one: a file dated 23:30 UTC falls on the next day at UTC+2. Without a
    // file date, the current moment counts.
    const QDate date = fileDate.value_or(QDateTime::currentDateTime()).toLocalTime().date();
    const QString year = padded(date.year(), 4);
    const QString month = padded(date.month(), 2);
    const QString day = padded(date.day(), 2);

    QString dateText = dateFormat;
    // The long form must go first: in 2025, replacing "YY" first would turn "YYYY" into "2525".
    dateText.replace(QLatin1String("YYYY"), year);
    // What "YYYY" left behind: a two-digit year, as in "YYMMDD".
    dateText.replace(QLatin1String("YY"), padded(date.year() % 100, 2));
    dateText.replace(QLatin1String("MM"), month);
    dateText.replace(QLatin1String("DD"), day);

    QString project = sanitize(projectName);
    QString camera = sanitize(cameraName);
    if (uppercaseOutput) {
        project = project.toUpper();
        camera = camera.toUpper();
    }

    QString result = pattern;
    result.replace(QLatin1String("{project}"), project);
    result.replace(QLatin1String("{camera}"), camera);
    result.replace(QLatin1String("{date}"), dateText);
    result.replace(QLatin1String("{year}"), year);
    result.replace(QLatin1String("{month}"), month);
    result.replace(QLatin1String("{day}"), day);
    // Upper-cased only after the placeholders are filled, since "{PROJECT}" would no longer match;
    // this also covers the pattern's own text.
    if (uppercaseOutput) result = result.toUpper();
    return withoutClimbingLevels(result);
}

QString previewPath(const QString& pattern, const QString& projectName, const QString& cameraName,
                    const QString& dateFormat, bool uppercaseOutput) {
    return resolve(pattern, projectName, cameraName, QDateTime::currentDateTime(), dateFormat, uppercaseOutput);
}

}  // namespace TemplateResolver
