/*
 * Turns one stored copy report into a card for the history list. The model's static functions work
 * out the verdict mark, pass figure, path and failing names without touching a widget. The view
 * calls them while its constructor runs and lays the results out as a header line and, when
 * expanded, a detail block or a short notice. Nothing here changes the report or the expanded flag
 * afterwards, so another state needs a new card. Clicks leave as signals, and whoever owns the
 * card acts on them.
 */
#include "views/history/ReportCardView.h"
#include "views/shared/AccessibleNames.h"

#include "views/shared/ButtonStyles.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/VerificationMode.h"
#include "model/VolumeInfo.h"
#include "platform/VisibleText.h"
#include "platform/Int64Range.h"
#include "views/history/HistoryStyle.h"
#include "services/ReportExport.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/Divider.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/FlowLayout.h"
#include "views/shared/Fonts.h"
#include "views/shared/Palette.h"
#include "views/shared/ReadableText.h"
#include "views/shared/SymbolGlyphs.h"
#include "model/FolderDisplayName.h"
#include "views/shared/WrappingPaths.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace HistoryStyle;

// Two things must hold: a verdict that counts as all passed, and a copy that kept its records. The
// header publishes the result as the "clean" property, while verdictMark picks the symbol on its
// own, so a change to one rule has to be matched in the other.
bool ReportCardModel::isClean(const CopyReport& report) {
    return isAllPassed(report.verdict()) && !report.recordsNotKept();
}

// The order of the checks matters. An all-passed verdict with missing records is caught first,
// because the switch looks at the verdict alone and would give it its ordinary mark. A verdict
// that is not all passed goes on to the switch even when records are missing, so a failure keeps
// its red cross instead of turning orange.
ReportCardModel::VerdictMark ReportCardModel::verdictMark(const CopyReport& report) {
    // A copy that kept not all of its proof never shows the plain tick.
    if (report.recordsNotKept() && isAllPassed(report.verdict()))
        return {QStringLiteral("exclamationmark.triangle.fill"), Palette::orange()};
    // A verdict added to the enum later lands in the default branch and shows as a red cross,
    // without a compiler warning. Give it a case of its own if it does not mean failure.
    switch (report.verdict()) {
    case CopyVerdict::verified: return {QStringLiteral("checkmark.circle.fill"), Palette::green()};
    case CopyVerdict::sizesChecked: return {QStringLiteral("info.circle.fill"), Palette::blue()};
    case CopyVerdict::notVerified: return {QStringLiteral("info.circle.fill"), Palette::gray()};
    case CopyVerdict::nothingCopied: return {QStringLiteral("info.circle.fill"), Palette::gray()};
    // A cancelled copy left the card partly copied: in the history it reads
    // as a copy that did not deliver, as a failed one does.
    default: return {QStringLiteral("xmark.circle.fill"), Palette::red()};
    }
}

// Relies on the order of the report's list: verification failures come first, so cutting the list
// at the error count separates them from files that failed for another reason.
QStringList ReportCardModel::failedVerificationNames(const CopyReport& report) {
    // A copy reaches verification only when every file was copied, so its
    // failed files start with those that failed verification.
    if (report.checksumErrors <= 0) return {};
    // The smaller of the two numbers wins. With 2 errors and 6 names the first 2 are returned;
    // with 5 errors and only 3 names, all 3. The comparison is made in 64 bits, so the count is
    // bounded by the list's size before it is narrowed.
    return report.failedFiles.mid(0, qsizetype(std::min<qint64>(report.checksumErrors, report.failedFiles.size())));
}

// buildDetail dereferences effectiveAlgorithm() without a check of its own once this returns true,
// so the has_value() test has to stay part of the condition.
bool ReportCardModel::showsVerificationLine(const CopyReport& report) {
    return report.effectiveAlgorithm().has_value() && report.digestsCompared();
}

std::optional<int> ReportCardModel::passPercent(const CopyReport& report) {
    const std::optional<qint64> permille = report.passPermille();
    if (!permille) return std::nullopt;
    // Integer division drops the last digit: 999 permille becomes 99, and only 1000 gives 100.
    return int(*permille / 10);
}

// The percentage is tried first and wins whenever there is one. A copy that ended early therefore
// gets its "passed of the card" wording only because passPermille gives no rate for it; if that
// changed, the branch below would no longer be reached.
std::optional<QString> ReportCardModel::passText(const CopyReport& report) {
    if (const std::optional<int> percent = passPercent(report)) return L10n::logPassPercent(*percent);
    // A copy that ended early never claims a share: its check covered part of the card.
    if (report.endedEarly() && report.verifiedFiles() > 0)
        return L10n::verdictPassedOfCard(report.passedFiles(), report.totalFiles);
    // Without a figure the caller leaves out the pass label alone; the algorithm and the speed
    // beside it still show.
    return std::nullopt;
}

// Stricter than having no errors. With 100 files on the card, 98 passed and no checksum error, the
// answer is still no, because two files were never confirmed.
bool ReportCardModel::passedAll(const CopyReport& report) {
    return !report.endedEarly() && report.checksumErrors == 0 && report.passedFiles() >= report.totalFiles;
}

// The conversion uses the machine's time zone at the moment of the call, so the same report can
// read differently after the zone changes. An invalid time gives an empty string.
QString ReportCardModel::timeString(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("HH:mm"));
}

// A missing and an empty folder name are treated alike and give the destination itself. Otherwise
// "/mnt/disk" and "A001" become "/mnt/disk/A001". The path is only put together, not looked up, so
// the folder may no longer exist.
QString ReportCardModel::cardPath(const CopyReport& report) {
    if (!report.cardFolderName || report.cardFolderName->isEmpty()) return report.destinationPath;
    return QDir(report.destinationPath).filePath(*report.cardFolderName);
}

// Derived from the palette's text colour, so the tint darkens a light theme and lightens a dark
// one. The painted background and the ground announced to ReadableText both come from here and
// must stay the same colour.
QColor ReportCardView::cardFill() const { return Palette::withAlpha(palette().color(QPalette::WindowText), 0.015); }

// A notice takes the place of the full detail, and it counts only while the card is expanded. For
// a collapsed card it is ignored and m_detail stays null, so callers of detail() have to expect
// null.
ReportCardView::ReportCardView(const CopyReport& report, bool expanded, QWidget* parent,
                               const std::optional<QString>& detailNotice)
    : QFrame(parent), m_report(report), m_expanded(expanded) {
    setObjectName(QStringLiteral("reportCard"));
    // Carries the report's id as plain text on the widget, so a card can be matched to its report
    // through Qt's property system.
    setProperty("reportId", report.id.toString(QUuid::WithoutBraces));
    // Has to come before the children are built: exportButton asks ReadableText for the ground
    // under its parent while the detail is being laid out.
    ReadableText::setGround(this, cardFill());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    if (m_expanded) {
        m_detail = detailNotice ? buildNotice(*detailNotice) : buildDetail();
        column->addWidget(m_detail);
    }
}

// QFrame's own painting is not called, so a frame shape or line width set on the card would not
// appear. Child widgets paint after their parent and so end up above this fill.
void ReportCardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cardFill());
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

// Builds the one part that every card has, expanded or not. The row takes the keyboard and mouse
// input for the whole line; the labels in it are only parts.
ClickableRow* ReportCardView::buildHeader() {
    auto* header = new ClickableRow(this);
    header->setObjectName(QStringLiteral("reportCardHeader"));
    header->content()->setContentsMargins(8, 6, 8, 6);
    header->content()->setSpacing(6);
    header->setBackground(m_expanded ? Palette::withAlpha(Palette::blue(), 0.05) : QColor(Qt::transparent), 4);
    const bool clean = ReportCardModel::isClean(m_report);
    const ReportCardModel::VerdictMark mark = ReportCardModel::verdictMark(m_report);
    auto* verdict = symbolLabel(mark.symbol, 11, mark.color, header);
    verdict->setObjectName(QStringLiteral("reportVerdict"));
    verdict->setProperty("clean", clean);
    header->addPart(verdict);
    auto* name = oneLine(VolumeInfo::shownLabel(m_report.sourceName), 12, QFont::Medium, palette().color(QPalette::WindowText), header);
    name->setObjectName(QStringLiteral("reportSourceName"));
    // The stretch gives the name all spare width, which keeps the time at the right edge however
    // short the name is.
    header->addPart(name, 1);
    header->content()->addSpacing(4);
    auto* time = plainLabel(ReportCardModel::timeString(m_report.createdAt), 10, QFont::Normal, Palette::neutral(), header);
    time->setObjectName(QStringLiteral("reportTime"));
    // Digits of equal width keep the times lined up from card to card.
    time->setFont(Fonts::monospaced(10));
    header->addPart(time);
    const QString shown = VolumeInfo::shownLabel(m_report.sourceName);
    // Qt shows a tooltip that looks like markup as rich text. Escaping makes a card label that
    // contains a tag appear as it was written.
    header->setToolTip(shown.toHtmlEscaped());
    // Rows are told apart by their card; when it was copied is said after.
    header->setAccessibleName(shown);
    header->setAccessibleDescription(ReportCardModel::timeString(m_report.createdAt));
    // The signal is passed straight on. The card does not unfold itself; the owner decides and
    // builds a card with the new state.
    connect(header, &QAbstractButton::clicked, this, &ReportCardView::toggleRequested);
    return header;
}

// Adds its blocks from top to bottom: path, figures, outcome lines, verification line, export
// buttons, failing files. The outcome, verification and failure blocks drop out when the report
// has nothing for them, while the path, figures and buttons are there for each report.
QWidget* ReportCardView::buildDetail() {
    auto* detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("reportDetail"));
    auto* column = new QVBoxLayout(detail);
    column->setContentsMargins(10, 0, 10, 6);
    column->setSpacing(3);
    column->addWidget(divider(detail, Palette::cssStep(Palette::neutral(), 60), DividerShape::Rule));

    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(4);
    pathRow->addWidget(symbolLabel(QStringLiteral("folder"), 8, Palette::neutral(), detail));
    // The tooltip below repeats this same prepared text, so what is hovered matches what is shown
    // on the line.
    const QString path = VisibleText::ofPath(FolderDisplayName::ofPath(ReportCardModel::cardPath(m_report)));
    auto* pathLabel = oneLine(path, 10, QFont::Normal, Palette::neutral(), detail);
    pathLabel->setObjectName(QStringLiteral("reportPath"));
    pathLabel->setToolTip(path.toHtmlEscaped());
    pathRow->addWidget(pathLabel, 1);
    column->addLayout(pathRow);

    // Short facts side by side that move onto a second line in a narrow column.
    auto* figures = new FlowLayout(nullptr, 8, 2);
    // Unknown, not 0/0, for a copy that ended before it listed the card.
    figures->addWidget(statPill(QStringLiteral("doc"),
                                m_report.cardListed ? L10n::logFilesStat(int(m_report.copiedFiles), int(m_report.totalFiles))
                                                    : OutcomeTexts::fileCountUnknown(),
                                detail));
    // The bytes of the files counted beside them, as the completion card gives them.
    figures->addWidget(statPill(QStringLiteral("internaldrive"), m_report.dataTotalText(), detail));
    figures->addWidget(statPill(QStringLiteral("stopwatch"), m_report.formattedDuration(), detail));
    // The flow layout was made without a parent; adding it here hands it to the column. Its pills
    // were already created as children of the detail widget.
    column->addLayout(figures);

    for (const QString& text : ReportExport::outcomeLines(m_report)) {
        const CopyVerdict verdict = m_report.verdict();
        // One colour serves all the outcome lines of a report. Only a failed verdict is red here,
        // so a cancelled copy, which has the red cross in the header, gets its explanation in
        // neutral text.
        const QColor color = verdict == CopyVerdict::failed ? Palette::red() : verdict == CopyVerdict::sizesChecked ? Palette::blue() : Palette::neutral();
        auto* line = plainLabel(WrappingPaths::breakable(FolderDisplayName::inText(text)), 10, QFont::Normal, color, detail);
        line->setObjectName(QStringLiteral("reportOutcome"));
        line->setWordWrap(true);
        column->addWidget(line);
    }

    if (ReportCardModel::showsVerificationLine(m_report)) {
        auto* line = new FlowLayout(nullptr, 8, 2);
        // The dereference is covered by the showsVerificationLine test just above.
        auto* algorithm = plainLabel(glyph(QStringLiteral("checkmark.shield")) + QLatin1Char(' ') +
                                         displayName(*m_report.effectiveAlgorithm()),
                                     10, QFont::Normal, Palette::blue(), detail);
        line->addWidget(algorithm);
        if (const std::optional<QString> pass = ReportCardModel::passText(m_report)) {
            // The colour is decided apart from the text: green asks that the passed files reach
            // the card's total, so a figure for part of a card stays orange even if nothing in
            // that part failed.
            auto* rate = plainLabel(*pass, 10, QFont::Normal,
                                    ReportCardModel::passedAll(m_report) ? Palette::green() : Palette::orange(), detail);
            rate->setObjectName(QStringLiteral("reportPassPercent"));
            line->addWidget(rate);
        }
        auto* speed = plainLabel(QStringLiteral("· ") + m_report.averageSpeed(), 10, QFont::Normal, Palette::neutral(), detail);
        speed->setObjectName(QStringLiteral("reportSpeed"));
        line->addWidget(speed);
        column->addLayout(line);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->addStretch(1);
    auto* pdf = exportButton(QStringLiteral("pdfExportButton"), QStringLiteral("doc.richtext"), L10n::logDeliveryReport(),
                             L10n::logExportDeliveryPDF(), Palette::red(), detail);
    connect(pdf, &QPushButton::clicked, this, &ReportCardView::exportPdfRequested);
    auto* csv = exportButton(QStringLiteral("csvExportButton"), QStringLiteral("tablecells"), L10n::logExportCSV(),
                             L10n::logExportSingleCSV(), Palette::blue(), detail);
    connect(csv, &QPushButton::clicked, this, &ReportCardView::exportCsvRequested);
    buttons->addWidget(pdf);
    buttons->addWidget(csv);
    column->addLayout(buttons);

    const QStringList failing = ReportCardModel::failedVerificationNames(m_report);
    // The error count decides whether this block shows, not the list of names. A report that
    // counts errors but names no file still gets its heading.
    if (m_report.checksumErrors > 0) {
        // The stored count has 64 bits and the texts take an int, so a larger value is held at the
        // int limit instead of wrapping to a wrong or negative number.
        const int failedCount = Int64Range::clampedToInt(m_report.checksumErrors);
        auto* heading = plainLabel(L10n::logVerifyFailedCount(failedCount), 9, QFont::DemiBold, Palette::red(), detail);
        heading->setObjectName(QStringLiteral("reportFailedHeading"));
        heading->setContentsMargins(0, 2, 0, 0);
        column->addWidget(heading);
        for (qsizetype i = 0; i < std::min<qsizetype>(3, failing.size()); ++i) {
            auto* row = new QHBoxLayout;
            row->setSpacing(3);
            row->addWidget(symbolLabel(QStringLiteral("xmark.circle.fill"), 7, Palette::red(), detail));
            // A name's direction overrides and other invisible characters are
            // shown by their code, so no failed file reads as another.
            auto* file = oneLine(VisibleText::ofName(failing.at(i)), 9, QFont::Normal, Palette::red(), detail);
            file->setObjectName(QStringLiteral("reportFailedFile"));
            row->addWidget(file, 1);
            column->addLayout(row);
        }
        // The remainder is taken from the error count, not from the names at hand. With 7 errors
        // and 5 names, 3 rows show and 4 more are announced; with 7 errors and 1 name, 1 row and 6
        // more; with 2 errors and 2 names the line is left out.
        const int shown = int(std::min<qsizetype>(3, failing.size()));
        if (failedCount > shown) {
            auto* more = plainLabel(L10n::logAndMoreN(failedCount - shown), 8, QFont::Normal, Palette::neutral(), detail);
            more->setObjectName(QStringLiteral("reportFailedMore"));
            column->addWidget(more);
        }
    }
    return detail;
}

// Uses the same margins, spacing and divider as buildDetail, so the card keeps its look when one
// replaces the other. It has no export buttons, so no export can be requested from the card while
// a notice stands.
QWidget* ReportCardView::buildNotice(const QString& text) {
    auto* detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("reportDetailNotice"));
    auto* column = new QVBoxLayout(detail);
    column->setContentsMargins(10, 0, 10, 6);
    column->setSpacing(3);
    column->addWidget(divider(detail, Palette::cssStep(Palette::neutral(), 60), DividerShape::Rule));
    auto* line = plainLabel(text, 10, QFont::Normal, Palette::neutral(), detail);
    line->setObjectName(QStringLiteral("reportDetailNoticeText"));
    line->setWordWrap(true);
    column->addWidget(line);
    return detail;
}

// Symbol and text share one widget, so the flow layout moves them to the next line together. The
// caller still has to add the pill to a layout.
QWidget* ReportCardView::statPill(const QString& icon, const QString& text, QWidget* parent) {
    auto* pill = new QWidget(parent);
    pill->setObjectName(QStringLiteral("reportStatPill"));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(symbolLabel(icon, 8, Palette::neutral(), pill));
    auto* label = plainLabel(text, 10, QFont::Normal, Palette::neutral(), pill);
    label->setObjectName(QStringLiteral("reportStatText"));
    row->addWidget(label);
    return pill;
}

QPushButton* ReportCardView::exportButton(const QString& objectName, const QString& icon, const QString& text,
                                          const QString& help, const QColor& color, QWidget* parent) {
    auto* button = new QPushButton(glyph(icon) + QLatin1Char(' ') + text, parent);
    button->setObjectName(objectName);
    // The visible text begins with a symbol glyph, so the accessible name is taken from the
    // wording alone.
    AccessibleNames::nameAfter(button, text);
    button->setToolTip(help.toHtmlEscaped());
    button->setCursor(Qt::PointingHandCursor);
    // The text colour is chosen against the background as it will really look: the parent's ground
    // with 6 percent of the button's colour mixed in. The 0.06 in the blend and the 0.06 in the
    // background must change together, or the contrast is worked out for a colour that is not on
    // screen.
    button->setStyleSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 4px;"
                                         " padding: 2px 6px; font-size: 9px; font-weight: 500; }")
                              .arg(Palette::readableOn(color, Palette::blend(ReadableText::groundOf(parent), color, 0.06)).name(),
                                   Palette::cssStep(Palette::withAlpha(color, 0.06)))));
    return button;
}
