// The settings pane's actions that leave the window: the settings file and
// the test notification.
#include "views/settings/SettingsView.h"

#include "l10n/L10n.h"
#include "platform/Console.h"
#include "platform/DesktopNotifier.h"
#include "platform/SettingsStore.h"
#include "views/settings/SettingsTransfer.h"
#include "views/shared/FileChooser.h"
#include "views/shared/OutcomeNotice.h"
#include "views/shared/WrappingPaths.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

void SettingsView::exportSettings() {
    // The values at the press of the button; a change made while the panel
    // is open is not in the file.
    const QByteArray bytes = SettingsTransfer::encode(SettingsTransfer::snapshot(m_store));
    FileRequest request;
    request.objectName = QStringLiteral("exportSettingsPanel");
    request.title = L10n::settingsExportTitle();
    request.message = L10n::settingsExportMessage();
    request.proposedName = SettingsTransfer::proposedFileName(QDateTime::currentDateTime());
    request.nameFilter = QStringLiteral("JSON (*.json)");
    request.suffix = QStringLiteral("json");
    QPointer<SettingsView> self(this);
    FileChooser::shared().chooseSaveFile(window(), request, [self, bytes](const std::optional<QString>& file) {
        if (self && file) self->writeExport(*file, bytes);
    });
}

void SettingsView::writeExport(const QString& path, const QByteArray& bytes) {
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        const QString error = watcher->result();
        if (!error.isEmpty()) Console::line(QStringLiteral("⚠️ [Settings] Export failed: ") + path + QStringLiteral(": ") + error);
        OutcomeNotice::say(error.isEmpty() ? L10n::outcomeSavedTo(path) : L10n::outcomeExportFailed(error));
        emit exportFinished(error.isEmpty());
    });
    watcher->setFuture(QtConcurrent::run([path, bytes] { return SettingsTransfer::write(path, bytes); }));
}

void SettingsView::importSettings() {
    FileRequest request;
    request.objectName = QStringLiteral("importSettingsPanel");
    request.title = L10n::settingsImportTitle();
    request.message = L10n::settingsImportMessage();
    request.nameFilter = QStringLiteral("JSON (*.json)");
    QPointer<SettingsView> self(this);
    FileChooser::shared().chooseOpenFile(window(), request, [self](const std::optional<QString>& file) {
        if (self && file) self->applyImport(*file);
    });
}

void SettingsView::applyImport(const QString& path) {
    struct Read {
        std::optional<QByteArray> bytes;
        QString error;
    };
    auto* watcher = new QFutureWatcher<Read>(this);
    connect(watcher, &QFutureWatcher<Read>::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        const Read read = watcher->result();
        if (!read.bytes) {
            Console::line(QStringLiteral("⚠️ [Settings] Import refused: ") + path + QStringLiteral(": ") + read.error);
            OutcomeNotice::say(L10n::outcomeImportRefused(read.error));
            emit importFinished({});
            return;
        }
        // Written on the GUI thread, where the pane and the window listen.
        const SettingsTransfer::Applied applied = SettingsTransfer::apply(*read.bytes, m_store);
        const QStringList notes = SettingsTransfer::noteLines(applied);
        // A clean import is said in passing; one that left values out or
        // changed them names each, in an alert that stays until read.
        if (notes.isEmpty())
            OutcomeNotice::say(SettingsTransfer::outcomeText(applied));
        else
            showImportAlert(SettingsTransfer::outcomeText(applied), notes);
        emit importFinished(applied.written);
    });
    watcher->setFuture(QtConcurrent::run([path] {
        Read read;
        read.bytes = SettingsTransfer::read(path, &read.error);
        return read;
    }));
}

void SettingsView::showImportAlert(const QString& summary, const QStringList& notes) {
    if (!m_importAlert) {
        m_importAlert = new QMessageBox(QMessageBox::Warning, L10n::settingsImportTitle(), QString(),
                                        QMessageBox::NoButton, this);
        m_importAlert->setObjectName(QStringLiteral("settingsImportAlert"));
        // The file's values are shown as written, never read as markup.
        m_importAlert->setTextFormat(Qt::PlainText);
        m_importAlert->addButton(L10n::ok(), QMessageBox::AcceptRole);
    }
    // The file's values may run on for hundreds of letters: they break where
    // they must, so the alert keeps its width.
    m_importAlert->setText(WrappingPaths::breakable(summary + QStringLiteral("\n\n") + notes.join(QLatin1Char('\n'))));
    m_importAlert->open();
}

void SettingsView::setNotifier(DesktopNotifier* notifier) {
    if (m_notifier) disconnect(m_notifier, nullptr, this, nullptr);
    m_notifier = notifier;
    connect(m_notifier, &DesktopNotifier::delivered, this, [this](const QString& id, uint) {
        if (id != m_pendingTestId) return;
        m_pendingTestId.clear();
        m_notificationStatus->setText(L10n::settingsNotificationSent());
        m_notificationStatus->show();
    });
    connect(m_notifier, &DesktopNotifier::dropped, this, [this](const QString& id, const QString& reason) {
        if (id != m_pendingTestId) return;
        m_pendingTestId.clear();
        Console::line(QStringLiteral("Test notification send failed: ") + reason);
        // Linux has no permission to ask for: without a notification service
        // on the session bus nothing can be shown, and the pane says so.
        m_notificationStatus->setText(L10n::settingsNotificationUnavailable());
        m_notificationStatus->show();
    });
}

void SettingsView::sendTestNotification() {
    if (!m_notifier) setNotifier(&DesktopNotifier::shared());
    DesktopNotifier::Notification n;
    n.identifier = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    n.title = L10n::settingsNotificationTestTitle();
    n.body = L10n::settingsNotificationTestBody();
    n.playSound = true;
    m_pendingTestId = n.identifier;
    m_notificationStatus->hide();
    m_notifier->post(n);
}
