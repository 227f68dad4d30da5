#pragma once

#include <QWidget>

class CleanupView;
class CopyEngineBridge;
class DestinationPickerView;
class QLabel;
class QPushButton;
class SegmentButton;
class QStackedWidget;
class SettingsView;
class SplitPanelsView;
class VolumeSource;
class WindowState;

// The working surface: cards or cleanup on the left (under the mode
// switch), the destination picker in the middle, settings above the history
// on the right. Panes that belong to other views stand here as named
// placeholders until those views exist.
class PaneArea : public QWidget {
    Q_OBJECT
public:
    // Its sheets open over `parent`, the window.
    PaneArea(WindowState* state, CopyEngineBridge* engine, VolumeSource* volumes, QWidget* parent);
    void refresh();
    // Whether the destination pane would start a copy now: a destination, a
    // card, and folder names every destination in use can hold.
    bool destinationReady() const;

private:
    // The cleanup pane; null while it stands as a placeholder.
    CleanupView* cleanupView() const;
    // "Clean Card" of the completion card: the cleanup pane on that card
    // alone, scanned afresh, never on an earlier scan.
    void cleanCards(const QStringList& volumeURLs);
    QWidget* buildLeft();
    QWidget* buildCardPicker();
    QWidget* buildCleanup();
    QWidget* buildMiddle();
    QWidget* buildDestinationPicker(QWidget* parent);
    QWidget* buildRight();
    QWidget* buildSettings(QWidget* parent);
    static QWidget* placeholder(const QString& objectName, QWidget* parent);

    WindowState* m_state;
    CopyEngineBridge* m_engine;
    VolumeSource* m_volumes;
    SplitPanelsView* m_split = nullptr;
    QLabel* m_leftTitle = nullptr;
    SegmentButton* m_copyMode = nullptr;
    SegmentButton* m_cleanupMode = nullptr;
    QStackedWidget* m_leftStack = nullptr;
    QWidget* m_cardPicker = nullptr;
    QWidget* m_cleanup = nullptr;
    SettingsView* m_settings = nullptr;
    DestinationPickerView* m_destinationPicker = nullptr;
};
