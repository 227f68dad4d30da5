#pragma once

#include "model/CopyJob.h"
#include "views/shared/FloorScrollArea.h"

#include <QColor>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <memory>

class ActivitySpinner;
class CopyEngineBridge;
class VolumeSource;
class WindowState;
class QLabel;
class QVariantAnimation;
class QPushButton;
class QVBoxLayout;

// A progress bar with a rounded track and a fill that never shrinks below
// a short stub, so 0 % still shows where the bar starts.
// The big bars glide to a new value over 0.3 s and carry a gloss on the upper
// half of their fill; the small ones of a batch row jump.
class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    enum class Kind { big, mini };
    ProgressStrip(Kind kind, QWidget* parent = nullptr);
    // `glide` false: the fill stands at the value at once (a new stage's bar
    // starts where that stage is, never on its way down from the last one).
    void setProgress(double progress, const QColor& color, bool glide = true);
    // The value last set (the fill may still be on its way there).
    double progress() const { return m_progress; }
    // The value the fill shows now.
    double shownProgress() const { return m_shown; }
    // The fill's width in a bar `width` wide.
    static double fillWidth(double width, double progress, double minimumFill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Tells a listening screen reader the new percent.
    void announceProgress();
    Kind m_kind;
    int m_minimumFill;
    double m_progress = 0;
    double m_shown = 0;
    QColor m_color;
    QVariantAnimation* m_glide = nullptr;
};

// The rows of a running batch, in an area that shows the first of them and
// scrolls to the others.
class BatchRowsArea : public FloorScrollArea {
    Q_OBJECT
public:
    explicit BatchRowsArea(QWidget* parent);
    QSize sizeHint() const override;
};

// The strip under the panes: the path summary while idle, the live progress
// of the running batch (one panel for one card, summary and rows for more).
class BottomBar : public QWidget {
    Q_OBJECT
public:
    BottomBar(WindowState* state, CopyEngineBridge* engine, VolumeSource* volumes, QWidget* parent);
    void refresh();

    // At least 32 px, and never less than what it shows needs: a batch's
    // first rows stay in view in a short window (the panes above give way),
    // the others scroll.
    QSize minimumSizeHint() const override;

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
    void rebuildRows(const QList<JobPtr>& jobs);

    WindowState* m_state;
    CopyEngineBridge* m_engine;
    VolumeSource* m_volumes;
    Mood m_mood = Mood::idle;
    QWidget* m_idle = nullptr;
    QLabel* m_idleIcon = nullptr;
    QLabel* m_idleSource = nullptr;
    QLabel* m_idleArrow = nullptr;
    QLabel* m_idleFolder = nullptr;
    QLabel* m_idleDestination = nullptr;
    QWidget* m_hint = nullptr;
    QLabel* m_hintText = nullptr;
    QLabel* m_hintIcon = nullptr;
    ActivitySpinner* m_hintSpinner = nullptr;
    QWidget* m_outcome = nullptr;
    QLabel* m_outcomeText = nullptr;
    QLabel* m_outcomeUnkept = nullptr;
    QPushButton* m_outcomeDismiss = nullptr;

    QWidget* m_single = nullptr;
    QLabel* m_stageGlyph = nullptr;
    ActivitySpinner* m_stageSpinner = nullptr;
    QLabel* m_stageBadge = nullptr;
    QLabel* m_cardName = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_cancel = nullptr;
    ProgressStrip* m_singleBar = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_bytes = nullptr;
    QLabel* m_files = nullptr;
    QLabel* m_failed = nullptr;
    QLabel* m_limit = nullptr;
    QLabel* m_eta = nullptr;

    QWidget* m_batch = nullptr;
    QLabel* m_batchTitle = nullptr;
    QLabel* m_batchLimit = nullptr;
    QLabel* m_batchDone = nullptr;
    QLabel* m_batchPercent = nullptr;
    QPushButton* m_cancelAll = nullptr;
    ProgressStrip* m_batchBar = nullptr;
    BatchRowsArea* m_rowsArea = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<QUuid> m_rowIds;
    // The job and stage the single bar last showed.
    QUuid m_shownJob;
    CopyJobStatus m_shownStatus = CopyJobStatus::pending;
};
