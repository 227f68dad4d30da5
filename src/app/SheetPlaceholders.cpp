/*
 * Opens a small dialog with a title and an OK button for the chosen sheet. Only the object name
 * and the title differ between the sheets; layout, size and button are shared. open() returns at
 * once, so the caller neither waits for the dialog nor owns it.
 */
#include "app/SheetPlaceholders.h"

#include "l10n/L10n.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace SheetPlaceholders {

void open(QWidget* window, Sheet sheet) {
    auto* dialog = new QDialog(window);
    // The window is the parent, so without this each closed dialog would stay in memory until the
    // window itself goes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QString title;
    switch (sheet) {
    case Sheet::about:
        dialog->setObjectName(QStringLiteral("aboutSheet"));
        title = L10n::contentAboutApp();
        break;
    case Sheet::help:
        dialog->setObjectName(QStringLiteral("helpSheet"));
        title = L10n::contentHelp();
        break;
    case Sheet::feedback:
        dialog->setObjectName(QStringLiteral("feedbackSheet"));
        title = L10n::feedbackTitle();
        break;
    }
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(title, dialog);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(L10n::ok(), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->resize(360, 160);
    dialog->open();
}

}  // namespace SheetPlaceholders
