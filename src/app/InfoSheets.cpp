/*
 * Builds the dialog that belongs to the requested kind over the given window and opens it,
 * returning to the caller while it is up.
 */
#include "app/InfoSheets.h"

#include "views/info/AboutView.h"
#include "views/info/FeedbackView.h"
#include "views/info/HelpView.h"

namespace InfoSheets {

void open(QWidget* window, Sheet sheet) {
    QDialog* dialog = nullptr;
    switch (sheet) {
    case Sheet::about: dialog = new AboutView(window); break;
    case Sheet::help: dialog = new HelpView(window); break;
    case Sheet::feedback: dialog = new FeedbackView(window); break;
    }
    if (dialog) dialog->open();
}

}  // namespace InfoSheets
