#pragma once

#include "app/BatchEject.h"
#include "app/CompletionSummary.h"
#include "model/CopyJob.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CardScaleEffect;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
class WindowState;

// The drawn check mark of the overlay, traced from its left end as
// `progress` goes from 0 to 1; with errors, a warning sign that grows; for a
// copy whose content was not compared, a plain sign without a tick.
class CheckmarkShape : public QWidget {
    Q_OBJECT
public:
    using Mark = CompletionSummary::Mark;
    explicit CheckmarkShape(QWidget* parent = nullptr);
    void setProgress(double progress);
    void setMark(Mark mark);
    double progress() const { return m_progress; }
    Mark mark() const { return m_mark; }
    bool isWarning() const { return m_mark == Mark::warning; }
    // The tick's three points in a rectangle.
    static QList<QPointF> points(const QRectF& r);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSign(QPainter& p, const QColor& color, bool warning);

    double m_progress = 0;
    Mark m_mark = Mark::tick;
};

// The card laid over the window when every job of a batch completed: the
// batch's figures and actions to open the destination, eject the batch's
// cards, clean them, or close. It springs in from half size; its content fades in after it.
class CompletionOverlay : public QWidget {
    Q_OBJECT
public:
    CompletionOverlay(WindowState* state, QWidget* parent);

    // Shows the card for the jobs of a batch (the first one's destination and
    // card for the actions); it keeps the jobs alive while it shows them.
    void showFor(const QList<std::shared_ptr<CopyJob>>& jobs, const std::optional<QString>& volumeURL);
    void animateOut(std::function<void()> done);
    std::shared_ptr<CopyJob> job() const { return m_jobs.isEmpty() ? nullptr : m_jobs.first(); }
    void refresh();
    // Tests stand in for the system's unmount and eject.
    void setEjector(BatchEject::Ejector ejector) { m_ejector = std::move(ejector); }

    // Opacity of the card and the dimming, 0 to 1 (tests wait on it).
    double cardOpacity() const { return m_opacity; }
    double cardScale() const { return m_scale; }
    double contentOpacity() const { return m_contentOpacity; }
    bool isClosing() const { return m_closing; }
    // The card's rectangle in the overlay, as laid out (before scaling).
    QRect cardGeometry() const;

    // The card's vertical layout for a window `height` high: true when the
    // roomy form would not fit and the tighter one is used.
    static bool needsCompactLayout(int naturalHeight, int availableHeight) { return naturalHeight > availableHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildCard();
    QWidget* buildStats(QWidget* parent);
    QWidget* buildActions(QWidget* parent);
    void buildAnimations();
    void stopAnimations();
    void applyShowTime(double ms);
    void applyPaintedState(double opacity, double scale, double content);
    void fitCard();
    void setCompact(bool compact);

    WindowState* m_state;
    QList<std::shared_ptr<CopyJob>> m_jobs;
    std::optional<QString> m_volumeURL;
    BatchEject::Ejector m_ejector = BatchEject::systemEjector();
    double m_opacity = 0;
    double m_scale = 0.5;
    double m_contentOpacity = 0;
    bool m_compact = false;

    QWidget* m_card = nullptr;
    CardScaleEffect* m_cardEffect = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_scrollContent = nullptr;
    QVBoxLayout* m_scrollColumn = nullptr;
    QWidget* m_actions = nullptr;
    QVBoxLayout* m_actionsColumn = nullptr;
    CheckmarkShape* m_mark = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QVBoxLayout* m_statsColumn = nullptr;
    QList<QLabel*> m_statValues;
    QLabel* m_verificationGlyph = nullptr;
    QWidget* m_bytesRow = nullptr;
    QWidget* m_speedRow = nullptr;
    QWidget* m_algorithmRow = nullptr;
    QWidget* m_destinationRow = nullptr;
    QWidget* m_notesRow = nullptr;
    QWidget* m_ejectButton = nullptr;
    QWidget* m_cleanButton = nullptr;

    // Owned for the overlay's whole life and only ever stopped and restarted:
    // a batch that ends while an earlier card still animates, or a second
    // card after a finished one, never reaches an animation already freed.
    QVariantAnimation* m_showClock = nullptr;
    QVariantAnimation* m_hideClock = nullptr;
    double m_hideFromOpacity = 0;
    double m_hideFromScale = 1;
    std::function<void()> m_afterHide;
    bool m_closing = false;
};
