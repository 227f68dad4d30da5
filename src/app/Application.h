#pragma once

#include <QMainWindow>

class ContentView;

// Starts the application: builds the window and runs the event loop.
int runApplication(int argc, char** argv);

// The application's only window: the main view, the "Copy" menu (its items
// post the application notifications; the key names are part of the labels
// only) and Help. Closing it while a copy runs asks first.
class ImageVoviCopierApp : public QMainWindow {
    Q_OBJECT
public:
    explicit ImageVoviCopierApp(ContentView* content = nullptr, QWidget* parent = nullptr);
    ContentView* contentView() const { return m_content; }
    void retranslate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void askToCancelRunningCopy();
    ContentView* m_content;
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
