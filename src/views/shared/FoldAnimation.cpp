#include "views/shared/FoldAnimation.h"

#include "views/shared/ViewAnimation.h"

#include <QBoxLayout>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace {

// The picture of a block that is folding away, cut at its bottom as its
// height shrinks. It is only paint: the mouse passes through it.
class FoldingPicture : public QWidget {
public:
    FoldingPicture(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture) {
        setObjectName(QStringLiteral("foldingPicture"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    int pictureHeight() const { return qRound(m_picture.height() / m_picture.devicePixelRatio()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

QVariantAnimation* animateHeight(QWidget* box, int from, int to, int ms, bool deleteAtEnd) {
    auto* animation = new QVariantAnimation(box);
    animation->setDuration(ms);
    animation->setEasingCurve(ViewAnimation::easeInOut());
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, box,
                     [box](const QVariant& height) { box->setFixedHeight(height.toInt()); });
    QObject::connect(animation, &QVariantAnimation::finished, box, [box, deleteAtEnd] {
        if (deleteAtEnd) {
            box->hide();
            box->deleteLater();
            return;
        }
        box->setMinimumHeight(0);
        box->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    box->setFixedHeight(from);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

// The part of `box` inside every one of its parents (a scrolled view's
// viewport among them), in its own coordinates.
QRect shownPart(QWidget* box) {
    QRect shown = box->rect();
    for (QWidget* parent = box->parentWidget(); parent && !shown.isEmpty(); parent = parent->parentWidget()) {
        shown &= QRect(box->mapFrom(parent, QPoint(0, 0)), parent->size());
        if (parent->isWindow()) break;
    }
    return shown;
}

}  // namespace

namespace FoldAnimation {

QVariantAnimation* unfold(QWidget* box, int ms) {
    const int height = box->sizeHint().height();
    return animateHeight(box, 0, height, ms, false);
}

QVariantAnimation* foldAway(QBoxLayout* layout, int index, const QPixmap& picture, int ms) {
    if (picture.isNull() || !layout->parentWidget()) return nullptr;
    auto* folding = new FoldingPicture(picture, layout->parentWidget());
    layout->insertWidget(index, folding);
    return animateHeight(folding, folding->pictureHeight(), 0, ms, true);
}

QPixmap pictureOf(QWidget* box) {
    if (!box || !box->isVisible() || box->height() <= 0) return {};
    // From the block's top down to the bottom of what of it shows: a block
    // far taller than the view (a folder's list of a thousand files, tens
    // of thousands of pixels) is not drawn whole below the view, for a
    // picture no one sees, while the window waits.
    // One scrolled out of view still folds away, in a picture no taller than the window.
    const QRect shown = shownPart(box);
    const int bottom = shown.isEmpty() ? std::min(box->height(), box->window()->height()) : shown.bottom() + 1;
    return box->grab(QRect(0, 0, box->width(), bottom));
}

}  // namespace FoldAnimation
