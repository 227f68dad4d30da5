#pragma once

#include "model/CopyJob.h"

#include <QColor>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <memory>

class ContentView;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A progress bar with a rounded track and a fill that never shrinks below
// a short stub, so 0 % still shows where the bar starts.
class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    ProgressStrip(int height, int minimumFill, QWidget* parent = nullptr);
    void setProgress(double progress, const QColor& color);
    double progress() const { return m_progress; }
    // The fill's width in a bar `width` wide.
    static double fillWidth(double width, double progress, double minimumFill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_minimumFill;
    double m_progress = 0;
    QColor m_color;
};

// The strip under the panes: the path summary while idle, the live progress
// of the running batch (one panel for one card, summary and rows for more).
class BottomBar : public QWidget {
    Q_OBJECT
public:
    explicit BottomBar(ContentView* window);
    void refresh();

    enum class Mood { idle, single, batch };
    Mood mood() const { return m_mood; }

private:
    using JobPtr = std::shared_ptr<CopyJob>;
    QWidget* buildIdle();
    QWidget* buildSingle();
    QWidget* buildBatch();
    void refreshIdle();
    void refreshSingle(const JobPtr& job);
    void refreshBatch(const QList<JobPtr>& jobs);

    ContentView* m_window;
    Mood m_mood = Mood::idle;
    QWidget* m_idle = nullptr;
    QLabel* m_idleIcon = nullptr;
    QLabel* m_idleSource = nullptr;
    QLabel* m_idleArrow = nullptr;
    QLabel* m_idleFolder = nullptr;
    QLabel* m_idleDestination = nullptr;
    QWidget* m_hint = nullptr;
    QLabel* m_hintText = nullptr;

    QWidget* m_single = nullptr;
    QLabel* m_stageGlyph = nullptr;
    QLabel* m_stageBadge = nullptr;
    QLabel* m_cardName = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_cancel = nullptr;
    ProgressStrip* m_singleBar = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_bytes = nullptr;
    QLabel* m_files = nullptr;
    QLabel* m_eta = nullptr;

    QWidget* m_batch = nullptr;
    QLabel* m_batchTitle = nullptr;
    QLabel* m_batchDone = nullptr;
    QLabel* m_batchPercent = nullptr;
    QPushButton* m_cancelAll = nullptr;
    ProgressStrip* m_batchBar = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<QUuid> m_rowIds;
};
