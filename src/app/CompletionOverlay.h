#pragma once

#include "model/CopyJob.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ContentView;
class QLabel;
class QVBoxLayout;
class QTimer;
class QVariantAnimation;

// The drawn check mark of the overlay, traced from its left end as
// `progress` goes from 0 to 1.
class CheckmarkShape : public QWidget {
    Q_OBJECT
public:
    explicit CheckmarkShape(QWidget* parent = nullptr);
    void setProgress(double progress);
    void setWarning(bool warning);
    double progress() const { return m_progress; }
    // The tick's three points in a rectangle.
    static QList<QPointF> points(const QRectF& r);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress = 0;
    bool m_warning = false;
};

// The card laid over the window when every job of a batch completed: the
// first job's figures and actions to open the destination, eject the card,
// clean it, or close.
class CompletionOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CompletionOverlay(ContentView* window);

    // Shows the card for `job`; it keeps the job alive for as long as it shows it.
    void showFor(std::shared_ptr<CopyJob> job, const std::optional<QString>& volumeURL);
    void animateOut(std::function<void()> done);
    const std::shared_ptr<CopyJob>& job() const { return m_job; }
    void refresh();
    // Opacity of the card and the dimming, 0 to 1 (tests wait on it).
    double cardOpacity() const { return m_opacity; }
    bool isClosing() const { return m_closing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildAnimations();
    void stopAnimations();
    void setOpacity(double opacity);

    ContentView* m_window;
    std::shared_ptr<CopyJob> m_job;
    std::optional<QString> m_volumeURL;
    double m_opacity = 0;
    QWidget* m_card;
    CheckmarkShape* m_mark;
    QLabel* m_title;
    QLabel* m_subtitle;
    QVBoxLayout* m_stats;
    QWidget* m_ejectButton;
    // Owned for the overlay's whole life and only ever stopped and restarted:
    // a batch that ends while an earlier card still animates, or a second
    // card after a finished one, never reaches an animation already freed.
    QVariantAnimation* m_fadeIn;
    QVariantAnimation* m_tick;
    QVariantAnimation* m_fadeOut;
    QTimer* m_tickDelay;
    std::function<void()> m_afterFadeOut;
    bool m_closing = false;
};
