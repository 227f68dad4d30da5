#include "app/CompletionOverlay.h"

#include "app/ButtonStyles.h"
#include "app/ContentView.h"
#include "app/CopyProgressFormat.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/VolumeEjector.h"

#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <utility>

// ---- CheckmarkShape ----

CheckmarkShape::CheckmarkShape(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("checkmark"));
    setFixedSize(90, 90);
}

void CheckmarkShape::setProgress(double progress) {
    m_progress = progress;
    update();
}

void CheckmarkShape::setWarning(bool warning) {
    m_warning = warning;
    update();
}

QList<QPointF> CheckmarkShape::points(const QRectF& r) {
    const double w = r.width();
    const double h = r.height();
    return {QPointF(r.left() + 0.15 * w, r.center().y()), QPointF(r.center().x() - 0.05 * w, r.bottom() - 0.15 * h),
            QPointF(r.right(), r.top() + 0.1 * h)};
}

void CheckmarkShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring = m_warning ? QColor(255, 149, 0, 38) : QColor(52, 199, 89, 38);
    p.setPen(QPen(ring, 8));
    p.drawEllipse(QRectF(4, 4, 82, 82));
    if (m_warning) {
        QFont f = font();
        f.setPixelSize(std::max(1, static_cast<int>(36 * m_progress)));
        p.setFont(f);
        p.setPen(QColor(255, 149, 0));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("⚠"));
        return;
    }
    const QList<QPointF> pts = points(QRectF(23, 23, 44, 44));
    QPainterPath path(pts[0]);
    path.lineTo(pts[1]);
    path.lineTo(pts[2]);
    // Trim the path to the drawn fraction of its length.
    const double length = path.length() * std::clamp(m_progress, 0.0, 1.0);
    QPainterPath trimmed(pts[0]);
    const double first = QLineF(pts[0], pts[1]).length();
    if (length <= first) {
        trimmed.lineTo(QLineF(pts[0], pts[1]).pointAt(first > 0 ? length / first : 0));
    } else {
        trimmed.lineTo(pts[1]);
        const double second = QLineF(pts[1], pts[2]).length();
        trimmed.lineTo(QLineF(pts[1], pts[2]).pointAt(second > 0 ? (length - first) / second : 0));
    }
    QLinearGradient gradient(pts[0], pts[2]);
    gradient.setColorAt(0, QColor(52, 199, 89));
    gradient.setColorAt(1, QColor(0, 199, 190));
    p.setPen(QPen(QBrush(gradient), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(trimmed);
}

// ---- CompletionOverlay ----

namespace {
QLabel* plainLabel(const QString& style, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    return l;
}

}  // namespace

CompletionOverlay::CompletionOverlay(ContentView* window) : QWidget(window), m_window(window) {
    setObjectName(QStringLiteral("completionOverlay"));
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("celebrationCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("#celebrationCard { background: palette(window); border-radius: 20px;"
                                         " border: 1px solid rgba(128,128,128,40); }"));
    m_card->setFixedWidth(380);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(20);
    auto* strip = new QWidget(m_card);
    strip->setFixedHeight(4);
    strip->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #34c759, stop:0.5 #00c7be,"
                                        " stop:1 #30b0c7); border-radius: 2px;"));
    column->addWidget(strip);
    m_mark = new CheckmarkShape(m_card);
    column->addWidget(m_mark, 0, Qt::AlignHCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    m_title = plainLabel(QStringLiteral("font-size: 26px; font-weight: bold;"), m_card);
    m_title->setObjectName(QStringLiteral("celebrationTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_subtitle = plainLabel(QStringLiteral("font-size: 14px; color: palette(mid);"), m_card);
    m_subtitle->setObjectName(QStringLiteral("celebrationSubtitle"));
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    column->addLayout(titles);
    auto* divider = new QWidget(m_card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(128,128,128,20); margin: 0 12px;"));
    column->addWidget(divider);
    m_stats = new QVBoxLayout;
    m_stats->setContentsMargins(20, 0, 20, 0);
    m_stats->setSpacing(12);
    column->addLayout(m_stats);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 0);
    buttons->setSpacing(8);
    auto* open = new CelebrationButton(L10n::contentOpenDest(), QColor(52, 199, 89), m_card);
    open->setObjectName(QStringLiteral("openDestinationButton"));
    connect(open, &QPushButton::clicked, this, [this] {
        if (m_job) QDesktopServices::openUrl(QUrl::fromLocalFile(m_job->destinationURL()));
        m_window->dismissCelebration();
    });
    auto* eject = new CelebrationButton(L10n::contentEjectCard(), QColor(0, 122, 255), m_card);
    eject->setObjectName(QStringLiteral("ejectCardButton"));
    connect(eject, &QPushButton::clicked, this, [this] {
        // A refused eject is not reported; the overlay closes either way.
        if (m_volumeURL) VolumeEjector::shared().eject(*m_volumeURL);
        m_window->dismissCelebration();
    });
    m_ejectButton = eject;
    auto* clean = new CelebrationButton(L10n::contentCleanCard(), QColor(255, 149, 0), m_card);
    clean->setObjectName(QStringLiteral("cleanCardButton"));
    connect(clean, &QPushButton::clicked, this, [this] {
        m_window->setLeftPanelMode(LeftPanelMode::cleanup);
        m_window->dismissCelebration();
    });
    buttons->addWidget(open);
    buttons->addWidget(eject);
    buttons->addWidget(clean);
    column->addLayout(buttons);
    auto* gotIt = new QPushButton(L10n::contentGotIt(), m_card);
    gotIt->setObjectName(QStringLiteral("gotItButton"));
    gotIt->setStyleSheet(QStringLiteral("QPushButton { font-size: 14px; font-weight: 600; border: 1px solid rgba(128,128,128,30);"
                                        " border-radius: 18px; padding: 10px; background: rgba(128,128,128,15); }"));
    connect(gotIt, &QPushButton::clicked, m_window, &ContentView::dismissCelebration);
    auto* gotRow = new QHBoxLayout;
    gotRow->setContentsMargins(24, 2, 24, 0);
    gotRow->addWidget(gotIt);
    column->addLayout(gotRow);

    auto* effect = new QGraphicsOpacityEffect(m_card);
    effect->setOpacity(0);
    m_card->setGraphicsEffect(effect);
    buildAnimations();
}

void CompletionOverlay::buildAnimations() {
    // The card fades in, then the tick draws itself.
    m_fadeIn = new QVariantAnimation(this);
    m_fadeIn->setDuration(600);
    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->setEasingCurve(QEasingCurve::OutBack);
    connect(m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOpacity(std::min(1.0, v.toDouble())); });
    m_tick = new QVariantAnimation(this);
    m_tick->setDuration(600);
    m_tick->setStartValue(0.0);
    m_tick->setEndValue(1.0);
    m_tick->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_tick, &QVariantAnimation::valueChanged, m_mark, [this](const QVariant& v) { m_mark->setProgress(v.toDouble()); });
    m_tickDelay = new QTimer(this);
    m_tickDelay->setSingleShot(true);
    m_tickDelay->setInterval(250);
    connect(m_tickDelay, &QTimer::timeout, m_tick, [this] { m_tick->start(); });
    m_fadeOut = new QVariantAnimation(this);
    m_fadeOut->setDuration(200);
    m_fadeOut->setEndValue(0.0);
    m_fadeOut->setEasingCurve(QEasingCurve::InQuad);
    connect(m_fadeOut, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOpacity(v.toDouble()); });
    connect(m_fadeOut, &QVariantAnimation::finished, this, [this] {
        if (m_job) disconnect(m_job.get(), nullptr, this, nullptr);
        m_job.reset();
        m_volumeURL.reset();
        // Taken out first: the callback may show the card again.
        std::function<void()> done = std::exchange(m_afterFadeOut, {});
        if (done) done();
    });
}

void CompletionOverlay::setOpacity(double opacity) {
    m_opacity = opacity;
    static_cast<QGraphicsOpacityEffect*>(m_card->graphicsEffect())->setOpacity(opacity);
    update();
}

void CompletionOverlay::showFor(std::shared_ptr<CopyJob> job, const std::optional<QString>& volumeURL) {
    stopAnimations();
    if (m_job) disconnect(m_job.get(), nullptr, this, nullptr);
    m_job = std::move(job);
    m_volumeURL = volumeURL;
    m_closing = false;
    if (m_job) connect(m_job.get(), &CopyJob::changed, this, &CompletionOverlay::refresh, Qt::UniqueConnection);
    refresh();
    setOpacity(0);
    m_mark->setProgress(0);
    show();
    raise();
    m_fadeIn->start();
    m_tickDelay->start();
}

void CompletionOverlay::stopAnimations() {
    m_fadeIn->stop();
    m_tickDelay->stop();
    m_tick->stop();
    m_afterFadeOut = {};
    m_fadeOut->stop();
}

void CompletionOverlay::animateOut(std::function<void()> done) {
    // A second click while the card closes changes nothing more.
    if (m_closing) return;
    m_closing = true;
    m_fadeIn->stop();
    m_fadeOut->setStartValue(m_opacity);
    m_afterFadeOut = std::move(done);
    m_fadeOut->start();
}

void CompletionOverlay::refresh() {
    if (!m_job) return;
    const CopyJob& job = *m_job;
    const bool errors = job.checksumErrors() != 0;
    m_mark->setWarning(errors);
    m_title->setText(errors ? L10n::contentCopyWithErrors() : L10n::contentCopyCompleted());
    m_subtitle->setText(errors ? L10n::contentVerificationFailed() : L10n::contentDataSafe());
    m_ejectButton->setVisible(m_volumeURL.has_value());

    while (QLayoutItem* item = m_stats->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const double elapsed = static_cast<double>(job.createdAt().msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    struct Row { QString glyph; QString color; QString label; QString value; QString name; };
    QList<Row> rows = {
        {QStringLiteral("▣"), QStringLiteral("#007aff"), L10n::contentSource(), job.sourceVolume().name, QStringLiteral("statSource")},
        {QStringLiteral("▤"), QStringLiteral("#5856d6"), L10n::contentFileCount(),
         L10n::contentNFiles(static_cast<int>(job.copiedFileCount()), static_cast<int>(job.totalFileCount())), QStringLiteral("statFiles")},
        {QStringLiteral("⛁"), QStringLiteral("#af52de"), L10n::contentDataTotal(), ByteFormatter::format(job.copiedBytes()), QStringLiteral("statBytes")},
        {QStringLiteral("◷"), QStringLiteral("#ff9500"), L10n::contentDuration(), CopyProgressFormat::formatDuration(elapsed), QStringLiteral("statDuration")},
        {QStringLiteral("⚡"), QStringLiteral("#007aff"), L10n::contentAvgSpeed(), CopyProgressFormat::averageSpeed(job.copiedBytes(), elapsed), QStringLiteral("statSpeed")},
        {QStringLiteral("✔"), errors ? QStringLiteral("#ff9500") : QStringLiteral("#34c759"), L10n::contentVerification2(),
         errors ? L10n::contentPassFailed(static_cast<int>(job.validatedFileCount() - job.checksumErrors()), static_cast<int>(job.checksumErrors()))
                : L10n::contentAllPassedCheck(),
         QStringLiteral("statVerification")},
    };
    const QString algorithm = job.checksumAlgorithmDisplay();
    if (!algorithm.isEmpty())
        rows.append({QStringLiteral("✦"), QStringLiteral("#007aff"), L10n::contentAlgorithm(), algorithm, QStringLiteral("statAlgorithm")});
    for (const Row& r : rows) {
        auto* row = new QWidget(m_card);
        row->setObjectName(r.name);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        auto* glyph = plainLabel(QStringLiteral("font-size: 14px; color: %1;").arg(r.color), row);
        glyph->setText(r.glyph);
        glyph->setFixedWidth(22);
        auto* label = plainLabel(QStringLiteral("font-size: 12px; color: palette(mid);"), row);
        label->setText(r.label);
        label->setMinimumWidth(56);
        auto* value = plainLabel(QStringLiteral("font-size: 13px; font-weight: 600;"), row);
        value->setObjectName(QStringLiteral("statValue"));
        value->setText(r.value);
        h->addWidget(glyph);
        h->addWidget(label);
        h->addWidget(value, 1);
        m_stats->addWidget(row);
    }
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, std::max(0, (height() - m_card->height()) / 2));
}

void CompletionOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(102 * m_opacity)));
    m_card->move((width() - m_card->width()) / 2, std::max(0, (height() - m_card->height()) / 2));
}

void CompletionOverlay::mousePressEvent(QMouseEvent* event) {
    // A click on the dimmed backdrop closes the card; clicks never reach the panes below.
    if (!m_card->geometry().contains(event->position().toPoint())) m_window->dismissCelebration();
    event->accept();
}
