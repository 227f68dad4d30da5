#pragma once

#include <QWidget>

class CopyJob;
class QLabel;

// The job's figures as label/value rows: the copy speed while it is measured,
// files and data copied, verification progress and errors while verifying or
// once completed, and the remaining time while copying.
class StatsCardView : public QWidget {
    Q_OBJECT
public:
    explicit StatsCardView(QWidget* parent = nullptr);
    void setJob(const CopyJob& job);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A row of a secondary label, a spacer and a value.
    QLabel* addRow(const char* name, const QString& label);

    QWidget* m_speedRow;
    QLabel* m_speedValue;
    QWidget* m_divider;
    QLabel* m_filesValue;
    QLabel* m_dataValue;
    QWidget* m_verifyRow;
    QLabel* m_verifyValue;
    QWidget* m_errorsRow;
    QLabel* m_errorsValue;
    QWidget* m_etaRow;
    QLabel* m_etaValue;
    QList<QLabel*> m_captions;
};
