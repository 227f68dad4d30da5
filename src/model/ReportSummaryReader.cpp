/*
 * Reads a report in one forward pass over its JSON bytes, counting the per-file lists instead of
 * building them. Walker holds the position and accepts or refuses one piece of syntax at a time;
 * the walk functions use it for the lists, while quickRead gathers the remaining members into a
 * smaller JSON object for CopyReport::decode. A refusal anywhere abandons the quick result with
 * its partial counts, and read then decodes the whole report.
 */
#include "model/ReportSummaryReader.h"

#include "model/StoredText.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// The keys every kept result must hold, and their kinds (see FileVerifyResult::fromJson).
constexpr std::array<std::string_view, 7> kResultKeys{"relativePath", "sourceSHA256", "targetSHA256", "sourceMD5",
                                                      "targetMD5",    "sha256Passed", "md5Passed"};
// The order of kResultKeys matters: indexes 0 to 4 are read as strings, 5 and 6 as flags.
constexpr int kFirstFlagKey = 5;
// One bit for each key: (1 << 7) - 1 is 127, the mask of a result in which none is missing.
constexpr unsigned kAllResultKeys = (1u << kResultKeys.size()) - 1;

int resultKeyIndex(std::string_view key) {
    for (size_t i = 0; i < kResultKeys.size(); ++i)
        if (kResultKeys[i] == key) return int(i);
    return -1;
}

// Walks one report's bytes. Each step answers false for anything it does not
// plainly accept, whether damaged or merely unusual; the caller then lets the
// full reader decide.
class Walker {
public:
    // Borrows the bytes, which must outlive the walker and the string views taken from it.
    Walker(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    const char* position() const { return m_p; }
    bool atEnd() {
        skipSpace();
        return m_p == m_end;
    }

    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }

    // On a mismatch only white space has been passed, so the caller can go on to try something
    // else at the same place.
    bool take(char c) {
        skipSpace();
        if (m_p == m_end || *m_p != c) return false;
        ++m_p;
        return true;
    }

    // A string of printable ASCII without escapes; `text` is its content.
    bool plainString(std::string_view* text = nullptr) {
        if (!take('"')) return false;
        const char* start = m_p;
        while (m_p < m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                // The view points into the report's own bytes; nothing is copied.
                if (text) *text = std::string_view(start, size_t(m_p - start));
                ++m_p;
                return true;
            }
            // Without escapes or bytes beyond ASCII the raw bytes are the text itself, so keys can
            // be compared directly.
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++m_p;
        }
        return false;
    }

    // Does not look at what follows the word: "truex" passes here and fails when the caller next
    // asks for a comma or a closing bracket.
    bool literal(std::string_view word) {
        skipSpace();
        if (size_t(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0) return false;
        m_p += word.size();
        return true;
    }

    // true or false; `value` gets which.
    bool flag(bool* value) {
        if (literal("true")) {
            *value = true;
            return true;
        }
        *value = false;
        return literal("false");
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number() {
        skipSpace();
        if (m_p < m_end && *m_p == '-') ++m_p;
        if (m_p == m_end || !isDigit(*m_p)) return false;
        // A leading zero stands alone. In "012" the number ends after the 0, and the caller then
        // meets a 1 where it needs a separator.
        if (*m_p == '0')
            ++m_p;
        else
            digits();
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (!digits()) return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (!digits()) return false;
        }
        return true;
    }

    // A plain string, a number, true, false or null.
    bool scalar() {
        skipSpace();
        if (m_p == m_end) return false;
        if (*m_p == '"') return plainString();
        if (*m_p == '-' || isDigit(*m_p)) return number();
        bool ignored = false;
        return flag(&ignored) || literal("null");
    }

    // Any JSON value, judged as the JSON reader judges it but not built:
    // strings of any text (escapes and UTF-8 checked), numbers, literals,
    // and arrays and objects up to a modest depth (anything deeper is left
    // to the JSON reader).
    bool value(int depth = 0) {
        skipSpace();
        // Depth counts from 0, so a value at depth 16 is still read and one at 17 is refused. This
        // also bounds the recursion on deeply nested input.
        if (m_p == m_end || depth > kMaxDepth) return false;
        switch (*m_p) {
        case '"': return jsonString();
        case '[':
            ++m_p;
            // The empty array is settled before the loop, because the loop demands a value after
            // each comma and so refuses "[1,]".
            if (take(']')) return true;
            do {
                if (!value(depth + 1)) return false;
            } while (take(','));
            return take(']');
        case '{':
            ++m_p;
            if (take('}')) return true;
            do {
                skipSpace();
                // Member names may hold escapes and UTF-8 here, unlike the keys read by
                // plainString.
                if (!jsonString() || !take(':') || !value(depth + 1)) return false;
            } while (take(','));
            return take('}');
        default: return scalar();
        }
    }

    // Passes over any value without judging it: the JSON reader judges these
    // bytes afterwards.
    bool skipLoosely() {
        skipSpace();
        if (m_p == m_end) return false;
        if (*m_p == '"') return skipLooseString();
        if (*m_p == '{' || *m_p == '[') {
            // Counts opening and closing brackets without matching their kinds: "[1}" passes, and
            // is refused later when the copied bytes are decoded.
            int depth = 0;
            while (m_p < m_end) {
                const char c = *m_p;
                // Strings are passed over whole so that a bracket inside a text does not change
                // the depth.
                if (c == '"') {
                    if (!skipLooseString()) return false;
                    continue;
                }
                ++m_p;
                if (c == '{' || c == '[') ++depth;
                if ((c == '}' || c == ']') && --depth == 0) return true;
            }
            return false;
        }
        // A bare word or number is any run of these characters; an empty run means no value stood
        // here.
        const char* start = m_p;
        while (m_p < m_end && (isDigit(*m_p) || (*m_p >= 'a' && *m_p <= 'z') || (*m_p >= 'A' && *m_p <= 'Z') ||
                               *m_p == '-' || *m_p == '+' || *m_p == '.'))
            ++m_p;
        return m_p > start;
    }

private:
    static constexpr int kMaxDepth = 16;
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

    // A string with its escapes and its UTF-8 well formed; an escaped
    // surrogate is left to the JSON reader.
    bool jsonString() {
        if (m_p == m_end || *m_p != '"') return false;
        ++m_p;
        while (m_p < m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (m_end - m_p < 2) return false;
                const char e = m_p[1];
                if (e == 'u') {
                    if (m_end - m_p < 6 || !isHex(m_p[2]) || !isHex(m_p[3]) || !isHex(m_p[4]) || !isHex(m_p[5]))
                        return false;
                    const char high = char(m_p[2] | 0x20);
                    if (high == 'd' && (m_p[3] | 0x20) >= '8') return false;
                    m_p += 6;
                } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' ||
                           e == 't') {
                    m_p += 2;
                } else {
                    return false;
                }
                continue;
            }
            if (c < 0x80) {
                ++m_p;
                continue;
            }
            if (!utf8Sequence()) return false;
        }
        return false;
    }

    // One multi-byte UTF-8 sequence: no overlong form, no surrogate, nothing
    // beyond U+10FFFF.
    bool utf8Sequence() {
        const auto at = [&](qsizetype i) { return static_cast<unsigned char>(m_p[i]); };
        const auto c = at(0);
        int length = 0;
        // The bounds of the second byte, narrowed below for four lead bytes. The bytes ED A0 80
        // would spell the surrogate U+D800 and fail, since A0 lies above 9F.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Starts at C2 because C0 and C1 could only begin overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length is tested first, so no byte beyond the end is read.
        if (m_end - m_p < length || at(1) < low || at(1) > high) return false;
        for (int i = 2; i < length; ++i)
            if (!isContinuation(at(i))) return false;
        m_p += length;
        return true;
    }

    // Needs at least one digit, which is what refuses "1." and "1e" in number().
    bool digits() {
        const char* start = m_p;
        while (m_p < m_end && isDigit(*m_p)) ++m_p;
        return m_p > start;
    }

    bool skipLooseString() {
        // Steps over the opening quote, which the callers have already seen.
        ++m_p;
        while (m_p < m_end) {
            if (*m_p == '\\') {
                // An escape is passed as a pair, so an escaped quote does not end the string. A
                // lone backslash as the last byte moves by one, keeping the position within the
                // end.
                m_p += m_end - m_p >= 2 ? 2 : 1;
                continue;
            }
            if (*m_p++ == '"') return true;
        }
        return false;
    }

    const char* m_p;
    const char* m_end;
};

// One kept result: an object holding the seven keys with their kinds, each
// once, and otherwise only scalars.
bool walkResult(Walker& walker, CopyReport::ListFigures* figures) {
    if (!walker.take('{')) return false;
    unsigned seen = 0;
    bool sha256Passed = false;
    bool md5Passed = false;
    if (!walker.take('}')) {
        do {
            std::string_view key;
            if (!walker.plainString(&key) || !walker.take(':')) return false;
            const int index = resultKeyIndex(key);
            if (index < 0) {
                // Unknown keys are tolerated, but a nested value under one sends the report to the
                // full reader.
                if (!walker.scalar()) return false;
                continue;
            }
            // A repeated key is refused because its second value would overwrite the flag already
            // read.
            if (seen & (1u << index)) return false;
            seen |= 1u << index;
            const bool read = index < kFirstFlagKey ? walker.plainString()
                              : index == kFirstFlagKey ? walker.flag(&sha256Passed)
                                                       : walker.flag(&md5Passed);
            if (!read) return false;
        } while (walker.take(','));
        if (!walker.take('}')) return false;
    }
    // An empty object also arrives here, with seen at 0, and is refused.
    if (seen != kAllResultKeys) return false;
    // The figures change only once the whole object is accepted. A later bad result leaves the
    // earlier counts standing, so they are usable only if the entire walk succeeds.
    figures->keptResults += 1;
    figures->sha256Passed += sha256Passed ? 1 : 0;
    figures->md5Passed += md5Passed ? 1 : 0;
    figures->bothPassed += sha256Passed && md5Passed ? 1 : 0;
    return true;
}

bool walkResults(Walker& walker, CopyReport::ListFigures* figures) {
    if (!walker.take('[')) return false;
    if (walker.take(']')) return true;
    do {
        if (!walkResult(walker, figures)) return false;
    } while (walker.take(','));
    return walker.take(']');
}

bool walkFailedFiles(Walker& walker, CopyReport::ListFigures* figures, QStringList* firstNames) {
    if (!walker.take('[')) return false;
    if (walker.take(']')) return true;
    do {
        std::string_view name;
        if (!walker.plainString(&name)) return false;
        // The count covers each name, while the kept names stop at the limit. Latin-1 is enough
        // since plainString lets through ASCII alone.
        if (firstNames->size() < CopyReport::kFirstFailedFilesKept)
            *firstNames << QString::fromLatin1(name.data(), qsizetype(name.size()));
        ++figures->failedFiles;
    } while (walker.take(','));
    return walker.take(']');
}

// The failed files with their reasons: every entry checked as the JSON
// reader would, only the first kNamedFilesAtMost kept (as `entries`, the
// bytes of a JSON array) for the reader to build.
bool walkFailureReasons(Walker& walker, QByteArray* entries) {
    if (!walker.take('[')) return false;
    entries->append('[');
    qsizetype kept = 0;
    if (!walker.take(']')) {
        do {
            walker.skipSpace();
            const char* start = walker.position();
            // The strict value() is needed here: entries beyond the limit are not copied, so no
            // later reader would notice damage in them.
            if (!walker.value()) return false;
            if (kept < kNamedFilesAtMost) {
                if (kept > 0) entries->append(',');
                // Copies the entry exactly as written, from its first byte to just after its last,
                // leaving out the space around it.
                entries->append(start, walker.position() - start);
                ++kept;
            }
        } while (walker.take(','));
        if (!walker.take(']')) return false;
    }
    entries->append(']');
    return true;
}

void appendMember(QByteArray* object, std::string_view key, const char* value, qsizetype valueSize) {
    // A size above 1 means a member already follows the opening brace, so a comma is due. The key
    // needs no escaping because plainString accepted it.
    if (object->size() > 1) object->append(',');
    object->append('"').append(key.data(), qsizetype(key.size())).append("\":").append(value, valueSize);
}

// The report read quickly, or none where the walk cannot tell.
std::optional<CopyReport> quickRead(const QByteArray& json) {
    Walker walker(json.constData(), json.constData() + json.size());
    if (!walker.take('{')) return std::nullopt;
    // Every member but the two lists, as written, for the JSON reader.
    QByteArray rest("{");
    CopyReport::ListFigures figures;
    QStringList firstFailedFiles;
    bool sawResults = false;
    bool sawFailedFiles = false;
    QByteArray firstFailureReasons;
    if (!walker.take('}')) {
        do {
            std::string_view key;
            if (!walker.plainString(&key) || !walker.take(':')) return std::nullopt;
            if (key == "fileResults") {
                // A second list of the same name would add its counts to those of the first, so it
                // is refused.
                if (sawResults || !walkResults(walker, &figures)) return std::nullopt;
                sawResults = true;
            } else if (key == "failedFiles") {
                if (sawFailedFiles || !walkFailedFiles(walker, &figures, &firstFailedFiles)) return std::nullopt;
                sawFailedFiles = true;
            } else if (key == "failureReasons") {
                // Emptiness serves as the "not seen yet" mark: a successful walk leaves at least
                // "[]" in the array.
                if (!firstFailureReasons.isEmpty() || !walkFailureReasons(walker, &firstFailureReasons))
                    return std::nullopt;
            } else {
                walker.skipSpace();
                const char* value = walker.position();
                // Loose skipping is enough because these bytes are copied into the smaller object,
                // which decode judges below.
                if (!walker.skipLoosely()) return std::nullopt;
                appendMember(&rest, key, value, walker.position() - value);
            }
        } while (walker.take(','));
        if (!walker.take('}')) return std::nullopt;
    }
    // Anything but white space after the closing brace makes the report unfit for the quick way.
    if (!walker.atEnd()) return std::nullopt;
    // An empty list stands in for the one walked, so decode still meets the member where the
    // report had it. A list the report lacked stays absent.
    if (sawResults) appendMember(&rest, "fileResults", "[]", 2);
    if (sawFailedFiles) appendMember(&rest, "failedFiles", "[]", 2);
    if (!firstFailureReasons.isEmpty())
        appendMember(&rest, "failureReasons", firstFailureReasons.constData(), firstFailureReasons.size());
    rest.append('}');
    std::optional<CopyReport> report = CopyReport::decode(rest);
    if (report) {
        report->listsOnDisk = figures;
        report->firstFailedFiles = firstFailedFiles;
        // The walk took these names past decode, so they are cut to the stored length here.
        for (QString& file : report->firstFailedFiles) file = StoredText::cut(file, StoredText::kPath);
    }
    return report;
}

}  // namespace

namespace ReportSummaryReader {

std::optional<CopyReport> read(const QByteArray& json) {
    // None from the quick way is no verdict on the report, only a reason to decode it in full.
    if (std::optional<CopyReport> report = quickRead(json)) return report;
    const std::optional<CopyReport> full = CopyReport::decode(json);
    if (!full) return std::nullopt;
    // Drops the lists so that both ways hand back a report without them.
    return full->withoutLists();
}

}  // namespace ReportSummaryReader
