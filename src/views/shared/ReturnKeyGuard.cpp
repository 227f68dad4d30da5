#include "views/shared/ReturnKeyGuard.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace {

// Sees the keys that reach the sheet itself, that is those no child took.
class ReturnKeyFilter : public QObject {
public:
    explicit ReturnKeyFilter(QDialog* sheet) : QObject(sheet) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

}  // namespace

namespace ReturnKeyGuard {

void install(QDialog* sheet) { sheet->installEventFilter(new ReturnKeyFilter(sheet)); }

}  // namespace ReturnKeyGuard
