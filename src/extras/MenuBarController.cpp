#include "extras/MenuBarController.h"

#include "extras/MenuBarMiniPanel.h"
#include "extras/MenuBarStatus.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QWidget>

namespace {

// Below the tray icon where the tray tells where it is, else at the pointer;
// always inside the screen.
QPoint panelPosition(const QRect& anchor, const QSize& size) {
    QPoint point = anchor.isValid() ? QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 4)
                                    : QCursor::pos() - QPoint(size.width() / 2, 0);
    const QScreen* screen = QGuiApplication::screenAt(anchor.isValid() ? anchor.center() : QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return point;
    const QRect area = screen->availableGeometry();
    // A tray at the bottom of the screen opens the panel above it.
    if (point.y() + size.height() > area.bottom())
        point.setY((anchor.isValid() ? anchor.top() : QCursor::pos().y()) - size.height() - 4);
    point.setX(std::clamp(point.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    point.setY(std::clamp(point.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    return point;
}

}  // namespace

MenuBarController::MenuBarController(SettingsStore& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_isEnabled(settings.boolValue(QLatin1String(kEnabledKey), false)) {
    // Reading the choice never writes it back.
    if (m_isEnabled) createStatusItem();
}

MenuBarController::~MenuBarController() {
    if (m_popover) delete m_popover.data();
}

MenuBarController& MenuBarController::shared() {
    static MenuBarController* instance = new MenuBarController(SettingsStore::standard());
    return *instance;
}

void MenuBarController::setEnabled(bool enabled) {
    m_isEnabled = enabled;
    m_settings.setBool(QLatin1String(kEnabledKey), enabled);
    if (enabled)
        createStatusItem();
    else
        removeStatusItem();
    emit changed();
}

void MenuBarController::setCopyProgress(double progress) {
    m_copyProgress = progress;
    updateIcon();
    emit changed();
}

void MenuBarController::setActiveJobCount(qint64 count) {
    m_activeJobCount = count;
    updateIcon();
    emit changed();
}

void MenuBarController::setCurrentSpeed(double bytesPerSecond) {
    m_currentSpeed = bytesPerSecond;
    emit changed();
}

void MenuBarController::setCurrentFile(const QString& name) {
    m_currentFile = name;
    emit changed();
}

void MenuBarController::createStatusItem() {
    if (m_statusItem) return;
    m_statusItem = std::make_unique<QSystemTrayIcon>();
    updateIcon();
    // Left click opens the panel; the desktop opens the menu on a right click.
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) togglePopover();
    });
    // The entry titles are read once, here, in the language of this moment.
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("menuBarMenu"));
    QAction* show = m_menu->addAction(TextUtil::menuText(L10n::menuShowApp()), this, &MenuBarController::showApp);
    show->setObjectName(QStringLiteral("menuShowApp"));
    m_menu->addSeparator();
    QAction* hide = m_menu->addAction(TextUtil::menuText(L10n::menuHideIcon()), this, &MenuBarController::disableMenuBar);
    hide->setObjectName(QStringLiteral("menuHideIcon"));
    m_statusItem->setContextMenu(m_menu.get());
    m_statusItem->show();
}

void MenuBarController::removeStatusItem() {
    if (!m_statusItem) return;
    m_statusItem->setContextMenu(nullptr);
    m_statusItem->hide();
    m_statusItem.reset();
    // The menu stays until the next item replaces it: it may be the one
    // delivering the click that asked for this (its "hide" entry).
}

void MenuBarController::updateIcon() {
    if (!m_statusItem) return;
    m_showsRing = m_activeJobCount != 0;
    if (m_showsRing) {
        const QColor track = qApp ? QApplication::palette().color(QPalette::Base) : QColor(Qt::white);
        m_statusItem->setIcon(QIcon(QPixmap::fromImage(MenuBarStatus::drawProgressRing(m_copyProgress, track))));
    } else {
        const QIcon appIcon = QApplication::windowIcon();
        // Without an icon of its own the item keeps what it had.
        if (!appIcon.isNull()) m_statusItem->setIcon(QIcon(appIcon.pixmap(QSize(18, 18))));
    }
    m_tooltip = MenuBarStatus::buildTooltip(m_activeJobCount, m_copyProgress, m_currentSpeed, m_currentFile);
    // Tray hosts read tooltips as rich text: a file named "<b>" stays as written.
    m_statusItem->setToolTip(Qt::convertFromPlainText(m_tooltip, Qt::WhiteSpaceNormal));
}

void MenuBarController::togglePopover() {
    if (m_popover && m_popover->isVisible()) {
        m_popover->close();
        return;
    }
    showMiniPanel();
}

void MenuBarController::showMiniPanel() {
    // A fresh panel every time; the previous one goes.
    if (m_popover) m_popover->deleteLater();
    auto* panel = new MenuBarMiniPanel(this);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    m_popover = panel;
    if (!m_statusItem) return;  // kept, not shown, without an item to open from
    panel->move(panelPosition(m_statusItem->geometry(), panel->size()));
    panel->show();
}

void MenuBarController::setMainWindow(QWidget* window) { m_mainWindow = window ? window->window() : nullptr; }

QWidget* MenuBarController::mainWindow() const {
    if (m_mainWindow) return m_mainWindow;
    // Qt lists its top-level widgets in no fixed order, and a tool strip or a
    // panel made without a parent is one of them, hidden or not.
    QWidget* ordinary = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() != Qt::Window) continue;
        if (qobject_cast<QMainWindow*>(widget)) return widget;
        if (qobject_cast<QToolBar*>(widget) || qobject_cast<MenuBarMiniPanel*>(widget)) continue;
        if (!ordinary) ordinary = widget;
    }
    return ordinary;
}

void MenuBarController::showApp() {
    if (QWidget* window = mainWindow()) {
        if (window->isMinimized()) window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void MenuBarController::disableMenuBar() { setEnabled(false); }
