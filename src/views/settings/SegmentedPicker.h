#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class QPushButton;

// A row of joined segments, one per value; the segment of the shown value
// is marked, and a value that matches no segment marks none. By keys it is
// one group of radio buttons: one Tab stop, the arrows choose.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(const QList<int>& values, QWidget* parent = nullptr);

    // Names the row for a reader as a group titled `title`, each segment by
    // the title and its number ("Copy Parallelism: 4"), not the number alone.
    void nameForReaders(const QString& title);
    // Marks the segment of `value`; no segment when it is none of them.
    void setValue(qint64 value);
    std::optional<int> value() const;
    // The segment of `value` ("segment_<value>").
    QPushButton* segment(int value) const;

signals:
    // The user chose a segment.
    void chosen(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mark(std::optional<int> value);

    QList<int> m_values;
    QList<QPushButton*> m_segments;
    std::optional<int> m_value;
};
