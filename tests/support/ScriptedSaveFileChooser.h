#pragma once

#include "views/shared/FileChooser.h"

#include <QList>

// Stands in for the save panel while it lives: records what each panel asked
// for and lets the test answer or cancel it, oldest first.
class ScriptedSaveFileChooser : public FileChooser {
public:
    // Each test starts as a fresh run: no folder chosen yet.
    ScriptedSaveFileChooser() {
        FileChooser::forgetLastFolder();
        FileChooser::setShared(this);
    }
    ~ScriptedSaveFileChooser() override { FileChooser::setShared(nullptr); }
    ScriptedSaveFileChooser(const ScriptedSaveFileChooser&) = delete;
    ScriptedSaveFileChooser& operator=(const ScriptedSaveFileChooser&) = delete;

    int openCount() const { return static_cast<int>(m_open.size()); }
    // Closes the oldest open panel with `file` chosen; false when none is open.
    bool answer(const QString& file) { return close(file); }
    bool cancel() { return close(std::nullopt); }

    QList<FileRequest> requests;

protected:
    void showSavePanel(QWidget*, const FileRequest& request, Completion done) override {
        requests.append(request);
        m_open.append(std::move(done));
    }
    void showOpenPanel(QWidget*, const FileRequest& request, Completion done) override {
        requests.append(request);
        m_open.append(std::move(done));
    }

private:
    bool close(const std::optional<QString>& file) {
        if (m_open.isEmpty()) return false;
        const Completion done = m_open.takeFirst();
        done(file);
        return true;
    }
    QList<Completion> m_open;
};
