#pragma once

#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QTextDocumentFragment>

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

// The letters of the fonts' ligatures ("ff", "fi", "fl", "ffi", "ffl"), which
// the reader gives back as one character each: a path such as
// "/tmp/test-iffMyf" reads as it was written.
inline QString withoutLigatures(QString text) {
    return text.replace(QChar(0xFB00), QStringLiteral("ff"))
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"))
        .replace(QChar(0xFB03), QStringLiteral("ffi"))
        .replace(QChar(0xFB04), QStringLiteral("ffl"));
}

// All pages, or page `page` alone (1-based), with the ligatures' letters.
inline QString text(const QString& pdf, int page = 0) {
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << pdf << "-";
    return withoutLigatures(run(QStringLiteral("/usr/bin/pdftotext"), args));
}

// A window text as the reader gives it back from a PDF: byte counts keep
// their number and unit together with a no-break space, which reads as a space.
inline QString asRead(QString shown) {
    return shown.replace(QChar(0x00A0), QLatin1Char(' '));
}

inline int pageCount(const QString& pdf) {
    const QString info = run(QStringLiteral("/usr/bin/pdfinfo"), {pdf});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// One word as pdftotext -bbox places it: its page (1-based), its box in
// points from the page's top-left corner, and its text.
struct Word {
    int page = 0;
    QRectF box;
    QString text;
};

struct Layout {
    QList<QSizeF> pages;  // each page's size in points
    QList<Word> words;
};

inline Layout layout(const QString& pdf) {
    const QString html = run(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    Layout out;
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">(.*?)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            out.pages << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
        out.words << Word{int(out.pages.size()), QRectF(topLeft, bottomRight),
                          QTextDocumentFragment::fromHtml(m.captured(7)).toPlainText()};
    }
    return out;
}

}  // namespace PdfTools
