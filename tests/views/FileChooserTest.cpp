#include "views/shared/FileChooser.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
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

// Left to itself a panel opens in the working folder, which is "/" for an
// application started from the desktop. The real panels open in the home
// folder until a file is chosen, then in that file's folder, the save and the
// open panel alike; a cancelled panel changes nothing.
TEST(FileChooserTest, APanelOpensAtHomeThenWhereTheLastFileWasChosen) {
    TempHome home;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/")));
    FileChooser::forgetLastFolder();
    QWidget host;
    auto open = [&host](bool save, std::optional<QString>& answer) -> QFileDialog* {
        FileRequest request;
        request.objectName = QStringLiteral("probePanel");
        request.title = QStringLiteral("Export");
        request.proposedName = QStringLiteral("report.csv");
        request.suffix = QStringLiteral("csv");
        auto done = [&answer](const std::optional<QString>& file) { answer = file.value_or(QStringLiteral("-")); };
        if (save)
            DialogFileChooser().chooseSaveFile(&host, request, done);
        else
            DialogFileChooser().chooseOpenFile(&host, request, done);
        return host.findChild<QFileDialog*>(QStringLiteral("probePanel"));
    };
    auto folderOf = [](QFileDialog* dialog) { return QDir(dialog->directory()).canonicalPath(); };

    std::optional<QString> answer;
    QPointer<QFileDialog> first = open(true, answer);
    ASSERT_TRUE(first);
    EXPECT_EQ(folderOf(first), QDir(QDir::homePath()).canonicalPath());
    EXPECT_EQ(QFileInfo(first->selectedFiles().value(0)).fileName(), QStringLiteral("report.csv"));
    first->setDirectory(elsewhere.path());
    first->selectFile(QStringLiteral("report.csv"));
    static_cast<QDialog*>(first.data())->accept();
    ASSERT_TRUE(waitUntil([&] { return answer.has_value() && first.isNull(); }));
    EXPECT_EQ(*answer, QDir(elsewhere.path()).filePath(QStringLiteral("report.csv")));

    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save panel" : "open panel");
        answer.reset();
        QPointer<QFileDialog> next = open(save, answer);
        ASSERT_TRUE(next);
        EXPECT_EQ(folderOf(next), QDir(elsewhere.path()).canonicalPath());
        next->reject();
        ASSERT_TRUE(waitUntil([&] { return answer.has_value() && next.isNull(); }));
    }
    EXPECT_EQ(FileChooser::startFolder(), elsewhere.path());
    FileChooser::forgetLastFolder();
    EXPECT_EQ(FileChooser::startFolder(), QDir::homePath());
    QDir::setCurrent(working);
}

}  // namespace
