#include "views/destpicker/DestPickerGlyphs.h"

#include "views/cardpicker/CardPickerSymbols.h"

#include <QHash>

namespace DestPickerGlyphs {

QString glyph(const QString& symbolName) {
    static const QHash<QString, QString> own{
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
    };
    const auto it = own.constFind(symbolName);
    return it != own.cend() ? *it : CardPickerSymbols::glyph(symbolName);
}

}  // namespace DestPickerGlyphs
