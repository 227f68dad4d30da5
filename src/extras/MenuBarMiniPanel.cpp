/*
 * Builds the tray popup once and afterwards only shows, hides and refills parts of it. The
 * constructor lays out a header, a progress block, an idle block and a button, and keeps pointers
 * to the widgets whose content changes. From then on each changed signal of the controller leads
 * to refresh, which picks one of the two blocks by the job count and copies the figures into the
 * labels and the bar. The bar paints itself from its stored progress, with its width worked out in
 * MenuBarStatus. The button hands over to the controller and closes the popup.
 */
#include "extras/MenuBarMiniPanel.h"

#include "extras/MenuBarController.h"
#include "extras/MenuBarStatus.h"
#include "l10n/L10n.h"
#include "views/shared/CopyProgressFormat.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kBlue(0, 122, 255);
const QColor kGreen(52, 199, 89);

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

// The font is taken by value, so the caller's font stays as it was and the changed copy must be
// set on the widget.
QFont sized(QFont font, int points, bool bold = false) {
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The colour goes into the WindowText role, which QLabel uses for its text. A later setSecondary
// on the same label replaces it.
QLabel* glyphLabel(const QString& symbol, int points, const QColor& color, QWidget* parent) {
    auto* label = plainLabel(SymbolGlyphs::glyph(symbol), parent, QString());
    label->setFont(sized(label->font(), points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// No font here has a checkered shield, so the header draws its own: a
// shield outline whose top-left and bottom-right quarters are filled.
QLabel* shieldLabel(int points, const QColor& color, QWidget* parent) {
    // Drawn at twice the pixel density so it stays sharp on high-resolution screens; all
    // coordinates below are in logical units.
    const qreal ratio = 2.0;
    // Points become pixels at 96 per inch, plus 2 for the margin: 16 points give int(21.33) + 2 =
    // 23, so the pixmap has 46 × 46 real pixels.
    const int side = int(points * 4 / 3.0) + 2;
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin leaves room for the half of the 1.2 wide outline that falls outside the path.
    // With side 23 the box runs from 1.5 to 21.5 across and from 1 to 22 down.
    const QRectF box(1.5, 1, side - 3, side - 2);
    QPainterPath shield;
    shield.moveTo(box.center().x(), box.top());
    shield.lineTo(box.right(), box.top() + box.height() * 0.18);
    shield.cubicTo(box.right(), box.top() + box.height() * 0.65, box.center().x() + box.width() * 0.25,
                   box.bottom() - box.height() * 0.1, box.center().x(), box.bottom());
    shield.cubicTo(box.center().x() - box.width() * 0.25, box.bottom() - box.height() * 0.1, box.left(),
                   box.top() + box.height() * 0.65, box.left(), box.top() + box.height() * 0.18);
    shield.closeSubpath();
    painter.setClipPath(shield);
    // The quarters meet on the vertical axis, a little above half height, since the shield narrows
    // downwards: at (11.5, 10.45) for side 23.
    const QPointF middle(box.center().x(), box.top() + box.height() * 0.45);
    // Plain rectangles are enough here, because the clip path trims them to the curved edge.
    painter.fillRect(QRectF(box.topLeft(), middle), color);
    painter.fillRect(QRectF(middle, box.bottomRight()), color);
    // With the clip still on, the outer half of the outline would be cut away.
    painter.setClipping(false);
    painter.setPen(QPen(color, 1.2));
    painter.drawPath(shield);
    // The pixmap is shared with the label next, so painting on it has to be over by then.
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

// Dims the text by copying the placeholder colour over the normal text colour. It must run after
// any other colour is set, as the last one wins.
void setSecondary(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    widget->setPalette(palette);
}

}  // namespace

MiniPanelProgressBar::MiniPanelProgressBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Stores the value unclamped and schedules a repaint; several calls before the next paint cost
// only one.
void MiniPanelProgressBar::setProgress(double progress) {
    m_progress = progress;
    update();
}

void MiniPanelProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = palette().color(QPalette::WindowText);
    // A faint tint of the text colour keeps the track visible on light and dark backgrounds alike.
    track.setAlphaF(0.08f);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    // On a bar 200 wide, progress 0.5 gives 100, while 0 and 0.01 both give the minimum of 8,
    // which is just wide enough for the two rounded ends of radius 4.
    const double fill = MenuBarStatus::progressFillWidth(width(), m_progress);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, kBlue.lighter(125));
    gradient.setColorAt(1, kBlue);
    painter.setBrush(gradient);
    // The cap keeps the rectangle finite when progress is infinite. A fill wider than the bar,
    // such as 300 on 200, is simply cut off at the widget's edge.
    painter.drawRoundedRect(QRectF(0, 0, std::min(fill, 1.0e6), height()), 4, 4);
}

// Widgets made here end up as children of the panel, directly or through a block, so Qt deletes
// them with it and the raw member pointers stay valid as long as the panel lives.
MenuBarMiniPanel::MenuBarMiniPanel(MenuBarController* controller, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_controller(controller) {
    setObjectName(QStringLiteral("menuBarMiniPanel"));
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(shieldLabel(16, kBlue, this));
    QLabel* name = plainLabel(L10n::aboutAppName(), this, QStringLiteral("miniPanelTitle"));
    name->setFont(sized(name->font(), 13, true));
    header->addWidget(name);
    header->addStretch();
    column->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    // One widget holds the whole running view, so a single setVisible switches it and the layout
    // gives its space to the idle block.
    m_progressBlock = new QWidget(this);
    m_progressBlock->setObjectName(QStringLiteral("miniPanelProgress"));
    auto* progress = new QVBoxLayout(m_progressBlock);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    m_bar = new MiniPanelProgressBar(m_progressBlock);
    m_bar->setObjectName(QStringLiteral("miniPanelBar"));
    progress->addWidget(m_bar);
    auto* figures = new QHBoxLayout;
    m_percent = plainLabel(QString(), m_progressBlock, QStringLiteral("miniPanelPercent"));
    // In a fixed-width font the figures keep their place while the digits change.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_percent->setFont(sized(mono, 18, true));
    QPalette blue = m_percent->palette();
    blue.setColor(QPalette::WindowText, kBlue);
    m_percent->setPalette(blue);
    figures->addWidget(m_percent);
    figures->addStretch();
    m_taskCount = plainLabel(QString(), m_progressBlock, QStringLiteral("miniPanelTaskCount"));
    m_taskCount->setFont(sized(m_taskCount->font(), 11));
    setSecondary(m_taskCount);
    figures->addWidget(m_taskCount);
    progress->addLayout(figures);
    // A row of its own lets the icon and the text disappear together when there is no speed to
    // show.
    m_speedRow = new QWidget(m_progressBlock);
    m_speedRow->setObjectName(QStringLiteral("miniPanelSpeedRow"));
    auto* speed = new QHBoxLayout(m_speedRow);
    speed->setContentsMargins(0, 0, 0, 0);
    // The invalid colour is only a filler; setSecondary sets the real one right after.
    QLabel* gauge = glyphLabel(QStringLiteral("speedometer"), 10, QColor(), m_speedRow);
    setSecondary(gauge);
    speed->addWidget(gauge);
    m_speed = plainLabel(QString(), m_speedRow, QStringLiteral("miniPanelSpeed"));
    m_speed->setFont(sized(mono, 11));
    speed->addWidget(m_speed);
    speed->addStretch();
    progress->addWidget(m_speedRow);
    column->addWidget(m_progressBlock);

    m_idleBlock = new QWidget(this);
    m_idleBlock->setObjectName(QStringLiteral("miniPanelIdle"));
    auto* idle = new QVBoxLayout(m_idleBlock);
    idle->setContentsMargins(0, 0, 0, 0);
    idle->setSpacing(6);
    QLabel* check = glyphLabel(QStringLiteral("checkmark.circle.fill"), 32, kGreen, m_idleBlock);
    check->setAlignment(Qt::AlignCenter);
    idle->addWidget(check);
    QLabel* waiting = plainLabel(L10n::menuBarWaiting(), m_idleBlock, QStringLiteral("miniPanelWaiting"));
    waiting->setFont(sized(waiting->font(), 11));
    waiting->setAlignment(Qt::AlignCenter);
    setSecondary(waiting);
    idle->addWidget(waiting);
    column->addWidget(m_idleBlock);

    // The panel's height is fixed, so the stretch takes up what the visible block leaves and holds
    // the button at the bottom.
    column->addStretch();
    m_openButton = new QPushButton(L10n::menuBarOpenWindow(), this);
    m_openButton->setObjectName(QStringLiteral("miniPanelOpenWindow"));
    m_openButton->setDefault(true);
    m_openButton->setFont(sized(m_openButton->font(), 11));
    m_openButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                               " border-radius: 5px; padding: 3px 10px; }"
                                               "QPushButton:pressed { background: #0062CC; }").arg(Palette::css(Palette::blue())));
    connect(m_openButton, &QPushButton::clicked, this, &MenuBarMiniPanel::openMainWindow);
    column->addWidget(m_openButton, 0, Qt::AlignHCenter);

    // Qt drops the connection when either object is destroyed. The refresh that follows fills in
    // the current values, as no signal may come for a while.
    if (m_controller) connect(m_controller, &MenuBarController::changed, this, &MenuBarMiniPanel::refresh);
    refresh();
}

void MenuBarMiniPanel::refresh() {
    // The pointer turns null when the controller is destroyed; the panel then keeps what it last
    // showed.
    if (!m_controller) return;
    const bool running = m_controller->activeJobCount() > 0;
    m_progressBlock->setVisible(running);
    m_idleBlock->setVisible(!running);
    // When idle, the hidden labels keep their old figures; they are rewritten in the same call
    // that shows the block again, before anything is painted.
    if (!running) return;
    m_bar->setProgress(m_controller->copyProgress());
    m_percent->setText(CopyProgressFormat::percentText(m_controller->copyProgress()));
    m_taskCount->setText(L10n::menuBarTaskCount(int(m_controller->activeJobCount())));
    const auto speed = MenuBarStatus::speedText(m_controller->currentSpeed());
    // An empty result, as for a speed of 0, hides the row instead of showing a zero.
    m_speedRow->setVisible(speed.has_value());
    if (speed) m_speed->setText(*speed);
}

void MenuBarMiniPanel::openMainWindow() {
    // The main window is brought forward first, then the popup goes. Without a controller the
    // button still closes it.
    if (m_controller) m_controller->showApp();
    close();
}
