#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

// Reads a JSON document as it stands, value by value, holding nothing of it
// but the value asked for. For records read back from a destination, which
// may be planted and large: the JSON document classes hold some nine times a
// document's size while it is read, this its own size and what the caller
// keeps. Strict as the JSON grammar (RFC 8259) is: whatever a JSON parser
// refuses, a cursor refuses (it is then `failed()` for good, and every call
// answers false).
class JsonCursor {
public:
    // `document` must outlive the cursor.
    explicit JsonCursor(QByteArrayView document);

    // A JSON number: exact when it is an integer that fits 64 bits.
    struct Number {
        double value = 0;
        std::optional<qint64> integer;
    };

    enum class Kind { object, array, string, number, boolean, null, none };
    // What the next value is (none at the end or on a fault).
    Kind next();

    // Steps into an object or an array.
    bool enterObject();
    bool enterArray();
    // The next member's key of the object entered, the cursor left at its
    // value; false at the object's end (which is then left) or on a fault.
    bool nextKey(QString* key);
    // Whether the array entered has another element; false at its end (which
    // is then left) or on a fault.
    bool nextElement();

    bool readString(QString* out);
    bool readNumber(Number* out);
    // Passes over the next value, whatever it is.
    bool skip();

    // Whether nothing but blanks follows the document's one value.
    bool atEnd();
    bool failed() const { return m_failed; }

private:
    void blanks();
    bool fail();
    bool expect(char c);
    bool literal(QByteArrayView word);
    bool skipValue(int depth);

    const char* m_at;
    const char* m_end;
    bool m_failed = false;
    // Whether the next member or element of each open object or array is
    // its first; nesting stops at a depth no record has.
    static constexpr int kMostDepth = 512;
    bool m_first[kMostDepth] = {};
    int m_depth = 0;
};
