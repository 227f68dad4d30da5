#include "app/Application.h"

#include "app/CommandBus.h"
#include "app/ContentView.h"
#include "app/HeaderBar.h"
#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "platform/BuildInfo.h"
#include "platform/Console.h"
#include "platform/DesktopNotifier.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

ImageVoviCopierApp::ImageVoviCopierApp(ContentView* content, QWidget* parent)
    : QMainWindow(parent), m_content(content ? content : new ContentView) {
    setObjectName(QStringLiteral("mainWindow"));
    setCentralWidget(m_content);
    setWindowTitle(L10n::contentAppTitle());
    setMinimumSize(920, 580);
    resize(1200, 640);

    // The key names belong to the labels only: no shortcut is attached, so
    // the destination picker's own start shortcut stays the one that acts.
    QMenu* copy = menuBar()->addMenu(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("copyMenu"));
    auto addPost = [copy](const QString& objectName, const QString& label, const QString& notification) {
        QAction* action = copy->addAction(label);
        action->setObjectName(objectName);
        QObject::connect(action, &QAction::triggered, action, [notification] { CommandBus::instance().post(notification); });
    };
    addPost(QStringLiteral("startCopyAction"), QStringLiteral("Start Copy Ctrl+K"), AppNotification::startCopy);
    addPost(QStringLiteral("batchCopyAction"), QStringLiteral("Batch Copy Ctrl+B"), AppNotification::startBatchCopy);
    copy->addSeparator();
    addPost(QStringLiteral("cancelCopyAction"), QStringLiteral("Cancel Copy Ctrl+."), AppNotification::cancelCopy);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    QAction* helpAction = help->addAction(QStringLiteral("Vovi Redoroz Help"));
    helpAction->setObjectName(QStringLiteral("productPageAction"));
    connect(helpAction, &QAction::triggered, this, &HeaderBar::openProductPage);

    connect(m_content, &ContentView::stateChanged, this, [this] {
        if (m_closeWhenIdle && !m_content->isCopying()) {
            m_closeWhenIdle = false;
            close();
        }
    });
}

void ImageVoviCopierApp::retranslate() { setWindowTitle(L10n::contentAppTitle()); }

void ImageVoviCopierApp::closeEvent(QCloseEvent* event) {
    // A running copy is never killed silently with the window.
    if (m_content->isCopying()) {
        event->ignore();
        askToCancelRunningCopy();
        return;
    }
    QMainWindow::closeEvent(event);
}

void ImageVoviCopierApp::askToCancelRunningCopy() {
    if (findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert"))) return;
    auto* box = new QMessageBox(QMessageBox::Warning, L10n::contentAppTitle(), L10n::contentQuitWhileCopying(),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("quitWhileCopyingAlert"));
    box->setTextFormat(Qt::PlainText);
    QPushButton* stop = box->addButton(L10n::contentCancelAll(), QMessageBox::DestructiveRole);
    stop->setObjectName(QStringLiteral("cancelCopyAndCloseButton"));
    QPushButton* keep = box->addButton(L10n::contentKeepCopying(), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepCopyingButton"));
    box->setDefaultButton(keep);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, stop](QAbstractButton* clicked) {
        if (clicked != stop) return;
        // Close once the engine has stopped and the batch has ended; the copy
        // may also have ended by itself while the question was open.
        m_closeWhenIdle = true;
        m_content->engine()->cancelAll();
        if (!m_content->isCopying()) {
            m_closeWhenIdle = false;
            close();
        }
    });
    box->open();
}

void AppDelegate::applicationDidFinishLaunching() {
    DesktopNotifier& notifier = DesktopNotifier::shared();
    connect(&notifier, &DesktopNotifier::authorisationChanged, this, [](bool authorised) {
        if (authorised) {
            Console::line(QStringLiteral("✅ Notification permission granted"));
        } else {
            Console::line(QStringLiteral("⚠️ Notification permission request failed: no desktop notification service answered"));
        }
    }, Qt::SingleShotConnection);
    notifier.requestAuthorisation();
}

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Redoroz"));
    QApplication::setOrganizationName(QStringLiteral("Vovi"));
    QApplication::setDesktopFileName(BuildInfo::desktopEntryName());
    // The icon and the desktop entry ship in data/ (redoroz.svg, redoroz.desktop).
    QApplication::setWindowIcon(QIcon::fromTheme(BuildInfo::desktopEntryName()));
    // Every view and the engine then see one default per setting.
    EngineSettings::registerDefaults(SettingsStore::standard());
    AppDelegate delegate;
    ImageVoviCopierApp window;
    window.show();
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
