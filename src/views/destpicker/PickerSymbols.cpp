/*
 * Maps a symbol name to a text glyph, first through a table held here and then through
 * DestPickerGlyphs for names the table lacks. An entry here therefore wins over one of the same
 * name there.
 */
#include "views/destpicker/PickerSymbols.h"

#include "views/destpicker/DestPickerGlyphs.h"

#include <QHash>

namespace PickerSymbols {

QString glyph(const QString& symbolName) {
    // Built once, on the first call, and only read afterwards. Several names may share a glyph, as
    // "memorychip" and "memorychip.fill" do, so a glyph cannot be turned back into its name.
    static const QHash<QString, QString> glyphs{
        {QStringLiteral("tag"), QStringLiteral("◆")},
        {QStringLiteral("arrow.triangle.swap"), QStringLiteral("⇄")},
        {QStringLiteral("forward.fill"), QStringLiteral("»")},
        {QStringLiteral("arrow.triangle.pull"), QStringLiteral("⇵")},
        {QStringLiteral("plus.square.on.square"), QStringLiteral("⧉")},
        {QStringLiteral("memorychip"), QStringLiteral("▤")},
        {QStringLiteral("memorychip.fill"), QStringLiteral("▤")},
        {QStringLiteral("folder.badge.gearshape"), QStringLiteral("⚙")},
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
        {QStringLiteral("info.circle.fill"), QStringLiteral("ⓘ")},
    };
    const auto it = glyphs.constFind(symbolName);
    // An unlisted name is passed on unchanged, so what an unknown symbol draws as is decided by
    // DestPickerGlyphs.
    return it != glyphs.cend() ? *it : DestPickerGlyphs::glyph(symbolName);
}

}  // namespace PickerSymbols
