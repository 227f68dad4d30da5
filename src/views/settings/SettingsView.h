#pragma once

#include "views/settings/VerifyScheme.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class DesktopNotifier;
class FittedLabel;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QSlider;
class QVBoxLayout;
class SegmentedPicker;
class SettingsStore;

// What the window hands the settings pane. Every member may be left empty:
// no backup binding shows the add button only, no action does nothing.
struct SettingsViewBindings {
    std::function<std::optional<QString>()> backupURL;
    std::function<void(const std::optional<QString>&)> setBackupURL;
    std::function<void()> revealBackupPicker;
    std::function<void()> openFeedback;
};

// The settings pane above the history: the verification scheme, the copy
// behaviour switches, the "More Settings" group (parent folder, network
// volumes, backup folder, parallelism, I/O throttle, notifications, the
// settings file) and the feedback buttons.
//
// Every control shows the stored value or, for a key never written, the one
// default the engine applies too; showing writes nothing, and a change is
// stored at once. The pane follows the store, so an import or another
// writer shows at once.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(SettingsViewBindings bindings, SettingsStore& store, QWidget* parent = nullptr);

    // Test notifications go through `notifier` (the shared one by default).
    void setNotifier(DesktopNotifier* notifier);

    // Re-reads the store and the window's backup folder.
    void refresh();
    // Re-reads only the window's backup folder (the window calls it on its
    // state changes, progress ticks included, so it stays cheap).
    void refreshBackupFolder();

    VerifyScheme selectedScheme() const { return m_selectedScheme; }
    bool moreSettingsExpanded() const { return m_moreExpanded; }
    QMenu* schemeMenu() const { return m_schemeMenu; }

    // Picks a scheme as the menu does: both keys are written.
    void pickScheme(VerifyScheme scheme);
    // The settings file: a save or open panel, then the write or read on a
    // worker, so a slow disk never holds the window.
    void exportSettings();
    void importSettings();
    void sendTestNotification();

signals:
    // The file was written (`ok`) or not, after an export panel's OK.
    void exportFinished(bool ok);
    // The keys an import wrote; empty when the file was refused or held none.
    void importFinished(const QStringList& keys);

private:
    QWidget* buildHeader();
    QWidget* buildVerifyCard();
    QWidget* buildBehaviorCard();
    QWidget* buildMoreSettings();
    QWidget* buildBackupSection();
    QWidget* buildParallelismRows();
    QWidget* buildThrottleRow();
    QWidget* buildNotificationRow();
    QWidget* buildMigrationRow();
    QWidget* buildFeedbackSection();
    QCheckBox* addSwitch(QWidget* parent, const QString& key, const QString& objectName, const QString& title);
    QFrame* settingsCard(const QString& objectName);
    void setMoreExpanded(bool expanded);
    void refreshScheme();
    void writeExport(const QString& path, const QByteArray& bytes);
    void applyImport(const QString& path);
    void showImportAlert(const QString& summary, const QStringList& notes);

    SettingsViewBindings m_bindings;
    SettingsStore& m_store;
    DesktopNotifier* m_notifier = nullptr;
    VerifyScheme m_selectedScheme = VerifyScheme::fullDual;
    bool m_moreExpanded = false;
    QString m_pendingTestId;

    QPushButton* m_schemeButton = nullptr;
    QLabel* m_schemeIcon = nullptr;
    QLabel* m_schemeLabel = nullptr;
    QMenu* m_schemeMenu = nullptr;
    QLabel* m_footChip = nullptr;
    FittedLabel* m_footText = nullptr;
    QList<std::pair<QString, QCheckBox*>> m_switches;
    QPushButton* m_moreHeader = nullptr;
    QLabel* m_moreChevron = nullptr;
    QWidget* m_moreRows = nullptr;
    QWidget* m_backupCard = nullptr;
    QLabel* m_backupName = nullptr;
    QPushButton* m_backupAdd = nullptr;
    QList<std::pair<QString, SegmentedPicker*>> m_pickers;
    QLabel* m_throttleValue = nullptr;
    QSlider* m_throttleSlider = nullptr;
    QLabel* m_notificationStatus = nullptr;
    QPointer<QMessageBox> m_importAlert;
};
