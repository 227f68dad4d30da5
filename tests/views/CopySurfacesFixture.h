#pragma once

#include "engine/EngineTestSupport.h"

#include "app/CompletionOverlay.h"
#include "app/WindowState.h"
#include "l10n/L10n.h"
#include "model/CopyReport.h"
#include "services/PDFReportGenerator.h"
#include "services/ReportExport.h"
#include "support/CompletionCard.h"
#include "support/PdfTools.h"
#include "views/history/ReportCardView.h"
#include "views/shared/FittedLabel.h"

#include <QHash>
#include <QLabel>
#include <QStringList>

// The engine fixture of the tests that read a real copy back from every
// surface: texts in English, and a report's CSV row and PDF as a reader
// gets them.
class CopySurfacesFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
    }
    void TearDown() override {
        L10n::setCurrent(AppLanguage::system);
        EngineFixture::TearDown();
    }

    // One CSV line's fields, unquoted: a quoted field may hold commas (a
    // failed copy's message names its files) and doubled quotes.
    static QStringList csvFields(const QString& line) {
        QStringList fields{QString()};
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                fields.last() += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = !quoted;
            } else if (c == QLatin1Char(',') && !quoted) {
                fields << QString();
            } else {
                fields.last() += c;
            }
        }
        return fields;
    }
    static QStringList csvColumns(const CopyReport& report) { return csvFields(report.toCSVRow()); }
    // The report's CSV row as column title → value.
    static QHash<QString, QString> csvRow(const CopyReport& report) {
        const QStringList titles = csvFields(CopyReport::csvHeader());
        const QStringList values = csvColumns(report);
        QHash<QString, QString> row;
        for (qsizetype i = 0; i < titles.size() && i < values.size(); ++i) row.insert(titles[i], values[i]);
        return row;
    }
    // A label's text as a reader sees it: without the zero-width spaces that
    // let a long path wrap at its slashes.
    static QString asRead(QString shown) { return shown.remove(QChar(0x200B)); }
    // The texts of the opened history card's labels named `objectName`, or
    // of all its labels.
    static QStringList historyTexts(const CopyReport& report, const char* objectName = nullptr) {
        ReportCardView view(report, true);
        const QString name = objectName ? QString::fromLatin1(objectName) : QString();
        QStringList texts;
        for (const QLabel* label : view.findChildren<QLabel*>(name)) texts << asRead(label->text());
        for (const FittedLabel* label : view.findChildren<FittedLabel*>(name)) texts << label->text();
        return texts;
    }
    QString pdfText(const CopyReport& report) {
        const auto pdf = PDFReportGenerator::generate(ReportExport::deliveryReport(report, "0.1.0"), dir.filePath("pdf"));
        return pdf ? PdfTools::text(*pdf) : QString();
    }
};
