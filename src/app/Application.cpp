#include "app/Application.h"

#include "app/CommandBus.h"
#include "app/ContentView.h"
#include "app/CopyEngineBridge.h"
#include "app/HeaderBar.h"
#include "app/QtTranslations.h"
#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "model/CopyJob.h"
#include "platform/BuildInfo.h"
#include "platform/Console.h"
#include "platform/DesktopNotifier.h"
#include "platform/HeapRelease.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "views/shared/AppIcon.h"
#include "views/shared/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

ImageVoviCopierApp::ImageVoviCopierApp(ContentView* content, QWidget* parent)
    : QMainWindow(parent), m_content(content ? content : new ContentView) {
    setObjectName(QStringLiteral("mainWindow"));
    setCentralWidget(m_content);
    setWindowTitle(L10n::contentAppTitle());
    // The minimum follows the content (ContentView::minimumSizeHint).
    resize(1200, 640);

    buildMenus();
    refreshMenuItems();

    connect(&m_content->state(), &WindowState::stateChanged, this, [this] {
        refreshMenuItems();
        if (m_content->state().isCopying()) return;
        if (m_closeWhenIdle) {
            m_closeWhenIdle = false;
            close();
            return;
        }
        // The copy the question asked about has ended by itself: there is
        // nothing left to cancel, and the question would stand over its
        // completion card. Closing again closes without asking.
        if (auto* question = findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert"))) {
            question->done(QMessageBox::Cancel);
            question->deleteLater();
        }
    });
}

void ImageVoviCopierApp::buildMenus() {
    // The keys are the items' own shortcuts, shown by the menu beside the
    // label; each does what its item does.
    m_copyMenu = menuBar()->addMenu(QString());
    m_copyMenu->setObjectName(QStringLiteral("copyMenu"));
    auto addPost = [this](const QString& objectName, const QKeySequence& keys, const QString& notification) {
        QAction* action = m_copyMenu->addAction(QString());
        action->setObjectName(objectName);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, action, [notification] { CommandBus::instance().post(notification); });
        return action;
    };
    m_startAction = addPost(QStringLiteral("startCopyAction"), WindowKeys::startCopy(), AppNotification::startCopy);
    m_batchAction = addPost(QStringLiteral("batchCopyAction"), WindowKeys::batchCopy(), AppNotification::startBatchCopy);
    m_copyMenu->addSeparator();
    m_cancelAction = addPost(QStringLiteral("cancelCopyAction"), WindowKeys::cancelCopy(), AppNotification::cancelCopy);
    m_copyMenu->addSeparator();
    // Quitting closes the window, which asks first while a copy runs.
    m_quitAction = m_copyMenu->addAction(QString());
    m_quitAction->setObjectName(QStringLiteral("quitAction"));
    m_quitAction->setShortcuts(WindowKeys::quit());
    m_quitAction->setMenuRole(QAction::QuitRole);
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);

    m_helpMenu = menuBar()->addMenu(QString());
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_productPageAction = m_helpMenu->addAction(QString());
    m_productPageAction->setObjectName(QStringLiteral("productPageAction"));
    connect(m_productPageAction, &QAction::triggered, this, [this] { HeaderBar::openProductPage(&m_content->state()); });
    retranslateMenus();
}

void ImageVoviCopierApp::refreshMenuItems() {
    const bool canStart = m_content->canStartCopy();
    m_startAction->setEnabled(canStart);
    m_batchAction->setEnabled(canStart);
    m_cancelAction->setEnabled(m_content->state().isCopying());
}

void ImageVoviCopierApp::retranslateMenus() {
    // Alt and the underlined letter open a menu and choose in it, as on the
    // desktop; the texts read as they are written.
    using TextUtil::menuTextWithMnemonic;
    m_copyMenu->setTitle(menuTextWithMnemonic(L10n::menuCopy(), QLatin1Char('C')));
    m_startAction->setText(menuTextWithMnemonic(L10n::copyStart(), QLatin1Char('S')));
    m_batchAction->setText(menuTextWithMnemonic(L10n::batchCopy(), QLatin1Char('B')));
    m_cancelAction->setText(menuTextWithMnemonic(L10n::menuCancelCopy(), QLatin1Char('C')));
    m_quitAction->setText(menuTextWithMnemonic(L10n::menuQuit(), QLatin1Char('Q')));
    m_helpMenu->setTitle(menuTextWithMnemonic(L10n::contentHelp(), QLatin1Char('H')));
    m_productPageAction->setText(menuTextWithMnemonic(L10n::menuProductHelp(), QLatin1Char('V')));
}

void ImageVoviCopierApp::retranslate() {
    setWindowTitle(L10n::contentAppTitle());
    retranslateMenus();
}

bool ImageVoviCopierApp::copyUnderWay() const {
    if (!m_content->state().isCopying()) return false;
    // The window hears of the batch's end on a later turn: a batch whose every
    // card has reached its ending has nothing left to cancel, and the
    // question never speaks of a copy that ended.
    const QList<CopyEngineBridge::JobPtr> jobs = m_content->engine()->batchJobs();
    if (jobs.isEmpty()) return true;  // the batch is being handed to the engine
    return std::any_of(jobs.cbegin(), jobs.cend(), [](const CopyEngineBridge::JobPtr& job) {
        // A card past its last verified file still writes its manifests,
        // marker and report: closing now would cut them short.
        return job && (job->status() == CopyJobStatus::pending || isActive(job->status()) || job->isFinishing());
    });
}

bool ImageVoviCopierApp::focusNextPrevChild(bool next) { return m_content->walkFocus(next); }

void ImageVoviCopierApp::closeEvent(QCloseEvent* event) {
    // A running copy is never killed silently with the window.
    if (copyUnderWay()) {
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
        m_content->engine()->cancelAllForClosing();
        if (!m_content->state().isCopying()) {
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
    // Before any thread starts (Qt's own included): see HeapRelease.
    HeapRelease::configure();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Redoroz"));
    QApplication::setOrganizationName(QStringLiteral("Vovi"));
    QApplication::setDesktopFileName(BuildInfo::desktopEntryName());
    // The icon and the desktop entry ship in data/ (redoroz.svg, redoroz.desktop).
    // The theme's icon where one is installed; the program's own otherwise.
    QApplication::setWindowIcon(AppIcon::icon());
    // Every view and the engine then see one default per setting.
    EngineSettings::registerDefaults(SettingsStore::standard());
    QtTranslations::apply();
    AppDelegate delegate;
    ImageVoviCopierApp window;
    window.show();
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
