#pragma once

#include <QKeySequence>
#include <QList>
#include <QMainWindow>

#include <utility>

class ContentView;
class QAction;
class QMenu;

// Starts the application: builds the window and runs the event loop.
int runApplication(int argc, char** argv);

// The application's only window: the main view, the "Copy" menu (its items
// post the application notifications from their own shortcuts too, and Quit
// closes the window) and Help. The menu's keys are the window's own
// (WindowKeys): a start-copy shortcut never takes one of them. Closing or
// quitting while a copy runs asks first.
class ImageVoviCopierApp : public QMainWindow {
    Q_OBJECT
public:
    explicit ImageVoviCopierApp(ContentView* content = nullptr, QWidget* parent = nullptr);
    ContentView* contentView() const { return m_content; }
    void retranslate();

protected:
    void closeEvent(QCloseEvent* event) override;
    // With nothing focused the window itself hears Tab: the panes' walk
    // takes it, as it does from any control.
    bool focusNextPrevChild(bool next) override;

private:
    void buildMenus();
    void retranslateMenus();
    // Start items only when a start is possible, Cancel only while a copy runs.
    void refreshMenuItems();
    // A copy of the window's batch has not reached its ending yet.
    bool copyUnderWay() const;
    void askToCancelRunningCopy();
    ContentView* m_content;
    QMenu* m_copyMenu = nullptr;
    QAction* m_startAction = nullptr;
    QAction* m_batchAction = nullptr;
    QAction* m_cancelAction = nullptr;
    QAction* m_quitAction = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_productPageAction = nullptr;
    bool m_closeWhenIdle = false;
};

// Sets up desktop notifications at launch: asks whether a notification
// service answers and says so on the console.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void applicationDidFinishLaunching();
};
