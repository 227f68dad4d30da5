#pragma once

#include <QString>
#include <QStringList>

namespace TextUtil {

// Removes spaces and tabs at both ends; line breaks stay. Every Unicode space
// separator counts as a space (the no-break space, the ideographic space U+3000
// of a Chinese input method …), so a name typed as nothing but those is empty.
QString trimSpacesAndTabs(const QString& text);

// Fills {1}, {2} … with `arguments` in one pass: a value that itself holds
// "{2}" or "%1" is inserted as it is and never filled again. A placeholder
// without a matching argument stays as written.
QString fill(const QString& pattern, const QStringList& arguments);

// The text as written on a menu item or button: every "&" doubled, so none
// marks a shortcut letter and a folder named "R&D" keeps its "&".
QString menuText(const QString& text);
// The same text with `letter` (its first occurrence, in either case) marked
// as the item's Alt key: the menu shows the text unchanged, the letter
// underlined. A text without that letter (a Chinese one) carries the key
// after it in brackets, as the desktop writes it there: "复制(&C)".
QString menuTextWithMnemonic(const QString& text, QChar letter);

template <typename... Args>
QString fillArgs(const QString& pattern, const Args&... arguments) {
    return fill(pattern, QStringList{QString(arguments)...});
}

}  // namespace TextUtil
