#pragma once

#include <QFrame>
#include <QString>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

// What the About and Help sheets share: the header bar with the title and a
// Done button that stays while the content below scrolls, and the card that
// holds a block of content.
namespace InfoSheetParts {

struct Header {
    QWidget* bar = nullptr;
    QPushButton* done = nullptr;
};
// Title 16 px bold, flexible space, Done in blue; 20 px around, 12 below.
Header header(const QString& title, const QString& doneText, QWidget* parent);
// A vertical scroll area without a frame whose content fills its width;
// `column` receives the content's layout.
QScrollArea* scrollArea(QWidget* parent, QVBoxLayout** column);

}  // namespace InfoSheetParts

// A block of content on a rounded rectangle (radius 10) lightly filled with
// the text colour and framed by a hairline of it.
class InfoSheetCard : public QFrame {
    Q_OBJECT
public:
    explicit InfoSheetCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
