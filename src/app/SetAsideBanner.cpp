/*
 * Shows a warning strip with one line for each entry taken from SetAsideNotices. The constructor
 * builds the row and collects what was noted before it; later the noted signal leads to takeNew(),
 * which appends the pending entries and calls refresh(). refresh() turns the entries into lines
 * through lineFor() and hides the strip while the list is empty. Closing clears that list, so the
 * strip comes back only with new entries.
 */
#include "app/SetAsideBanner.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "app/WindowState.h"
#include "l10n/L10n.h"
#include "l10n/RecordKeepingTexts.h"
#include "l10n/StoredDataTexts.h"
#include "model/CameraPosition.h"
#include "model/DestinationPreset.h"
#include "model/FolderStructureTemplate.h"
#include "model/SpeedHistoryRecorder.h"
#include "model/VolumeScanner.h"
#include "platform/AppPaths.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// A path has no spaces to wrap at: a zero-width space after each slash lets
// a long one break there instead of widening the window.
QString breakable(const QString& path) {
    QString text = path;
    // The marks are for display only: text() takes them out again, and the tooltip is built from
    // the unmarked paths.
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return text;
}

}  // namespace

SetAsideBanner::SetAsideBanner(WindowState* state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("setAsideBanner"));
    // A QWidget subclass does not paint its style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the background and border off the labels and the button
    // inside.
    setStyleSheet(QStringLiteral("#setAsideBanner { background: %1; border-bottom: 1px solid %2; }")
                      .arg(Palette::cssStep(Palette::orange(), 15), Palette::cssStep(Palette::orange(), 46)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(8);
    auto* mark = new QLabel(SymbolGlyphs::glyph(QStringLiteral("exclamationmark.triangle.fill")), this);
    mark->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Palette::css(Palette::orange()))), mark));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("setAsideText"));
    m_text->setTextFormat(Qt::PlainText);  // paths and stored names are shown as they are
    m_text->setWordWrap(true);
    m_text->setStyleSheet(Fonts::scaledSheet(QStringLiteral("font-size: 12px;")));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("setAsideCloseButton"));
    m_close->setFlat(true);
    row->addWidget(mark, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Said once: what was shown is not shown again.
        m_entries.clear();
        refresh();
    });
    // Queued, so takeNew() runs from the event loop and not inside the code that emitted the
    // signal.
    connect(&SetAsideNotices::instance(), &SetAsideNotices::noted, this, &SetAsideBanner::takeNew,
            Qt::QueuedConnection);
    // The language may change while it shows.
    if (state) connect(state, &WindowState::stateChanged, this, &SetAsideBanner::refresh);
    // What was noted before the connection above was made reached no slot here, so it is fetched
    // now. This call also sets the first visibility.
    takeNew();
}

// isHidden() looks at the banner's own flag, so the text is given even while the parent window is
// not on screen.
QString SetAsideBanner::text() const { return isHidden() ? QString() : m_text->text().remove(QChar(0x200B)); }

void SetAsideBanner::takeNew() {
    m_entries += SetAsideNotices::instance().takePending();
    refresh();
}

QString SetAsideBanner::nameOf(const QString& what) {
    // `what` may be the bare name of the settings file or a storage key, so both are compared
    // here. One that matches nothing goes to storedItem(), which keeps it in the line.
    if (what == QFileInfo(AppPaths::settingsFilePath()).fileName()) return StoredDataTexts::settingsFile();
    if (what == QString::fromLatin1(kDestinationPresetsKey)) return StoredDataTexts::destinationPresets();
    if (what == QString::fromLatin1(kCameraPresetsKey)) return StoredDataTexts::cameraPositionPresets();
    if (what == QString::fromLatin1(kVolumeCameraPositionsKey)) return StoredDataTexts::cardCameraPositions();
    if (what == SpeedHistoryRecorder::baselineKey) return StoredDataTexts::speedHistory();
    if (what == FolderStructureTemplate::userTemplatesKey()) return StoredDataTexts::folderTemplates();
    if (what == FolderStructureTemplate::deletedBuiltInKeysKey()) return StoredDataTexts::hiddenBuiltInTemplates();
    return StoredDataTexts::storedItem(what);
}

QString SetAsideBanner::lineFor(const SetAsideNotices::Entry& entry) {
    switch (entry.kind) {
    case SetAsideNotices::Kind::reportSetAside:
        return RecordKeepingTexts::reportSetAside(entry.what, breakable(entry.path));
    case SetAsideNotices::Kind::cannotSave:
        return RecordKeepingTexts::settingsCannotBeSaved(entry.reason, breakable(entry.path));
    // Leaves the switch for the return below, which also gives a result for a value outside the
    // enum.
    case SetAsideNotices::Kind::setAside: break;
    }
    return StoredDataTexts::setAside(nameOf(entry.what), breakable(entry.path));
}

void SetAsideBanner::refresh() {
    setVisible(!m_entries.isEmpty());
    if (m_entries.isEmpty()) return;
    QStringList lines;
    QStringList paths;
    for (const SetAsideNotices::Entry& entry : m_entries) {
        lines << lineFor(entry);
        paths << entry.path;
    }
    // The window's state changes many times a second while a copy runs;
    // the strip is laid out again only when its words change.
    const QString text = lines.join(QLatin1Char('\n'));
    // The button's label is compared too, so a change in either text is enough to set them all
    // again.
    if (m_text->text() == text && m_close->text() == L10n::close()) return;
    m_text->setText(text);
    m_text->setToolTip(paths.join(QLatin1Char('\n')).toHtmlEscaped());
    m_close->setText(L10n::close());
}
