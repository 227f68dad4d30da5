#pragma once

#include "model/VerificationMode.h"
#include "views/progress/CopyProgressLogic.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class ResultBadge;

// The result of a finished job: one status line from its verdict (all
// verified, sizes checked, not verified, completed with errors, failed,
// cancelled), a detail line (what was copied before a cancel or failure, files
// already there or written beside) and, once digests were compared, a badge
// of the passed count and, when any failed, one of the failed count.
class CompletionBlockView : public QWidget {
    Q_OBJECT
public:
    explicit CompletionBlockView(QWidget* parent = nullptr);

    // The badges count from the job's counters, which cover every file.
    void setValues(const CopyProgressLogic::CompletionInput& input, VerificationMode mode);

private:
    QLabel* m_statusLine;
    QLabel* m_detailLine;
    QWidget* m_badgeRow;
    ResultBadge* m_passed;
    ResultBadge* m_failed;
};

// A count with a symbol above its caption, on a tinted rounded rectangle.
class ResultBadge : public QWidget {
    Q_OBJECT
public:
    ResultBadge(const char* objectName, const QColor& color, const QString& icon, QWidget* parent = nullptr);
    void setValues(qint64 count, const QString& label);
    QString countText() const;
    QString labelText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QLabel* m_count;
    QLabel* m_label;
};
