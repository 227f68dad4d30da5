#pragma once

#include <QByteArray>
#include <QString>

// File names as the file system holds them: bytes, which on a camera card
// need not be UTF-8 (a camera, or another system, may write any byte). Qt's
// own conversion (QFile::decodeName) puts U+FFFD in place of each byte that
// is not UTF-8, so such a name, turned back into bytes, names no file, or
// another file whose name holds that very character.
namespace NativeName {

// Whether `bytes` is UTF-8 throughout: QFile::decodeName keeps it whole.
bool isUtf8(const QByteArray& bytes);

// A text that keeps every byte: UTF-8 as its characters, each other byte b
// as the lone code unit U+DC00 + b (which no UTF-8 text decodes to). Only for
// opening the file again through encode(); never shown or stored.
QString decode(const QByteArray& bytes);
// The bytes of a text made by decode() (for any other text, its UTF-8).
QByteArray encode(const QString& text);

// The name shown, and given to a copy, for a name that is not UTF-8: its
// UTF-8 characters, and each other byte as "%" and two hexadecimal digits
// ("bad\xff.JPG" gives "bad%FF.JPG"), a name every destination takes.
QString shownForm(const QByteArray& bytes);

}  // namespace NativeName
