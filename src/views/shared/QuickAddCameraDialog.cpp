/*
 * Builds a small form whose two buttons end it through QDialog's accept() and reject(). The name
 * goes out in a signal just as typed, so an empty field sends an empty text. Cancel closes without
 * that signal. Make the dialog with new, because closing it deletes it.
 */
#include "views/shared/QuickAddCameraDialog.h"

#include "l10n/L10n.h"
#include "platform/TextUtil.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QuickAddCameraDialog::QuickAddCameraDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("quickAddCameraDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::cardPickerQuickAdd());
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(L10n::cardPickerQuickAdd(), this);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* message = new QLabel(L10n::cardPickerQuickAddDesc(), this);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("quickAddCameraName"));
    m_name->setPlaceholderText(L10n::cardPickerCameraName());
    auto* buttons = new QDialogButtonBox(this);
    // "Add & Assign": its "&" is written, not taken as a shortcut mark.
    QPushButton* add = buttons->addButton(TextUtil::menuText(L10n::cardPickerAddAndAssign()), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("quickAddAssignButton"));
    // Return in the name field presses this button.
    add->setDefault(true);
    QPushButton* cancel = buttons->addButton(L10n::cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("quickAddCancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The name is copied out before accept() closes the dialog. Deletion on close waits for
        // the event loop, so the dialog is still there to emit, and receivers hear of the name
        // once it is hidden.
        const QString typed = m_name->text();
        accept();
        emit addAndAssign(typed);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(m_name);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}
