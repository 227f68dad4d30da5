#include "views/shared/PathPanel.h"

#include <QFileDialog>

#include <memory>
#include <utility>

void openPathPanel(QFileDialog* dialog, std::function<void(const std::optional<QString>& path)> done) {
    using Completion = std::function<void(const std::optional<QString>&)>;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished() comes once for every way the panel closes; the path is taken
    // only from an accepted panel that names one.
    auto completion = std::make_shared<Completion>(std::move(done));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion](int result) {
        if (!*completion) return;
        const Completion call = std::exchange(*completion, nullptr);
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
            call(files.first());
        else
            call(std::nullopt);
    });
    dialog->open();
}
