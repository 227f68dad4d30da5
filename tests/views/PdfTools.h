#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// poppler-utils, run by absolute path: the text and page count of a PDF as a
// reader sees them.
namespace PdfTools {

inline bool available() {
    return QFileInfo(QStringLiteral("/usr/bin/pdftotext")).isExecutable() &&
           QFileInfo(QStringLiteral("/usr/bin/pdfinfo")).isExecutable();
}

inline QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// All pages, or page `page` alone (1-based).
inline QString text(const QString& pdf, int page = 0) {
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << pdf << "-";
    return run(QStringLiteral("/usr/bin/pdftotext"), args);
}

inline int pageCount(const QString& pdf) {
    const QString info = run(QStringLiteral("/usr/bin/pdfinfo"), {pdf});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace PdfTools
