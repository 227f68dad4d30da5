#include "views/shared/SaveFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include <memory>

namespace {

SaveFileChooser* g_override = nullptr;

}  // namespace

SaveFileChooser& SaveFileChooser::shared() {
    static DialogSaveFileChooser dialog;
    return g_override ? *g_override : dialog;
}

void SaveFileChooser::setShared(SaveFileChooser* chooser) { g_override = chooser; }

void DialogSaveFileChooser::choose(QWidget* parent, const SaveRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(request.objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowTitle(request.title);
    dialog->setToolTip(request.message);
    if (!request.nameFilter.isEmpty()) dialog->setNameFilter(request.nameFilter);
    if (!request.suffix.isEmpty()) dialog->setDefaultSuffix(request.suffix);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog->setDirectory(documents.isEmpty() ? QDir::homePath() : documents);
    dialog->selectFile(request.proposedName);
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
