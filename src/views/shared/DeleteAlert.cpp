#include "views/shared/DeleteAlert.h"

#include "l10n/L10n.h"
#include "views/shared/ReturnPressesButtons.h"
#include "views/shared/WrappingPaths.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

QMessageBox* openDeleteAlert(QWidget* parent, const QString& objectName, const QString& title, const QString& message,
                             std::function<void()> confirmed, std::function<void()> closed) {
    // A long name breaks where it must: the alert keeps its width.
    auto* alert = new QMessageBox(QMessageBox::Warning, title, WrappingPaths::breakable(message), QMessageBox::NoButton,
                                  parent);
    alert->setObjectName(objectName + QStringLiteral("Alert"));
    alert->setTextFormat(Qt::PlainText);  // the name in the message is the user's own text
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* cancel = alert->addButton(L10n::cancel(), QMessageBox::RejectRole);
    cancel->setObjectName(objectName + QStringLiteral("Cancel"));
    QPushButton* confirm = alert->addButton(L10n::delete_(), QMessageBox::DestructiveRole);
    confirm->setObjectName(objectName + QStringLiteral("Confirm"));
    // Nothing deleted here comes back: Return, the key that answers an
    // ordinary question, keeps the thing wherever the focus is. Cancel is the
    // default and holds the focus; Delete acts only on Space or a click.
    confirm->setAutoDefault(false);
    ReturnPressesButtons::leaveToItself(confirm);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    QObject::connect(confirm, &QPushButton::clicked, parent, std::move(confirmed));
    QObject::connect(alert, &QDialog::finished, parent, std::move(closed));
    alert->open();
    cancel->setFocus(Qt::OtherFocusReason);
    return alert;
}
