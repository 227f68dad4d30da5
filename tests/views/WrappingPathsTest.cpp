#include "views/shared/WrappingPaths.h"

#include <gtest/gtest.h>

namespace {

// Where a text may break, shown as "|" in place of the zero-width space.
QString breaksOf(const QString& text) { return WrappingPaths::breakable(text).replace(QChar(0x200B), QLatin1Char('|')); }

// A path breaks after each "/" and a name too long to stay whole, in a path
// or not, after the marks that part its words; a short name and a figure
// keep their marks whole.
TEST(WrappingPathsTest, PathsBreakAtTheirSlashesAndLongNamesAtTheirMarks) {
    const struct {
        const char* text;
        const char* breaks;
    } cases[] = {
        {"/tmp/Wedding_2026", "/|tmp/|Wedding_2026"},
        {"at /dest/A001/SHA256_MANIFEST.json; left", "at /|dest/|A001/|SHA256_|MANIFEST.|json; left"},
        {"(SHA256_MANIFEST.json, MD5_MANIFEST.json)", "(SHA256_|MANIFEST.|json, MD5_|MANIFEST.|json)"},
        {"562.3 KB in_place, the end.", "562.3 KB in_place, the end."},
        {"/a/b/ c", "/|a/|b/ c"},
    };
    for (const auto& c : cases) EXPECT_EQ(breaksOf(QString::fromLatin1(c.text)), QString::fromLatin1(c.breaks)) << c.text;
}

}  // namespace
