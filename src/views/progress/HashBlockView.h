#pragma once

#include <QWidget>

class FittedLabel;
class QLabel;

// The digests the engine last published for the file being verified, source
// above target, as they are: nothing is compared or marked here. A digest too
// long for the width loses characters from its middle, so both ends stay.
class HashBlockView : public QWidget {
    Q_OBJECT
public:
    explicit HashBlockView(QWidget* parent = nullptr);
    void setValues(const QString& algorithmName, const QString& sourceHash, const QString& targetHash);

    QString sourceHash() const;
    QString targetHash() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_heading;
    QWidget* m_box;
    QLabel* m_sourceLabel;
    QLabel* m_targetLabel;
    FittedLabel* m_source;
    FittedLabel* m_target;
};
