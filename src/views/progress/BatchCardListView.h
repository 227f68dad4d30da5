#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

class CopyJob;
class FittedLabel;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One compact row per card of the batch, in batch order: its status symbol,
// its name, the count of its files that failed so far and, once its size is
// known, its copy percentage. The rows scroll inside a list at most 130
// points high.
class BatchCardListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxListHeight = 130;

    explicit BatchCardListView(QWidget* parent = nullptr);
    void setJobs(const QList<const CopyJob*>& jobs);

    int rowCount() const { return int(m_rows.size()); }

private:
    struct Row {
        QUuid id;
        QWidget* widget = nullptr;
        QLabel* symbol = nullptr;
        FittedLabel* name = nullptr;
        QLabel* percent = nullptr;
        QLabel* failed = nullptr;
    };
    Row makeRow(const CopyJob& job);
    void updateRow(Row& row, const CopyJob& job);

    QLabel* m_heading;
    QScrollArea* m_scroll;
    QWidget* m_rowsHost;
    QVBoxLayout* m_rowsLayout;
    QList<Row> m_rows;
};

// A card row's tinted rounded background.
class BatchCardRow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
