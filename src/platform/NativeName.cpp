/*
 * Turns file names between raw bytes and text without losing a byte that is not UTF-8. A strict
 * reader, sequenceAt(), tells how long the valid sequence at a position is; walk() drives it over
 * the whole name and hands each character or stray byte to one of two callbacks. The check, the
 * decoding and the shown form differ only in those callbacks. encode() goes the other way and
 * looks for the escapes that decode() left.
 */
#include "platform/NativeName.h"

namespace NativeName {
namespace {

// Bytes below 0x80 are always valid alone, so only 0x80 to 0xFF are escaped: the code units run
// from U+DC80 to U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the UTF-8 sequence at `at`, or 0 when the byte there starts
// none (a stray continuation byte, an overlong or surrogate form, a code
// point past U+10FFFF, or a sequence cut short).
int sequenceAt(const QByteArray& bytes, qsizetype at, char32_t* codePoint) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    int length = 0;
    char32_t value = 0;
    // The smallest code point that needs this length. C0 AF would yield 0x2F, a "/" in two bytes;
    // being below 0x80 it is refused as overlong.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop below, which would otherwise read past the end of a name cut inside
    // a character.
    if (at + length > bytes.size()) return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = value;
    return length;
}

template <typename Valid, typename Invalid>
void walk(const QByteArray& bytes, Valid valid, Invalid invalid) {
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const int length = sequenceAt(bytes, at, &codePoint);
        if (length == 0) {
            invalid(static_cast<unsigned char>(bytes[at]));
            // Only the one byte is passed over, so what follows gets its own chance: in E2 41, E2
            // is stray and 41 is still read as "A".
            ++at;
        } else {
            valid(codePoint);
            at += length;
        }
    }
}

}  // namespace

bool isUtf8(const QByteArray& bytes) {
    bool utf8 = true;
    walk(bytes, [](char32_t) {}, [&](unsigned char) { utf8 = false; });
    return utf8;
}

QString decode(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    walk(
        bytes, [&](char32_t codePoint) { text += QString::fromUcs4(&codePoint, 1); },
        [&](unsigned char byte) { text += QChar(char16_t(kEscapeBase + byte)); });
    return text;
}

QByteArray encode(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The range alone does not tell an escape: U+10480 is stored as D801 DC80, and its second
        // half looks like the escape of byte 0x80. The unit before it decides.
        const char16_t unit = text[i].unicode();
        // An escaped byte is a low surrogate with no high one before it.
        const bool escaped = unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF &&
                             (i == 0 || !text[i - 1].isHighSurrogate());
        if (!escaped) continue;
        // Ordinary text is converted in whole runs, which keeps surrogate pairs together. For "a",
        // U+DCFF, "b": "a" is written, then byte FF, and "b" after the loop.
        bytes += text.mid(from, i - from).toUtf8();
        bytes += char(unit - kEscapeBase);
        from = i + 1;
    }
    bytes += text.mid(from).toUtf8();
    return bytes;
}

// Cannot be turned back: a "%" in the name is not escaped itself, so a name that really holds
// "%FF" looks the same as one with that byte.
QString shownForm(const QByteArray& bytes) {
    QString text;
    walk(
        bytes, [&](char32_t codePoint) { text += QString::fromUcs4(&codePoint, 1); },
        [&](unsigned char byte) {
            text += QLatin1Char('%') + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        });
    return text;
}

}  // namespace NativeName
