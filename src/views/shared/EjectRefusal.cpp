/*
 * Words a refused eject and shows it in an alert. The alert opens without blocking and deletes
 * itself once closed, so the caller has nothing to keep or free.
 */
#include "views/shared/EjectRefusal.h"

#include "l10n/L10n.h"

#include <QMessageBox>

namespace EjectRefusal {

QString text(const QString& name, const EjectResult& result) {
    // Busy wins over a reason the result may also carry, and an empty reason falls back to a
    // general wording, so the message still gets a cause.
    const QString reason = result.busy                ? L10n::outcomeEjectBusy()
                           : result.reason.isEmpty() ? L10n::outcomeEjectRefusedBySystem()
                                                     : result.reason;
    return L10n::outcomeEjectRefused(name, reason);
}

void show(QWidget* parent, const QString& name, const EjectResult& result) {
    auto* alert = new QMessageBox(QMessageBox::Warning, L10n::cardPickerEject(), text(name, result), QMessageBox::Ok,
                                  parent);
    alert->setObjectName(QStringLiteral("ejectRefusedAlert"));
    alert->setTextFormat(Qt::PlainText);  // card names and the system's words come from outside
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

}  // namespace EjectRefusal
