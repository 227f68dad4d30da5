#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Expands a folder pattern ({project}, {camera}, {date}, {year}, {month},
// {day}) into the relative folder path a copied file goes into. Pure: no
// state, callable from any thread.
//
// Date formats know "YYYY", "YY" (two-digit year), "MM" and "DD". Project and
// camera names become exactly one folder level each: characters that are
// unsafe in folder names become "_", and a name that is empty, "." or ".."
// becomes the "Untitled" text. Levels of the result that read "." or ".."
// (from a hand-written pattern or date format) become "_", so the result can
// never climb above the folder it is appended to.
namespace TemplateResolver {

QString resolve(const QString& pattern, const QString& projectName = QString(),
                const QString& cameraName = QString(), const std::optional<QDateTime>& fileDate = std::nullopt,
                const QString& dateFormat = QStringLiteral("YYYY-MM-DD"), bool uppercaseOutput = false);

// `resolve` with the current moment.
QString previewPath(const QString& pattern, const QString& projectName = QStringLiteral("MyProject"),
                    const QString& cameraName = QStringLiteral("A-CAM"),
                    const QString& dateFormat = QStringLiteral("YYYY-MM-DD"), bool uppercaseOutput = false);

// One name made safe as one folder level (exposed for tests and previews).
QString sanitize(const QString& value);

}  // namespace TemplateResolver
