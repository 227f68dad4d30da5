/*
 * Walks a JSON text once, front to back, with one pointer that moves only forward. The caller
 * peeks with next(), then reads, enters or skips that value; after nextKey() or nextElement()
 * answers true, the value must be consumed before the next call, or the missing comma counts as a
 * fault. m_depth and m_first remember the open containers, and m_failed latches the first fault,
 * so a loop that ends on false must ask failed() whether it met the end or an error.
 */
#include "model/JsonCursor.h"

#include <charconv>
#include <cstring>

namespace {

// Whether `size` bytes from `text` are well-formed UTF-8 (no overlong form,
// no surrogate, nothing past U+10FFFF), as a JSON parser asks of a string.
bool isUtf8(const unsigned char* text, qsizetype size) {
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned low = 0x80, high = 0xBF;  // the bounds of the second byte
        // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            // After E0 a second byte below A0 would encode something under U+0800, which fits in
            // two bytes; after ED one above 9F would give a surrogate, from U+D800 on.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            // The same for four bytes: F0 needs 90 or more to reach U+10000, and F4 at most 8F to
            // stay within U+10FFFF.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The sequence must fit before its bytes are read: E2 82 alone has size - i = 2 and more =
        // 2, so it is refused.
        if (size - i <= more) return false;
        if (text[i + 1] < low || text[i + 1] > high) return false;
        for (int k = 2; k <= more; ++k)
            if (text[i + k] < 0x80 || text[i + k] > 0xBF) return false;
        i += more + 1;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

JsonCursor::JsonCursor(QByteArrayView document) : m_at(document.data()), m_end(document.data() + document.size()) {}

// Returns false so that callers can write `return fail()`; nothing here clears the flag again.
bool JsonCursor::fail() {
    m_failed = true;
    return false;
}

void JsonCursor::blanks() {
    while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r')) ++m_at;
}

bool JsonCursor::expect(char c) {
    blanks();
    if (m_at >= m_end || *m_at != c) return fail();
    ++m_at;
    return true;
}

// Does not look at what follows the word: in "truex" the x stays, and the next comma, closing
// bracket or atEnd() check trips over it.
bool JsonCursor::literal(QByteArrayView word) {
    if (m_end - m_at < word.size() || std::memcmp(m_at, word.data(), size_t(word.size())) != 0) return fail();
    m_at += word.size();
    return true;
}

// Judges by the first byte alone and consumes only blanks, so "tru" still counts as boolean until
// it is read. An unknown byte gives none without latching a fault.
JsonCursor::Kind JsonCursor::next() {
    if (m_failed) return Kind::none;
    blanks();
    if (m_at >= m_end) return Kind::none;
    switch (*m_at) {
    case '{': return Kind::object;
    case '[': return Kind::array;
    case '"': return Kind::string;
    case 't':
    case 'f': return Kind::boolean;
    case 'n': return Kind::null;
    default: return (*m_at == '-' || (*m_at >= '0' && *m_at <= '9')) ? Kind::number : Kind::none;
    }
}

bool JsonCursor::enterObject() {
    // The depth is tested before the push, since m_first has exactly kMostDepth slots.
    if (m_failed || m_depth >= kMostDepth || !expect('{')) return fail();
    m_first[m_depth++] = true;
    return true;
}

bool JsonCursor::enterArray() {
    if (m_failed || m_depth >= kMostDepth || !expect('[')) return fail();
    m_first[m_depth++] = true;
    return true;
}

// The level does not record whether it is an object or an array, so this must be paired with
// enterObject() and nextElement() with enterArray().
bool JsonCursor::nextKey(QString* key) {
    if (m_failed || m_depth == 0) return fail();
    blanks();
    if (m_at < m_end && *m_at == '}') {
        ++m_at;
        --m_depth;
        return false;
    }
    // A closing brace is accepted only before the comma: in {"a":1,} the comma is taken and
    // readString() then fails on the brace.
    if (!m_first[m_depth - 1] && !expect(',')) return false;
    m_first[m_depth - 1] = false;
    blanks();
    return readString(key) && expect(':');
}

bool JsonCursor::nextElement() {
    if (m_failed || m_depth == 0) return fail();
    blanks();
    if (m_at < m_end && *m_at == ']') {
        ++m_at;
        --m_depth;
        return false;
    }
    if (!m_first[m_depth - 1] && !expect(',')) return false;
    m_first[m_depth - 1] = false;
    // next() only peeks and latches nothing, so a missing value, as after the comma in [1,], has
    // to be failed here.
    return next() != Kind::none || fail();
}

bool JsonCursor::readString(QString* out) {
    if (m_failed || !expect('"')) return fail();
    // The text up to the closing quote, its escapes taken as they come.
    QString text;
    // Start of the stretch not yet copied; plain bytes are taken in one piece when an escape or
    // the closing quote ends it.
    const char* run = m_at;
    auto takeRun = [&](const char* upTo) {
        const qsizetype size = upTo - run;
        if (size == 0) return true;
        // Checked first because QString::fromUtf8 would quietly put replacement characters in
        // place of malformed bytes.
        if (!isUtf8(reinterpret_cast<const unsigned char*>(run), size)) return false;
        text += QString::fromUtf8(run, size);
        return true;
    };
    while (m_at < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_at);
        if (c == '"') {
            if (!takeRun(m_at)) return fail();
            ++m_at;
            // A null `out` still has the whole string checked, which is how skip() passes over
            // keys and strings.
            if (out) *out = std::move(text);
            return true;
        }
        if (c < 0x20) return fail();
        if (c != '\\') {
            ++m_at;
            continue;
        }
        if (!takeRun(m_at) || m_end - m_at < 2) return fail();
        const char escaped = m_at[1];
        m_at += 2;
        switch (escaped) {
        case '"': text += QLatin1Char('"'); break;
        case '\\': text += QLatin1Char('\\'); break;
        case '/': text += QLatin1Char('/'); break;
        case 'b': text += QLatin1Char('\b'); break;
        case 'f': text += QLatin1Char('\f'); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'u': {
            if (m_end - m_at < 4) return fail();
            int unit = 0;
            for (int k = 0; k < 4; ++k) {
                const int digit = hexDigit(m_at[k]);
                if (digit < 0) return fail();
                unit = unit * 16 + digit;
            }
            m_at += 4;
            text += QChar(char16_t(unit));
            break;
        }
        default: return fail();
        }
        run = m_at;
    }
    return fail();
}

bool JsonCursor::readNumber(Number* out) {
    if (next() != Kind::number) return fail();
    const char* start = m_at;
    const char* at = m_at;
    // Answers false when there is no digit at all, which refuses "-", "1." and "1e".
    auto digits = [&] {
        const char* from = at;
        while (at < m_end && *at >= '0' && *at <= '9') ++at;
        return at > from;
    };
    if (*at == '-') ++at;
    // A leading zero stands alone: "012" reads as 0 and leaves "12", which fails where a comma or
    // an end is due.
    if (at < m_end && *at == '0')
        ++at;
    else if (!digits())
        return fail();
    // Decided by spelling, not by value: 1.0 and 1e3 get no `integer`.
    bool whole = true;
    if (at < m_end && *at == '.') {
        ++at;
        whole = false;
        if (!digits()) return fail();
    }
    if (at < m_end && (*at == 'e' || *at == 'E')) {
        ++at;
        whole = false;
        if (at < m_end && (*at == '+' || *at == '-')) ++at;
        if (!digits()) return fail();
    }
    Number number;
    if (whole) {
        qint64 integer = 0;
        const auto [end, error] = std::from_chars(start, at, integer);
        // An integer too large for 64 bits, such as 9223372036854775808, leaves `integer` empty
        // and is kept only as a double.
        if (error == std::errc() && end == at) number.integer = integer;
    }
    const auto [end, error] = std::from_chars(start, at, number.value);
    // A magnitude past the range of a double is no number any record holds.
    if (error != std::errc() || end != at) return fail();
    m_at = at;
    if (out) *out = number;
    return true;
}

// Starts at the current depth, so levels the caller has already opened count towards the limit.
bool JsonCursor::skip() { return skipValue(m_depth); }

bool JsonCursor::skipValue(int depth) {
    switch (next()) {
    case Kind::string: return readString(nullptr);
    case Kind::number: return readNumber(nullptr);
    case Kind::boolean: return *m_at == 't' ? literal("true") : literal("false");
    case Kind::null: return literal("null");
    case Kind::object: {
        if (depth >= kMostDepth || !enterObject()) return fail();
        while (nextKey(nullptr))
            if (!skipValue(depth + 1)) return false;
        // The loop ends alike at the closing brace and on a fault; only the flag tells them apart.
        return !m_failed;
    }
    case Kind::array: {
        if (depth >= kMostDepth || !enterArray()) return fail();
        while (nextElement())
            if (!skipValue(depth + 1)) return false;
        return !m_failed;
    }
    case Kind::none: break;
    }
    return fail();
}

// Meant for after the value has been read, as a blank document answers true at once. Trailing text
// answers false but does not set failed().
bool JsonCursor::atEnd() {
    if (m_failed) return false;
    blanks();
    return m_at == m_end;
}
