#include "views/shared/FileChooser.h"

#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct PanelCase {
    const char* what;
    bool save;
    QString title;
    QString message;
    QString titleBar;  // what the panel's title bar must say
    bool titleOnButton;
};

// The real panels, as the exports and the settings import open them: the
// title bar says what the panel asks for and the confirming button what it
// does; a panel given a title alone shows it in its title bar.
TEST(FileChooserTest, TheTitleBarAsksAndTheConfirmingButtonSaysWhatItDoes) {
    const QList<PanelCase> cases = {
        {"save panel with a message", true, "Export Settings", "Choose location for JSON settings file",
         "Choose location for JSON settings file", true},
        {"open panel with a message", false, "Import Settings", "Select previously exported VoviSettings JSON file",
         "Select previously exported VoviSettings JSON file", true},
        {"save panel with a title alone", true, "Unsent feedback", QString(), "Unsent feedback", false},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget host;
        FileRequest request;
        request.objectName = QStringLiteral("probePanel");
        request.title = c.title;
        request.message = c.message;
        request.proposedName = QStringLiteral("proposed.json");
        request.nameFilter = QStringLiteral("JSON (*.json)");
        request.suffix = QStringLiteral("json");
        DialogFileChooser chooser;
        int answers = 0;
        auto done = [&answers](const std::optional<QString>&) { ++answers; };
        if (c.save)
            chooser.chooseSaveFile(&host, request, done);
        else
            chooser.chooseOpenFile(&host, request, done);
        auto* dialog = host.findChild<QFileDialog*>(QStringLiteral("probePanel"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), c.titleBar);
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept) == c.title, c.titleOnButton);
        EXPECT_EQ(dialog->acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), c.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("JSON (*.json)")});
        dialog->reject();
        EXPECT_TRUE(waitUntil([&] { return answers == 1; }));
    }
}

// A save panel hands on the file chosen, with the suffix added to a bare
// name; a cancelled one hands on nothing. Each answers once.
TEST(FileChooserTest, ASavePanelAnswersOnceWithTheChosenFileOrNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        QWidget host;
        FileRequest request;
        request.objectName = QStringLiteral("probePanel");
        request.title = QStringLiteral("Export Copy Report");
        request.proposedName = QStringLiteral("report");
        request.nameFilter = QStringLiteral("CSV (*.csv)");
        request.suffix = QStringLiteral("csv");
        QList<std::optional<QString>> answers;
        DialogFileChooser().chooseSaveFile(&host, request,
                                           [&answers](const std::optional<QString>& file) { answers << file; });
        auto* dialog = host.findChild<QFileDialog*>(QStringLiteral("probePanel"));
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder.path());
        dialog->selectFile(QStringLiteral("report"));
        if (accept)
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides the slot it overrides
        else
            dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(answers.size(), 1);
        if (accept)
            EXPECT_EQ(answers.first(), std::optional<QString>(QDir(folder.path()).filePath(QStringLiteral("report.csv"))));
        else
            EXPECT_FALSE(answers.first().has_value());
    }
}

}  // namespace
