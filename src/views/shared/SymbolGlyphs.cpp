/*
 * Turns a symbol name into a short piece of text, and that text into an icon. glyph() looks the
 * name up in a fixed table and icon() draws what it returns, so a name the table lacks still
 * yields a picture, the dot. Only the table is kept between calls; each icon is rendered anew.
 * icon() needs a running QGuiApplication, as any QPixmap does.
 */
#include "views/shared/SymbolGlyphs.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace SymbolGlyphs {

// The name must match a key exactly, case and suffixes included: "calendar" gives ▦, but
// "calendar.fill", which has no entry, gives the dot instead of falling back to "calendar".
// Several names share a glyph ("tag" and "tag.fill" are both ◆), so a glyph cannot be turned back
// into its name. The result can be longer than one character, as for
// "chevron.left.slash.chevron.right", so callers must not treat it as a single QChar.
QString glyph(const QString& symbolName) {
    // Built on the first call and kept until the program ends; C++ lets only one thread build it,
    // and afterwards it is only read. A name entered twice would still compile and the later entry
    // would win, so look for a name before adding it.
    static const QHash<QString, QString> glyphs{
        {QStringLiteral("a.circle.fill"), QStringLiteral("Ⓐ")},
        {QStringLiteral("b.circle.fill"), QStringLiteral("Ⓑ")},
        {QStringLiteral("c.circle.fill"), QStringLiteral("Ⓒ")},
        {QStringLiteral("d.circle.fill"), QStringLiteral("Ⓓ")},
        {QStringLiteral("airplane"), QStringLiteral("✈")},
        {QStringLiteral("camera.fill"), QStringLiteral("◉")},
        {QStringLiteral("arrow.triangle.branch"), QStringLiteral("⑂")},
        {QStringLiteral("rectangle.3.group"), QStringLiteral("▦")},
        {QStringLiteral("rectangle.split.2x1"), QStringLiteral("◫")},
        {QStringLiteral("camera.macro"), QStringLiteral("✿")},
        {QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("⌕")},
        {QStringLiteral("camera.badge.ellipsis"), QStringLiteral("◎")},
        {QStringLiteral("waveform"), QStringLiteral("∿")},
        {QStringLiteral("tag"), QStringLiteral("◆")},
        {QStringLiteral("eject.fill"), QStringLiteral("⏏")},
        {QStringLiteral("link"), QStringLiteral("⇄")},
        {QStringLiteral("arrow.turn.down.right"), QStringLiteral("↳")},
        {QStringLiteral("info.circle"), QStringLiteral("ⓘ")},
        {QStringLiteral("star.fill"), QStringLiteral("★")},
        {QStringLiteral("eject"), QStringLiteral("⏏")},
        {QStringLiteral("tag.fill"), QStringLiteral("◆")},
        {QStringLiteral("checkmark.rectangle.stack"), QStringLiteral("☑")},
        {QStringLiteral("rectangle.stack"), QStringLiteral("❐")},
        {QStringLiteral("questionmark.circle"), QStringLiteral("?")},
        {QStringLiteral("arrow.trianglehead.2.clockwise"), QStringLiteral("⟳")},
        {QStringLiteral("folder"), QStringLiteral("▭")},
        {QStringLiteral("folder.fill"), QStringLiteral("■")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("⊞")},
        {QStringLiteral("chevron.up.chevron.down"), QStringLiteral("⇕")},
        {QStringLiteral("chevron.right"), QStringLiteral("›")},
        {QStringLiteral("checkmark"), QStringLiteral("✓")},
        {QStringLiteral("pin"), QStringLiteral("⚲")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("↶")},
        {QStringLiteral("xmark.circle"), QStringLiteral("⊗")},
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral("↗")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("☰")},
        {QStringLiteral("pencil"), QStringLiteral("✎")},
        {QStringLiteral("photo.fill"), QStringLiteral("▣")},
        {QStringLiteral("video.fill"), QStringLiteral("▶")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("❏")},
        {QStringLiteral("square.stack.3d.up.fill"), QStringLiteral("☰")},
        {QStringLiteral("externaldrive"), QStringLiteral("⛁")},
        {QStringLiteral("arrow.right.doc.on.clipboard"), QStringLiteral("⇥")},
        {QStringLiteral("externaldrive.badge.questionmark"), QStringLiteral("⛁")},
        {QStringLiteral("play.fill"), QStringLiteral("▶")},
        {QStringLiteral("info.circle.fill"), QStringLiteral("ⓘ")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("✔")},
        {QStringLiteral("circle"), QStringLiteral("○")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("⋯")},
        {QStringLiteral("folder.badge.gearshape"), QStringLiteral("⚙")},
        {QStringLiteral("folder.badge.questionmark"), QStringLiteral("?")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("⌕")},
        {QStringLiteral("star"), QStringLiteral("☆")},
        {QStringLiteral("trash"), QStringLiteral("✕")},
        {QStringLiteral("arrow.triangle.swap"), QStringLiteral("⇄")},
        {QStringLiteral("forward.fill"), QStringLiteral("»")},
        {QStringLiteral("arrow.triangle.pull"), QStringLiteral("⇵")},
        {QStringLiteral("plus.square.on.square"), QStringLiteral("⧉")},
        {QStringLiteral("memorychip"), QStringLiteral("▤")},
        {QStringLiteral("memorychip.fill"), QStringLiteral("▤")},
        {QStringLiteral("gearshape"), QStringLiteral("⚙")},
        {QStringLiteral("calendar"), QStringLiteral("▦")},
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("◷")},
        {QStringLiteral("calendar.badge.plus"), QStringLiteral("▦")},
        {QStringLiteral("calendar.day.timeline.left"), QStringLiteral("▥")},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("☰")},
        {QStringLiteral("chevron.down"), QStringLiteral("⌄")},
        {QStringLiteral("chevron.left.slash.chevron.right"), QStringLiteral("⟨/⟩")},
        {QStringLiteral("rectangle.stack.fill"), QStringLiteral("▤")},
        {QStringLiteral("externaldrive.fill"), QStringLiteral("⛁")},
        {QStringLiteral("doc.fill"), QStringLiteral("▯")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("⚠")},
        {QStringLiteral("square.grid.3x3.fill"), QStringLiteral("▦")},
        {QStringLiteral("archivebox.fill"), QStringLiteral("▣")},
        {QStringLiteral("clock"), QStringLiteral("◷")},
        {QStringLiteral("hourglass"), QStringLiteral("◴")},
        {QStringLiteral("speedometer"), QStringLiteral("◔")},
        {QStringLiteral("checkmark.shield"), QStringLiteral("☑")},
        {QStringLiteral("checkmark.shield.fill"), QStringLiteral("☑")},
        {QStringLiteral("arrow.trianglehead.clockwise"), QStringLiteral("⟳")},
        {QStringLiteral("arrow.trianglehead.clockwise.fill"), QStringLiteral("⟳")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("✖")},
        {QStringLiteral("stop.circle.fill"), QStringLiteral("◼")},
        {QStringLiteral("number"), QStringLiteral("#")},
        {QStringLiteral("doc"), QStringLiteral("❐")},
        {QStringLiteral("exclamationmark.octagon.fill"), QStringLiteral("⚠")},
        {QStringLiteral("checkmark.seal.fill"), QStringLiteral("✔")},
        {QStringLiteral("checkmark.seal"), QStringLiteral("✓")},
        {QStringLiteral("xmark.seal.fill"), QStringLiteral("✘")},
        {QStringLiteral("xmark"), QStringLiteral("✗")},
        {QStringLiteral("list.bullet.rectangle"), QStringLiteral("☰")},
        {QStringLiteral("arrow.right.circle.fill"), QStringLiteral("➜")},
        {QStringLiteral("flag.fill"), QStringLiteral("⚑")},
        {QStringLiteral("arrow.up.circle.fill"), QStringLiteral("⬆")},
        {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("⬇")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("↗")},
        {QStringLiteral("arrow.down.right"), QStringLiteral("↘")},
        {QStringLiteral("arrow.right"), QStringLiteral("→")},
        {QStringLiteral("minus"), QStringLiteral("−")},
    };
    // value() does not add the missing name to the table, and the visible fallback gives icon()
    // something to draw for a misspelt name too.
    return glyphs.value(symbolName, QStringLiteral("●"));
}

// The colour is fixed in the picture, so a caller whose colours change has to ask for a new icon.
// `pixelSize` must be at least 3, since the font is set two pixels smaller and Qt takes no font
// size of zero or less.
QIcon icon(const QString& symbolName, const QColor& color, int pixelSize) {
    const qreal ratio = 2.0;
    // The default size of 14 gives 28 by 28 device pixels, which map one to one on a screen scaled
    // by two.
    QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
    // From here on painting counts in logical pixels: 28 device pixels at a ratio of 2 span 14
    // units, which is why the text's rectangle runs to `pixelSize` and not to twice that. It is
    // set before the painter opens on the pixmap.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined; without this fill the glyph could stand on stray
    // pixels.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font;
    // Two pixels less than the square, 12 for 14, leaves a little room around the glyph.
    font.setPixelSize(pixelSize - 2);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, glyph(symbolName));
    // The painter stays in scope until the return, so it has to let go of the pixmap here, before
    // the icon copies it.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace SymbolGlyphs
