#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the settings file panels ask for.
struct SettingsFileRequest {
    QString objectName;    // the panel's object name
    QString title;         // the panel's title
    QString message;       // what it asks for
    QString proposedName;  // the file name a save panel proposes
};

// The save and open panels of the settings export and import, shown without
// blocking the window. Tests put a panel of their own in place and answer it.
class SettingsFilePanel {
public:
    // The chosen file, or none when the panel was cancelled.
    using Completion = std::function<void(const std::optional<QString>& file)>;

    virtual ~SettingsFilePanel() = default;
    virtual void chooseSaveFile(QWidget* parent, const SettingsFileRequest& request, Completion done) = 0;
    virtual void chooseOpenFile(QWidget* parent, const SettingsFileRequest& request, Completion done) = 0;

    // The panels in use: file dialogs unless others were put in place.
    static SettingsFilePanel& shared();
    static void setShared(SettingsFilePanel* panel);
};

// The real panels: QFileDialog for JSON files, opened with open().
class DialogSettingsFilePanel : public SettingsFilePanel {
public:
    void chooseSaveFile(QWidget* parent, const SettingsFileRequest& request, Completion done) override;
    void chooseOpenFile(QWidget* parent, const SettingsFileRequest& request, Completion done) override;
};
