#include "views/shared/FolderChooser.h"

#include <QFileDialog>

#include <memory>

namespace {

FolderChooser* g_override = nullptr;

}  // namespace

FolderChooser& FolderChooser::shared() {
    static DialogFolderChooser dialog;
    return g_override ? *g_override : dialog;
}

void FolderChooser::setShared(FolderChooser* chooser) { g_override = chooser; }

void DialogFolderChooser::choose(QWidget* parent, const FolderRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(request.objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setLabelText(QFileDialog::Accept, request.prompt);
    dialog->setWindowTitle(request.message);
    if (request.startFolder) dialog->setDirectory(*request.startFolder);
    // finished() comes once for every way the panel closes; the folder is
    // taken only from an accepted panel that names one.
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
