#pragma once

#include "model/CopyReport.h"

#include <QColor>
#include <QFrame>
#include <QStringList>

#include <functional>

class ClickableRow;
class QLabel;
class QPushButton;

// What one report card shows, worked out without widgets.
struct ReportCardModel {
    // A clean content check: the only report with the green check mark.
    static bool isClean(const CopyReport& report);
    // The header's symbol and colour for the report's verdict.
    struct VerdictMark {
        QString symbol;
        QColor color;
    };
    static VerdictMark verdictMark(const CopyReport& report);
    // The files that failed verification, as many as the report names: the
    // engine's count covers the whole card, the kept results only its first
    // few thousand files.
    static QStringList failedVerificationNames(const CopyReport& report);
    // The verification line (algorithm and pass rate) shows only where
    // digests were compared and an algorithm is known.
    static bool showsVerificationLine(const CopyReport& report);
    // Whole percent of the verified files that passed, cut toward zero (one
    // error in any number stays below 100); none without a rate (see
    // CopyReport::passPermille).
    static std::optional<int> passPercent(const CopyReport& report);
    // The pass figure beside the algorithm: the percentage of a completed
    // check, the files passed of the card's for one that ended early, none
    // when no file was verified.
    static std::optional<QString> passText(const CopyReport& report);
    // Every file of the card verified and passed (the figure's green).
    static bool passedAll(const CopyReport& report);
    // "HH:mm" in local time.
    static QString timeString(const QDateTime& time);
    // Where the card's files went: the card's own folder when the report names one.
    static QString cardPath(const CopyReport& report);
};

// One stored report in the history: a clickable header line (verdict, card
// name, time) and, while expanded, the destination, figures, verification
// summary, the PDF and CSV export buttons and the first failing files.
class ReportCardView : public QFrame {
    Q_OBJECT
public:
    // `detailNotice`: said in place of the details of an expanded card whose
    // report is still being read whole, or cannot be.
    ReportCardView(const CopyReport& report, bool expanded, QWidget* parent = nullptr,
                   const std::optional<QString>& detailNotice = std::nullopt);

    const CopyReport& report() const { return m_report; }
    bool isExpanded() const { return m_expanded; }
    QWidget* detail() const { return m_detail; }

signals:
    void toggleRequested();
    void exportPdfRequested();
    void exportCsvRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The faint fill the card lays behind its texts.
    QColor cardFill() const;
    ClickableRow* buildHeader();
    QWidget* buildDetail();
    QWidget* buildNotice(const QString& text);
    QWidget* statPill(const QString& icon, const QString& text, QWidget* parent);
    QPushButton* exportButton(const QString& objectName, const QString& icon, const QString& text,
                              const QString& help, const QColor& color, QWidget* parent);

    CopyReport m_report;
    bool m_expanded;
    QWidget* m_detail = nullptr;
};
