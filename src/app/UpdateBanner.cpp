/*
 * Builds a one-row strip and shows or hides it by what the update service reports. Clicks on the
 * buttons go straight to the service; its changed signal and the window's stateChanged both lead
 * to refresh(), which decides the visibility and rewrites the texts. No update data is stored
 * here, so each refresh reads the service anew.
 */
#include "app/UpdateBanner.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "app/WindowState.h"
#include "services/UpdateService.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ViewAnimation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

UpdateBanner::UpdateBanner(WindowState* state, UpdateService* service, QWidget* parent)
    : QWidget(parent), m_state(state), m_service(service) {
    setObjectName(QStringLiteral("updateBanner"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this widget's object name, so the two must change together; the child
    // widgets stay free of the background and border.
    setStyleSheet(QStringLiteral("#updateBanner { background: %1; border-top: 1px solid %2; }").arg(Palette::cssStep(Palette::blue(), 15), Palette::cssStep(Palette::blue(), 46)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    auto* arrow = new QLabel(SymbolGlyphs::glyph(QStringLiteral("arrow.down.circle.fill")), this);
    arrow->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Palette::css(Palette::blue()))), arrow));
    m_headline = new QLabel(this);
    m_headline->setStyleSheet(Fonts::scaledSheet(QStringLiteral("font-size: 12px; font-weight: 600;")));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("updateVersion"));
    m_version->setTextFormat(Qt::PlainText);  // the version text comes from the server
    m_version->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("font-size: 12px; font-weight: bold; font-family: monospace; color: %1;").arg(Palette::css(Palette::blue()))), m_version));
    m_hint = new QLabel(this);
    m_hint->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet((QStringLiteral("font-size: 12px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";"))), m_hint));
    m_download = new QPushButton(this);
    m_download->setObjectName(QStringLiteral("downloadUpdateButton"));
    m_download->setDefault(true);
    m_ignore = new QPushButton(this);
    m_ignore->setObjectName(QStringLiteral("ignoreVersionButton"));
    m_ignore->setFlat(true);
    m_ignore->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet((QStringLiteral("QPushButton { border: none; font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral("; }"))), m_ignore));
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(arrow), static_cast<QWidget*>(m_headline), static_cast<QWidget*>(m_version),
                       static_cast<QWidget*>(m_hint)})
        row->addWidget(w);
    // Takes up the spare width, so the texts stay at the left and the buttons at the right.
    row->addStretch(1);
    row->addWidget(m_download);
    row->addWidget(m_ignore);
    // With a null service the buttons stay unconnected, and refresh() keeps the strip hidden.
    if (service) {
        connect(m_download, &QPushButton::clicked, service, &UpdateService::openDownload);
        connect(m_ignore, &QPushButton::clicked, service, &UpdateService::ignoreVersion);
        connect(service, &UpdateService::changed, this, &UpdateBanner::refresh);
    }
    // A strip held back during a copy gets its next chance to show through this signal.
    connect(state, &WindowState::stateChanged, this, &UpdateBanner::refresh);
    refresh();
}

void UpdateBanner::refresh() {
    const bool show = m_service && m_service->updateAvailable();
    // A strip on screen fades out. One that is not, as in the constructor's first call, is hidden
    // directly, since there is nothing to animate.
    if (!show) {
        // "Ignore This Version" fades the banner out where it stood.
        if (isVisible()) SlideFade::hide(this, ViewAnimation::kDefaultMs);
        else setVisible(false);
        return;
    }
    // Shown now, it would lift the bottom bar under a user's pointer.
    if (isHidden() && m_state && m_state->isCopying()) return;
    // A strip that already shows gets here during a copy too, since only a hidden one is held back
    // above.
    setVisible(true);
    // The texts are set at each refresh so that they follow the language. The version is cut to 40
    // characters before its white space is folded, so a line break inside it becomes a single
    // space and at most 40 characters follow the "v".
    m_headline->setText(L10n::contentNewVersion());
    // Long or odd server texts stay one plain line.
    m_version->setText(QStringLiteral("v") + m_service->latestVersion().left(40).simplified());
    m_hint->setText(L10n::contentCanGoDownload());
    m_download->setText(L10n::contentGoDownload());
    m_ignore->setText(L10n::contentIgnoreVersion());
}
