#include "services/PDFReportGenerator.h"

#include "l10n/BackupTexts.h"
#include "l10n/ContinuedCopyTexts.h"
#include "l10n/L10n.h"
#include "model/FolderDisplayName.h"
#include "model/RunFigures.h"
#include "model/VolumeInfo.h"
#include "l10n/OutcomeTexts.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/Int64Range.h"
#include "platform/VisibleText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

const QColor kTitleColor = QColor::fromRgbF(0.1f, 0.4f, 0.8f);
const QColor kGreen = QColor::fromRgbF(0.2f, 0.7f, 0.3f);
const QColor kGray = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
const QColor kDarkGray = QColor::fromRgbF(0.333f, 0.333f, 0.333f);
const QColor kLightGray = QColor::fromRgbF(0.667f, 0.667f, 0.667f);
const QColor kRed = QColor(255, 0, 0);
const QColor kBlack = QColor(0, 0, 0);

// The faces are named so the PDF embeds the same fonts on every machine;
// Chinese falls back to Noto Sans CJK SC inside the same text run.
QFont font(double size, QFont::Weight weight = QFont::Normal, bool monospaced = false) {
    QFont f;
    f.setFamilies(monospaced ? QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono CJK SC")}
                             : QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(size);
    f.setWeight(weight);
    return f;
}

bool english() { return L10n::lang() == AppLanguage::english; }

using Int64Range::clampedToInt;

QString bytes(qint64 count) { return ByteFormatter::format(count); }

// A folder only this user can enter, so a file name inside it cannot be
// planted or raced by anyone else.
bool ensurePrivateFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

// QPdfWriter has no author and subject fields of its own: the document's XMP
// metadata names title, author, subject and creator.
QByteArray xmpMetadata(const PDFReportGenerator::DeliveryReport& report) {
    auto esc = [](const QString& text) { return text.toHtmlEscaped(); };
    const QString xmp =
        QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                       "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                       "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
                       " xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>"
                       "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
                       "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
                       "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%3</rdf:li></rdf:Alt></dc:description>"
                       "<xmp:CreatorTool>%4</xmp:CreatorTool>"
                       "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
            .arg(esc(L10n::pdfTitle()), esc(L10n::pdfAuthor()), esc(L10n::pdfSubject(VolumeInfo::shownLabel(report.sourceName))),
                 esc(L10n::pdfCreator(report.version)));
    return xmp.toUtf8();
}

// The unified ideograph a radical stands for: its compatibility decomposition
// where Unicode gives one, else the ideograph the CJK font draws with the very
// same glyph; 0 when there is none.
uint ideographOfRadical(uint radical) {
    static std::mutex mutex;
    static QHash<uint, uint> known;
    const std::lock_guard lock(mutex);
    if (const auto it = known.constFind(radical); it != known.cend()) return *it;
    uint found = 0;
    const QString decomposed = QChar(char16_t(radical)).decomposition();
    if (decomposed.size() == 1 && decomposed.at(0).unicode() >= 0x4E00) {
        found = decomposed.at(0).unicode();
    } else {
        QFont notoCjk;
        notoCjk.setFamilies({QStringLiteral("Noto Sans CJK SC")});
        const QRawFont cjk = QRawFont::fromFont(notoCjk, QFontDatabase::SimplifiedChinese);
        const QChar radicalChar{char16_t(radical)};
        quint32 glyph = 0;
        int count = 1;
        if (cjk.isValid() && cjk.glyphIndexesForChars(&radicalChar, 1, &glyph, &count) && glyph != 0) {
            for (char16_t c = 0x4E00; c <= 0x9FFF && !found; ++c) {
                const QChar candidate(c);
                quint32 other = 0;
                int n = 1;
                if (cjk.glyphIndexesForChars(&candidate, 1, &other, &n) && other == glyph) found = c;
            }
        }
    }
    known.insert(radical, found);
    return found;
}

}  // namespace

// Which characters the report's faces draw: the Latin face, else the CJK face
// the text falls back to; anything else would print as a blank or a box.
// Asked of the faces as the thread at work loads them: a font's data belong
// to the thread that loaded it, and the history renders each report on a
// thread of its own that ends with the export (faces kept from an earlier
// export's thread answered that no face draws 中).
class PDFReportGenerator::Faces {
public:
    Faces()
        : m_latin(QRawFont::fromFont(font(10))), m_cjk([] {
              QFont notoCjk;
              notoCjk.setFamilies({QStringLiteral("Noto Sans CJK SC")});
              return QRawFont::fromFont(notoCjk, QFontDatabase::SimplifiedChinese);
          }()) {}
    bool draw(char32_t c) const {
        return (m_latin.isValid() && m_latin.supportsCharacter(uint(c))) ||
               (m_cjk.isValid() && m_cjk.supportsCharacter(uint(c)));
    }

private:
    QRawFont m_latin;
    QRawFont m_cjk;
};

// The page being drawn: top-left origin, y downward, one unit one point.
// Nothing drawn through it crosses the right margin: a text too long for its
// room is wrapped, shrunk or cut in the middle, as the caller asks.
class PDFReportGenerator::Page {
public:
    explicit Page(QPdfWriter* writer) : m_writer(writer), m_painter(writer) {}
    const Faces& faces() const { return m_faces; }
    bool isActive() const { return m_painter.isActive(); }
    void newPage() { m_writer->newPage(); }
    void end() { m_painter.end(); }

    // One upright line whose box has its top-left corner at (x, y), cut in the
    // middle to `room` (by default up to the right margin).
    QSizeF text(const QString& text, double x, double y, const QFont& f, const QColor& color = kBlack,
                double room = -1) {
        const QFontMetricsF metrics(f, m_writer);
        if (room < 0) room = roomFrom(x);
        QString shown = PDFReportGenerator::printable(text);
        if (metrics.horizontalAdvance(shown) > room) shown = metrics.elidedText(shown, Qt::ElideMiddle, room);
        m_painter.setFont(f);
        m_painter.setPen(color);
        m_painter.drawText(QPointF(x, y + metrics.ascent()), shown);
        return {metrics.horizontalAdvance(shown), metrics.height()};
    }
    // One line in `f` or, when it is too wide for the room up to the right
    // margin, in the largest smaller size that fits (down to `smallest`).
    QSizeF shrunkText(const QString& text, double x, double y, QFont f, const QColor& color, double smallest) {
        f.setPointSizeF(fittedPointSize(text, f, roomFrom(x), smallest));
        return this->text(text, x, y, f, color);
    }
    // Where a block of `height` starts: at y while it ends above the page's
    // foot, else at the top of a new page.
    double fit(double y, double height) {
        if (y + height <= kRowBreakY) return y;
        newPage();
        return kContinuationTop;
    }
    // The text over as many lines as it needs within the room up to the right
    // margin, going on over new pages when it reaches the page's foot (a
    // destination path of thousands of letters); returns where the last line
    // starts. Lines stand one and a half sizes apart: the Chinese face is
    // taller than the Latin one.
    double wrappedText(const QString& text, double x, double y, const QFont& f, const QColor& color) {
        const double step = 1.5 * f.pointSizeF();
        const QStringList lines = wrap(text, f, roomFrom(x));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) y = fit(y + step, step);
            this->text(lines.at(i), x, y, f, color);
        }
        return y;
    }
    double width(const QString& text, const QFont& f) const {
        return QFontMetricsF(f, m_writer).horizontalAdvance(PDFReportGenerator::printable(text));
    }
    // The point size at which `text` fits `room`: the font's own when it does,
    // else the largest smaller one, never below `smallest`.
    double fittedPointSize(const QString& text, QFont f, double room, double smallest) const {
        double size = f.pointSizeF();
        while (size > smallest && width(text, f) > room) {
            size = std::max(smallest, size - 0.5);
            f.setPointSizeF(size);
        }
        return size;
    }
    // Lines no wider than `room`: the text's own line breaks first (a message
    // reads as its writer set it out), then each of its lines broken after a
    // blank, slash, underscore or hyphen where one falls in the second half
    // of a line, else anywhere.
    QStringList wrap(const QString& text, const QFont& f, double room) const {
        QStringList lines;
        const QString unified = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& paragraph : unified.split(QLatin1Char('\n'))) lines << wrapLine(paragraph, f, room);
        return lines;
    }
    QStringList wrapLine(const QString& text, const QFont& f, double room) const {
        const QFontMetricsF metrics(f, m_writer);
        QStringList lines;
        QString rest = PDFReportGenerator::printable(text);
        while (rest.size() > 1 && metrics.horizontalAdvance(rest) > room) {
            qsizetype fit = 1;
            while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= room) ++fit;
            qsizetype cut = fit;
            for (qsizetype i = fit; i > fit / 2; --i) {
                if (QStringView(u" /_-").contains(rest.at(i - 1))) {
                    cut = i;
                    break;
                }
            }
            if (cut > 1 && rest.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
            lines << rest.left(cut).trimmed();
            rest = rest.mid(cut).trimmed();
        }
        lines << rest;
        return lines;
    }
    void line(double y, bool dashed = false) {
        QPen pen(kLightGray, 0.5);
        if (dashed) pen.setDashPattern({3 / 0.5, 3 / 0.5});  // the pattern counts in pen widths
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(kMargin, y), QPointF(kMargin + kContentWidth, y));
    }
    // A label and its value; the label shrinks to its column, the value wraps
    // within the rest of the line. A row that would start below the page's
    // foot starts the next page. Returns where the value's last line starts,
    // for the caller to add its step to.
    double infoRow(const QString& label, const QString& value, double y, const QColor& valueColor = kBlack) {
        constexpr double kLabelRoom = kValueColumn - 6;
        y = fit(y, 15);
        const QFont labelFont = font(10, QFont::Medium);
        text(label, kMargin, y, font(fittedPointSize(label, labelFont, kLabelRoom, 7), QFont::Medium), kGray, kLabelRoom);
        return wrappedText(value, kMargin + kValueColumn, y, font(10), valueColor);
    }

private:
    static constexpr double kValueColumn = 120;
    static double roomFrom(double x) { return std::max(1.0, kMargin + kContentWidth - x); }

    QPdfWriter* m_writer;
    QPainter m_painter;
    Faces m_faces;
};

QByteArray PDFReportGenerator::mendTextMapping(const QByteArray& pdf) {
    // The writer maps each glyph back to the lowest code point that shows it.
    // The CJK font draws a Kangxi radical (U+2F00…) and its ideograph with one
    // glyph, so 日 would be read back as ⽇ and a search for 日期 would fail. The
    // radicals are turned into their ideographs inside the text mappings only;
    // both are four hex digits, so no offset of the file moves.
    QByteArray out = pdf;
    const QByteArray begin("beginbfrange"), end("endbfrange");
    qsizetype from = 0;
    while ((from = out.indexOf(begin, from)) >= 0) {
        const qsizetype stop = out.indexOf(end, from);
        if (stop < 0) break;
        for (qsizetype i = from; i + 6 <= stop; ++i) {
            if (out.at(i) != '<' || out.at(i + 5) != '>') continue;
            bool ok = false;
            const uint code = out.mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok || code < 0x2E80 || code > 0x2FDF) continue;
            const uint ideograph = ideographOfRadical(code);
            if (ideograph == 0) continue;
            out.replace(i + 1, 4, QByteArray::number(ideograph, 16).toUpper().rightJustified(4, '0'));
        }
        from = stop;
    }
    return out;
}

QString PDFReportGenerator::printable(const QString& text) {
    static const QList<std::pair<QString, QString>> substitutes = {
        {QStringLiteral("⚠️"), QStringLiteral("⚠")},  {QStringLiteral("✅"), QStringLiteral("✔")},
        {QStringLiteral("❌"), QStringLiteral("✘")},   {QStringLiteral("📷"), QStringLiteral("◉")},
        {QStringLiteral("🎬"), QStringLiteral("▶")},  {QStringLiteral("🎵"), QStringLiteral("♪")},
        {QStringLiteral("📄"), QStringLiteral("▤")},
    };
    QString out = text;
    for (const auto& [emoji, symbol] : substitutes) out.replace(emoji, symbol);
    return out;
}

QString PDFReportGenerator::shownName(const QString& name) { return shownName(name, Faces()); }

QString PDFReportGenerator::shownName(const QString& name, const Faces& faces) {
    QString shown;
    shown.reserve(name.size());
    const QList<uint> codes = name.toUcs4();
    const QList<bool> byCode = VisibleText::byCode(codes);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        shown += byCode[i] || !faces.draw(c) ? VisibleText::codeOf(c) : QString::fromUcs4(&c, 1);
    }
    return shown;
}

QString PDFReportGenerator::formatDuration(double seconds) {
    // Whole seconds, cut towards zero: a run under a second reads "0s".
    // A negative, infinite or undefined duration (a clock set back) reads as 0.
    const qint64 t = seconds > 0 ? Int64Range::truncated(seconds).value_or(0) : 0;
    if (t < 60) return L10n::pdfDurationS(int(t));
    if (t < 3600) return L10n::pdfDurationMS(int(t / 60), int(t % 60));
    return L10n::pdfDurationHM(clampedToInt(t / 3600), int(t % 3600 / 60), int(t % 60));
}

qint64 PDFReportGenerator::wholeBytesPerSecond(double speed) {
    if (!(speed > 0)) return 0;
    return Int64Range::truncated(speed).value_or(0);
}

QString PDFReportGenerator::dateFileName(const QDateTime& date) {
    return date.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString PDFReportGenerator::fileNameFor(const DeliveryReport& report) {
    constexpr int kNameLimit = 255;  // bytes of one name on the file systems in use
    QString name = report.sourceName;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QChar(0), QLatin1Char('_'));
    const QString stamp = dateFileName(report.date);
    QString fileName = L10n::pdfFileName(name, stamp);
    // Cut whole characters (never half a surrogate pair) until the name fits.
    while (fileName.toUtf8().size() > kNameLimit && !name.isEmpty()) {
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
        fileName = L10n::pdfFileName(name, stamp);
    }
    return fileName;
}

std::optional<QString> PDFReportGenerator::generate(const DeliveryReport& report) {
    const QString base = AppPaths::privateTempDir();
    if (base.isEmpty()) {
        Console::line(QStringLiteral("❌ [PDFReportGenerator] Failed to create PDF context"));
        return std::nullopt;
    }
    return generate(report, base + QStringLiteral("/VoviZudurOrodod_PDF"));
}

std::optional<QString> PDFReportGenerator::generate(const DeliveryReport& report, const QString& folder) {
    const QString path = QDir(folder).filePath(fileNameFor(report));
    const QByteArray document = ensurePrivateFolder(folder) ? render(report) : QByteArray();
    if (document.isEmpty() || !AtomicFile::write(path, document, 0600, false)) {
        Console::line(QStringLiteral("❌ [PDFReportGenerator] Failed to create PDF context"));
        return std::nullopt;
    }
    Console::line(QStringLiteral("✅ [PDFReportGenerator] PDF ready: ") + path);
    return path;
}

QByteArray PDFReportGenerator::render(const DeliveryReport& report) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kPageWidth, kPageHeight), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(L10n::pdfTitle());
        writer.setCreator(L10n::pdfCreator(report.version));
        writer.setDocumentXmpMetadata(xmpMetadata(report));
        Page page(&writer);
        if (!page.isActive()) return {};

        double y = drawHeader(page, report);
        y = drawSummary(page, y, report);
        y = drawFileListHeader(page, y);
        int rowsOnPage = 0;
        for (const FileVerifyResult& result : report.fileResults) {
            // A row whose path wraps starts a new page when its last line would not fit.
            const double extraLines = double(pathLines(page, result).size() - 1);
            if (rowsOnPage >= kRowsPerPage || y + extraLines * kFileRowStep > kRowBreakY) {
                page.newPage();
                y = kContinuationTop;
                rowsOnPage = 0;
            }
            y = drawFileRow(page, result, y);
            ++rowsOnPage;
        }
        // The stored report keeps a bounded list; the manifests list every
        // file verified. A copy that ended before any file was verified says so.
        QString tableEnd;
        if (report.verifiedFiles > report.fileResults.size() && !report.fileResults.isEmpty())
            tableEnd = L10n::logAndMoreN(clampedToInt(report.verifiedFiles - report.fileResults.size()));
        else if (report.fileResults.isEmpty() && report.endedEarly)
            tableEnd = L10n::verdictNoneVerified();
        if (!tableEnd.isEmpty()) {
            if (y > kRowBreakY) {
                page.newPage();
                y = kContinuationTop;
            }
            page.text(tableEnd, kMargin, y, font(8), kGray);
            y += 12;
        }
        // Files that failed to copy and files that failed verification, each
        // under its own heading, every one with its reason.
        const FailedFileLines failed = failedFileLines(report);
        for (const auto& [heading, lines] : {std::pair{L10n::pdfCopyFailedFilesLabel(), &failed.copy},
                                             std::pair{L10n::pdfVerificationFailedFilesLabel(), &failed.verification}}) {
            if (lines->isEmpty()) continue;
            if (y > kFailedBlockBreakY) {
                page.newPage();
                y = kContinuationTop;
            }
            y = drawFailedFiles(page, y + 20, heading, *lines);
        }
        drawFooter(page, report);
        page.end();
    }
    return mendTextMapping(buffer.data());
}

double PDFReportGenerator::drawHeader(Page& page, const DeliveryReport& report) {
    // A title longer than the line (the English one is) is set smaller.
    const QSizeF title = page.shrunkText(L10n::pdfTitle(), kMargin, kMargin, font(28, QFont::Bold), kTitleColor, 16);
    double y = kMargin + title.height() + 8;
    page.line(y);
    y += 16;
    const QString pattern = english() ? QStringLiteral("MMMM d, yyyy HH:mm:ss") : QStringLiteral("yyyy年MM月dd日 HH:mm:ss");
    page.infoRow(L10n::pdfReportDate(), QLocale::system().toString(report.date.toLocalTime(), pattern), y);
    y += 22;
    page.infoRow(L10n::pdfSoftwareVersion(), QStringLiteral("v") + report.version, y);
    return y + 22;
}

double PDFReportGenerator::drawSummary(Page& page, double y, const DeliveryReport& report) {
    page.line(y + 4, true);
    y += 18;
    page.text(L10n::pdfCopyOverview(), kMargin, y, font(16, QFont::Bold));
    y += 28;
    auto row = [&](const QString& label, const QString& value, const QColor& color = kBlack) {
        y = page.infoRow(label, value, y, color) + 22;
    };
    row(L10n::pdfStorageCard(), shownName(report.sourceName, page.faces()));
    if (report.projectName && !report.projectName->isEmpty()) row(L10n::pdfProjectName(), shownName(*report.projectName, page.faces()));
    if (report.cameraRemark && !report.cameraRemark->isEmpty()) row(L10n::pdfCameraRemark(), shownName(*report.cameraRemark, page.faces()));
    row(L10n::pdfTargetPath(), shownName(FolderDisplayName::ofPath(report.destinationPath), page.faces()));
    if (report.cardFolderName && !report.cardFolderName->isEmpty())
        row(L10n::pdfCardFolder(), shownName(*report.cardFolderName, page.faces()));
    row(L10n::pdfFileCount(),
        report.cardListed ? L10n::pdfNFiles(clampedToInt(report.fileCount)) : OutcomeTexts::fileCountUnknown());
    row(L10n::pdfDataSize(), bytes(report.totalBytes));
    const bool ended = report.verdict == CopyVerdict::failed || report.verdict == CopyVerdict::cancelled;
    // The bytes beside a count of files are those files' bytes, the ones
    // already there included.
    if (ended && !report.cardListed)
        row(L10n::pdfCopied(), OutcomeTexts::filesNotListed());
    else if (ended)
        row(L10n::pdfCopied(), report.copiedBytes >= 0
                                   ? OutcomeTexts::copiedWhenEnded(report.copiedFiles, report.fileCount,
                                                                   report.failedFiles.size(),
                                                                   bytes(report.copiedBytes + report.alreadyPresentBytes +
                                                                         report.continuedBytes))
                                   : L10n::logFilesStat(clampedToInt(report.copiedFiles), clampedToInt(report.fileCount)));
    else if (report.copiedBytes >= 0)
        // The bytes of the counted files, those already there included, as
        // every other surface gives them; this copy's part beside them.
        row(L10n::pdfCopied(),
            RunFigures::dataTotalText(report.copiedBytes, report.alreadyPresentBytes, report.continuedBytes));
    row(L10n::pdfChecksumAlgorithm(), report.checksumAlgorithm);
    const bool nothingClaimed =
        report.verdict == CopyVerdict::notVerified || report.verdict == CopyVerdict::nothingCopied;
    const QColor verdictColor = isAllPassed(report.verdict)                  ? kGreen
                                : report.verdict == CopyVerdict::sizesChecked ? kDarkGray
                                : nothingClaimed                              ? kGray
                                                                              : kRed;
    row(L10n::pdfChecksumResult(), verdictText(report), verdictColor);
    row(L10n::pdfDuration(), formatDuration(report.duration));
    if (wholeBytesPerSecond(report.averageSpeedBytesPerSec) > 0)
        row(L10n::pdfAverageSpeed(), ByteFormatter::formatSpeed(report.averageSpeedBytesPerSec));
    y = drawOutcomeRows(page, y, report);

    y = drawMediaBlock(page, y, report);
    y = drawVerificationBlock(page, y, report);
    const QString note = manifestNote(report);
    if (note.isEmpty()) return y;
    y = page.wrappedText(note, kMargin, page.fit(y + 6, 12), font(8), kLightGray);
    return y + 14;
}

QString PDFReportGenerator::verdictText(const DeliveryReport& report) {
    switch (report.verdict) {
    case CopyVerdict::verified: return L10n::pdfAllPassedWithCheck();
    case CopyVerdict::sizesChecked: return L10n::verdictSizesCheckedDetail();
    case CopyVerdict::notVerified: return L10n::verdictNotVerified();
    case CopyVerdict::checksumErrors:
        return L10n::pdfNErrors(clampedToInt(std::max<qint64>(report.checksumErrors, report.failedFiles.size())));
    case CopyVerdict::failed: return QStringLiteral("❌ ") + L10n::progressCopyFailed();
    case CopyVerdict::cancelled: return L10n::progressCancelled();
    case CopyVerdict::nothingCopied:
        return report.nothingToCopy.isEmpty() ? L10n::verdictNothingCopied() : report.nothingToCopy;
    case CopyVerdict::unfinished: break;
    }
    return L10n::verdictNotVerified();
}

QString PDFReportGenerator::manifestNote(const DeliveryReport& report) {
    if (!report.manifestFiles.isEmpty()) {
        // Below the card's folder, whose name may draw nothing.
        QStringList files;
        for (const QString& file : report.manifestFiles) files << VisibleText::ofPath(file);
        return L10n::pdfManifestNoteFiles(files.join(QStringLiteral(", ")));
    }
    // A report from before the manifests were recorded speaks of them in
    // general, but only for a completed content check, the one copy that
    // writes them.
    const bool completedCheck = report.verdict == CopyVerdict::verified || report.verdict == CopyVerdict::checksumErrors;
    return report.digestsCompared && completedCheck ? L10n::pdfManifestNote() : QString();
}

double PDFReportGenerator::drawOutcomeRows(Page& page, double y, const DeliveryReport& report) {
    auto row = [&](const QString& label, const QString& value, const QColor& color = kBlack) {
        y = page.infoRow(label, value, y, color) + 22;
    };
    if (report.verdict == CopyVerdict::failed && !report.errorMessage.isEmpty())
        row(L10n::verdictPdfMessage(), VisibleText::ofMessage(report.errorMessage), kRed);
    QStringList notes;
    if (report.alreadyPresentFiles > 0) {
        notes << L10n::verdictAlreadyPresent(report.alreadyPresentFiles);
        if (report.copiedBytes >= 0) notes << L10n::verdictWrittenNow(report.writtenFiles, bytes(report.copiedBytes));
    }
    if (report.continuedFiles > 0) notes << ContinuedCopyTexts::continuedFromParts(report.continuedFiles, bytes(report.continuedBytes));
    for (const QString& line : report.besideLines) notes << VisibleText::ofName(line);
    for (const QString& line : report.copyNotes) notes << VisibleText::ofName(FolderDisplayName::inText(line));
    for (qsizetype i = 0; i < notes.size(); ++i) row(i == 0 ? L10n::verdictNotes() : QString(), notes.at(i));
    if (report.backup)
        row(BackupTexts::label(),
            report.backup->summaryLineBeside(report.verdict == CopyVerdict::failed && !report.errorMessage.isEmpty()
                                                 ? std::optional<QString>(report.errorMessage)
                                                 : std::nullopt),
            report.backup->state == BackupCopy::State::complete ? kBlack : kRed);
    return y;
}

double PDFReportGenerator::drawMediaBlock(Page& page, double y, const DeliveryReport& report) {
    if (report.imageCount + report.videoCount + report.audioCount + report.otherCount < 1) return y;
    y = page.fit(y, 18 + 24 + 15);  // the heading stays with its first row
    page.line(y + 4, true);
    y += 18;
    page.text(L10n::pdfMediaStats(), kMargin, y, font(13, QFont::Bold), kDarkGray);
    y += 24;
    auto row = [&](const QString& label, qint64 count, qint64 size) {
        if (count <= 0) return;
        // A stored report knows no sizes per media type: an unknown size is
        // left out rather than shown as "Zero KB" beside gigabytes of footage.
        y = 20 + page.infoRow(label,
                               size > 0 ? L10n::pdfMediaCountWithSize(clampedToInt(count), bytes(size))
                                        : L10n::pdfNFiles(clampedToInt(count)),
                               y);
    };
    row(L10n::pdfImageLabel(), report.imageCount, report.imageTotalSize);
    row(L10n::pdfVideoLabel(), report.videoCount, report.videoTotalSize);
    row(L10n::pdfAudioLabel(), report.audioCount, report.audioTotalSize);
    if (report.otherCount > 0) {
        y = page.infoRow(L10n::pdfOtherLabel(), L10n::pdfNFiles(clampedToInt(report.otherCount)), y) + 20;
    }
    return y;
}

double PDFReportGenerator::drawVerificationBlock(Page& page, double y, const DeliveryReport& report) {
    // Pass counts mean something only where digests were compared. They
    // count the whole card: of the files verified, or, for a copy that ended
    // before its check did, of all the card's files.
    const qint64 n = report.endedEarly ? report.fileCount : report.verifiedFiles;
    if (report.verifiedFiles <= 0 || n <= 0 || !report.digestsCompared) return y;
    y = page.fit(y, 18 + 24 + 15);
    page.line(y + 4, true);
    y += 18;
    page.text(L10n::pdfVerificationDetail(), kMargin, y, font(13, QFont::Bold), kDarkGray);
    y += 24;
    auto passColor = [n](qint64 passed) { return passed == n ? kGreen : kRed; };
    y = page.infoRow(QStringLiteral("SHA-256"), L10n::pdfPassedDetail(clampedToInt(report.sha256PassedCount), clampedToInt(n)),
                     y, passColor(report.sha256PassedCount)) +
        20;
    if (report.md5PassedCount > 0 || report.checksumAlgorithm.contains(QStringLiteral("MD5"))) {
        y = page.infoRow(QStringLiteral("MD5"), L10n::pdfPassedDetail(clampedToInt(report.md5PassedCount), clampedToInt(n)),
                         y, passColor(report.md5PassedCount)) +
            20;
    }
    if (report.endedEarly) return y;
    // Rounded down: one failed file in any number keeps the rate below 100%.
    const qint64 permille = std::clamp<qint64>(report.sha256PassedCount, 0, n) * 1000 / n;
    return page.infoRow(L10n::pdfPassRate(), QString::asprintf("%lld.%lld%%", permille / 10, permille % 10), y,
                        permille < 1000 ? kRed : kGreen) +
           20;
}

double PDFReportGenerator::drawFileListHeader(Page& page, double y) {
    y = page.fit(y, 20 + 26 + 24 + kFileRowStep);  // the head stays with a row
    page.line(y + 6);
    y += 20;
    page.text(L10n::pdfFileDetail(), kMargin, y, font(16, QFont::Bold));
    y += 26;
    const QFont head = font(9, QFont::Medium);
    page.text(L10n::pdfFilePath(), kMargin, y, head, kGray, columnRoom(0));
    page.text(QStringLiteral("SHA-256"), kMargin + 0.46 * kContentWidth, y, head, kGray, columnRoom(1));
    page.text(QStringLiteral("MD5"), kMargin + 0.66 * kContentWidth, y, head, kGray, columnRoom(2));
    page.text(L10n::pdfStatus(), kMargin + 0.86 * kContentWidth, y, head, kGray);
    page.line(y + 16, true);
    return y + 24;
}

QStringList PDFReportGenerator::pathLines(Page& page, const FileVerifyResult& result) {
    return page.wrap(shownName(result.relativePath, page.faces()), font(8), columnRoom(0));
}

double PDFReportGenerator::drawFileRow(Page& page, const FileVerifyResult& result, double y) {
    const QFont mono = font(8, QFont::Normal, true);
    // A path longer than its column wraps within it, whole: a name cut short
    // could read as the name of another file.
    const QStringList lines = pathLines(page, result);
    for (qsizetype i = 0; i < lines.size(); ++i)
        page.text(lines.at(i), kMargin, y + double(i) * kFileRowStep, font(8), kDarkGray, columnRoom(0));
    page.text(result.sourceSHA256.left(12), kMargin + 0.46 * kContentWidth, y, mono,
              result.sha256Passed ? kDarkGray : kRed, columnRoom(1));
    page.text(result.sourceMD5.left(8), kMargin + 0.66 * kContentWidth, y, mono, result.md5Passed ? kDarkGray : kRed,
              columnRoom(2));
    const bool passed = result.sha256Passed && result.md5Passed;
    page.text(passed ? QStringLiteral("✅") : QStringLiteral("❌"), kMargin + 0.86 * kContentWidth, y, font(8),
              passed ? kGreen : kRed);
    return y + double(lines.size()) * kFileRowStep;
}

PDFReportGenerator::FailedFileLines PDFReportGenerator::failedFileLines(const DeliveryReport& report) {
    QHash<QString, const FileFailure*> reasons;
    reasons.reserve(report.failureReasons.size());
    for (const FileFailure& failure : report.failureReasons) reasons.insert(failure.path, &failure);
    // A file kept without its reason (a report from before every reason was
    // kept) failed the way the report's files failed: verification where it
    // counts checksum errors, else the copy.
    const bool reasonlessFailedVerification = report.checksumErrors > 0;
    const Faces faces;
    FailedFileLines lines;
    for (const QString& name : report.failedFiles) {
        const FileFailure* failure = reasons.value(name);
        const bool verification = failure ? failure->failedVerification() : reasonlessFailedVerification;
        const QString shown = shownName(name, faces);
        (verification ? lines.verification : lines.copy)
            << (failure ? OutcomeTexts::fileWithReason(shown, failure->reasonText()) : shown);
    }
    return lines;
}

double PDFReportGenerator::drawFailedFiles(Page& page, double y, const QString& heading, const QStringList& names) {
    page.line(y);
    y += 12;
    page.text(heading, kMargin, y, font(14, QFont::Bold), kRed);
    y += 22;
    // Every failed file is listed, each name whole: a long one wraps under
    // itself, and the list goes on over as many pages as it needs.
    const QFont f = font(9);
    const QString bullet = QStringLiteral("• ");
    const double nameX = kMargin + 10 + page.width(bullet, f);
    for (const QString& name : names) {
        const QStringList lines = page.wrap(name, f, kMargin + kContentWidth - nameX);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (y + kFailedRowStep > kRowBreakY) {
                page.newPage();
                y = kContinuationTop;
            }
            if (i == 0) page.text(bullet, kMargin + 10, y, f, kRed);
            page.text(lines.at(i), nameX, y, f, kRed);
            y += kFailedRowStep;
        }
    }
    return y;
}

void PDFReportGenerator::drawFooter(Page& page, const DeliveryReport& report) {
    const QFont small = font(8);
    const QString credit = L10n::pdfFooterWithVersion(report.version);
    const QString stamp =
        L10n::pdfGeneratedTimeLabel(report.date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const FooterLayout at = footerLayout(page.width(credit, small), page.width(stamp, small));
    page.text(credit, at.creditX, at.creditY, small, kLightGray);
    page.text(stamp, at.stampX, at.stampY, small, kLightGray);
}

double PDFReportGenerator::columnRoom(int column) {
    // The file table's columns start at these shares of the content width;
    // each cell keeps a small gap before the next column.
    static constexpr double kStarts[] = {0, 0.46, 0.66, 0.86, 1};
    constexpr double kGap = 6;
    return (kStarts[column + 1] - kStarts[column]) * kContentWidth - kGap;
}

PDFReportGenerator::FooterLayout PDFReportGenerator::footerLayout(double creditWidth, double stampWidth) {
    // The credit stands centred and the stamp at the right margin while they
    // keep a gap; else the credit moves to the left margin, and when even
    // then they would meet, the stamp takes the line below.
    constexpr double kGap = 12;
    constexpr double kLineStep = 11;
    FooterLayout at;
    at.creditY = at.stampY = kFooterY;
    at.stampX = kPageWidth - kMargin - stampWidth;
    at.creditX = (kPageWidth - creditWidth) / 2;
    if (at.creditX + creditWidth + kGap > at.stampX) at.creditX = kMargin;
    if (at.creditX + creditWidth + kGap > at.stampX) at.stampY = kFooterY + kLineStep;
    return at;
}
