#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;
class QSystemTrayIcon;
class SettingsStore;
class MenuBarMiniPanel;

// The tray status item: the application icon while idle, a coloured progress
// ring while copies run, a tooltip with the figures, a two-entry menu (right
// click) and the mini panel (left click). It does not watch the copy engine:
// a host keeps the four values current on the GUI thread. The on/off choice
// is the only thing it stores ("menuBarProgress"). Where the desktop has no
// tray the item is kept all the same and simply not seen.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kEnabledKey = "menuBarProgress";

    explicit MenuBarController(SettingsStore& settings, QObject* parent = nullptr);
    ~MenuBarController() override;

    // The application's controller, made on first use with the standard store.
    static MenuBarController& shared();

    bool isEnabled() const { return m_isEnabled; }
    double copyProgress() const { return m_copyProgress; }
    qint64 activeJobCount() const { return m_activeJobCount; }
    double currentSpeed() const { return m_currentSpeed; }
    QString currentFile() const { return m_currentFile; }

    // Every assignment takes effect, also with an unchanged value.
    void setEnabled(bool enabled);         // stores the choice, then shows or removes the item
    void setCopyProgress(double progress);  // refreshes icon and tooltip
    void setActiveJobCount(qint64 count);   // refreshes icon and tooltip
    void setCurrentSpeed(double bytesPerSecond);  // seen at the next refresh
    void setCurrentFile(const QString& name);     // seen at the next refresh

    // The window "Open Main Window" and "Show" bring forward. The host names
    // it; until it does (or once it is gone) the application's main window is
    // looked for among its windows, never a tool strip or a panel.
    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const;

    // The tray item while it is shown, else null.
    QSystemTrayIcon* statusItem() const { return m_statusItem.get(); }
    QMenu* menu() const { return m_menu.get(); }
    // The panel most recently opened, while it exists.
    MenuBarMiniPanel* popover() const { return m_popover.data(); }
    // The tooltip text last given to the item, before markup escaping.
    QString tooltipText() const { return m_tooltip; }
    // Whether the last refresh drew the ring (else the application icon).
    bool showsRing() const { return m_showsRing; }

public slots:
    void togglePopover();
    void showMiniPanel();
    void showApp();
    void disableMenuBar();

signals:
    // Any published value was assigned; the panel re-reads.
    void changed();

private:
    void createStatusItem();
    void removeStatusItem();
    void updateIcon();

    SettingsStore& m_settings;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<QMenu> m_menu;
    QPointer<MenuBarMiniPanel> m_popover;
    QPointer<QWidget> m_mainWindow;
    bool m_isEnabled = false;
    double m_copyProgress = 0;
    qint64 m_activeJobCount = 0;
    double m_currentSpeed = 0;
    QString m_currentFile;
    QString m_tooltip;
    bool m_showsRing = false;
};
