#include "model/ReportSummaryReader.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// The keys every kept result must hold, and their kinds (see FileVerifyResult::fromJson).
constexpr std::array<std::string_view, 7> kResultKeys{"relativePath", "sourceSHA256", "targetSHA256", "sourceMD5",
                                                      "targetMD5",    "sha256Passed", "md5Passed"};
constexpr int kFirstFlagKey = 5;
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
    Walker(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    const char* position() const { return m_p; }
    bool atEnd() {
        skipSpace();
        return m_p == m_end;
    }

    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }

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
                if (text) *text = std::string_view(start, size_t(m_p - start));
                ++m_p;
                return true;
            }
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++m_p;
        }
        return false;
    }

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

    // Passes over any value without judging it: the JSON reader judges these
    // bytes afterwards.
    bool skipLoosely() {
        skipSpace();
        if (m_p == m_end) return false;
        if (*m_p == '"') return skipLooseString();
        if (*m_p == '{' || *m_p == '[') {
            int depth = 0;
            while (m_p < m_end) {
                const char c = *m_p;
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
        const char* start = m_p;
        while (m_p < m_end && (isDigit(*m_p) || (*m_p >= 'a' && *m_p <= 'z') || (*m_p >= 'A' && *m_p <= 'Z') ||
                               *m_p == '-' || *m_p == '+' || *m_p == '.'))
            ++m_p;
        return m_p > start;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool digits() {
        const char* start = m_p;
        while (m_p < m_end && isDigit(*m_p)) ++m_p;
        return m_p > start;
    }

    bool skipLooseString() {
        ++m_p;
        while (m_p < m_end) {
            if (*m_p == '\\') {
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
                if (!walker.scalar()) return false;
                continue;
            }
            if (seen & (1u << index)) return false;
            seen |= 1u << index;
            const bool read = index < kFirstFlagKey ? walker.plainString()
                              : index == kFirstFlagKey ? walker.flag(&sha256Passed)
                                                       : walker.flag(&md5Passed);
            if (!read) return false;
        } while (walker.take(','));
        if (!walker.take('}')) return false;
    }
    if (seen != kAllResultKeys) return false;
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
        if (firstNames->size() < CopyReport::kFirstFailedFilesKept)
            *firstNames << QString::fromLatin1(name.data(), qsizetype(name.size()));
        ++figures->failedFiles;
    } while (walker.take(','));
    return walker.take(']');
}

void appendMember(QByteArray* object, std::string_view key, const char* value, qsizetype valueSize) {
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
    if (!walker.take('}')) {
        do {
            std::string_view key;
            if (!walker.plainString(&key) || !walker.take(':')) return std::nullopt;
            if (key == "fileResults") {
                if (sawResults || !walkResults(walker, &figures)) return std::nullopt;
                sawResults = true;
            } else if (key == "failedFiles") {
                if (sawFailedFiles || !walkFailedFiles(walker, &figures, &firstFailedFiles)) return std::nullopt;
                sawFailedFiles = true;
            } else {
                walker.skipSpace();
                const char* value = walker.position();
                if (!walker.skipLoosely()) return std::nullopt;
                appendMember(&rest, key, value, walker.position() - value);
            }
        } while (walker.take(','));
        if (!walker.take('}')) return std::nullopt;
    }
    if (!walker.atEnd()) return std::nullopt;
    if (sawResults) appendMember(&rest, "fileResults", "[]", 2);
    if (sawFailedFiles) appendMember(&rest, "failedFiles", "[]", 2);
    rest.append('}');
    std::optional<CopyReport> report = CopyReport::decode(rest);
    if (report) {
        report->listsOnDisk = figures;
        report->firstFailedFiles = firstFailedFiles;
    }
    return report;
}

}  // namespace

namespace ReportSummaryReader {

std::optional<CopyReport> read(const QByteArray& json) {
    if (std::optional<CopyReport> report = quickRead(json)) return report;
    const std::optional<CopyReport> full = CopyReport::decode(json);
    if (!full) return std::nullopt;
    return full->withoutLists();
}

}  // namespace ReportSummaryReader
