#pragma once

#include <QAbstractButton>

#include <functional>

class AnimatedValue;

// The small capsule "Eject" button of an ejectable card. It turns red and
// grows slightly under the pointer, and shrinks for 0.2 s when clicked; the
// click runs `action` at once, without asking.
class EjectButtonView : public QAbstractButton {
    Q_OBJECT
public:
    EjectButtonView(const QString& volumeName, std::function<void()> action, QWidget* parent = nullptr);

    QString volumeName() const { return m_volumeName; }
    void setVolumeName(const QString& name);
    bool isHovering() const { return m_hovering; }
    bool isPressedLook() const { return m_pressed; }
    // 0.88 while pressed, else 1.06 while hovered, else 1.0.
    double scale() const;
    // What is painted on the way there: the scale follows by springs, the
    // hover colours blend in over 0.18 s.
    double shownScale() const;
    double shownHover() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void onClicked();

    QString m_volumeName;
    std::function<void()> m_action;
    void setHovering(bool hovering);

    bool m_hovering = false;
    bool m_pressed = false;
    AnimatedValue* m_shownScale;
    AnimatedValue* m_shownHover;
};

// A tooltip that shows `text` exactly as written, whatever characters it holds.
QString plainToolTip(const QString& text);
