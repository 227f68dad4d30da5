/*
 * Checks how a folder template, custom text and affixes become a pattern and then a real sub-path,
 * and how the stored checksum setting is read. The two pattern tests are tables: each row gives
 * the inputs and the exact text expected, and a failing row prints its inputs while the others
 * still run. The template is handed in as an optional, so a row can pair a key with no template at
 * all.
 */
#include "engine/EngineSettings.h"
#include "engine/FolderPattern.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using FolderPattern::TemplateFacts;

// Custom text and affixes are trimmed, and a blank affix brings no separator. Blank custom text
// falls back to {camera}. A flat template ignores the affixes and yields its own pattern, empty or
// not.
TEST(FolderPattern, EffectivePatternTable) {
    const TemplateFacts dated{QStringLiteral("{project}/{date}"), false};
    const TemplateFacts flat{QString(), true};
    const TemplateFacts flatWithPattern{QStringLiteral("{camera}"), true};
    const struct {
        const char* key;
        const char* custom;
        const char* prefix;
        const char* suffix;
        std::optional<TemplateFacts> found;
        // Placed between an affix and the pattern even when the pattern is empty: "A", "_",
        // nothing, "_", "B" gives "A__B".
        const char* separator;
        const char* expected;
    } cases[] = {
        {"custom", "  {date}/{camera}  ", "", "", std::nullopt, "_", "{date}/{camera}"},
        {"custom", " \t ", "", "", std::nullopt, "_", "{camera}"},
        {"custom", "{date}", "A", "", std::nullopt, "-", "A-{date}"},
        {"flat", "", "A", "B", flat, "_", ""},
        {"cam", "", "A", "B", flatWithPattern, "_", "{camera}"},
        {"dated", "", "A", "B", dated, "_", "A_{project}/{date}_B"},
        {"dated", "", "A", "B", dated, "-", "A-{project}/{date}-B"},
        {"dated", "", "A", "B", dated, "", "A{project}/{date}B"},
        {"dated", "", "  ", "\t", dated, "_", "{project}/{date}"},
        {"dated", "", " A ", "", dated, "_", "A_{project}/{date}"},
        // A key that names no template (a deleted user template): no pattern,
        // not flat, so the affixes alone name the folder.
        {"gone", "", "A", "B", std::nullopt, "_", "A__B"},
        {"gone", "", "", "", std::nullopt, "_", ""},
        {"custom", "{camera}", "", "", dated, "_", "{camera}"},  // "custom" wins over a template of that key
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderPattern::effectivePattern(QString::fromUtf8(c.key), QString::fromUtf8(c.custom),
                                                  QString::fromUtf8(c.prefix), QString::fromUtf8(c.suffix), c.found,
                                                  QString::fromUtf8(c.separator)),
                  QString::fromUtf8(c.expected))
            << c.key << " / " << c.custom << " / " << c.prefix << " / " << c.suffix << " / " << c.separator;
    }
}

// The stored text must match exactly, case included: "sha-256" is not recognised and gives both
// algorithms, as does empty text.
TEST(FolderPattern, AlgorithmFromTheStoredText) {
    const struct {
        const char* stored;
        FullVerifyAlgorithm expected;
    } cases[] = {{"MD5", FullVerifyAlgorithm::md5},
                 {"SHA-256", FullVerifyAlgorithm::sha256},
                 {"SHA-256+MD5", FullVerifyAlgorithm::both},
                 {"sha-256", FullVerifyAlgorithm::both},
                 {"", FullVerifyAlgorithm::both}};
    for (const auto& c : cases)
        EXPECT_EQ(FolderPattern::fullVerifyAlgorithm(QString::fromUtf8(c.stored)), c.expected) << c.stored;

    // A settings file of its own in a temporary directory keeps the user's real settings out of
    // the test.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.json")));
    EXPECT_EQ(FolderPattern::currentFullVerifyAlgorithm(settings), FullVerifyAlgorithm::both);  // unset
    settings.setString(EngineSettings::Keys::checksumAlgorithm, QStringLiteral("MD5"));
    EXPECT_EQ(FolderPattern::currentFullVerifyAlgorithm(settings), FullVerifyAlgorithm::md5);
    // makeVerifier takes no settings, and its SHA-256 stands although the store above now says
    // MD5.
    EXPECT_EQ(FolderPattern::makeVerifier().algorithm(), ChecksumAlgorithm::sha256);
}

}  // namespace

namespace {

TEST(FolderPattern, TemplateSubPathTable) {
    FolderStructureTemplate flat;
    flat.key = QStringLiteral("flat");
    flat.isFlat = true;
    FolderStructureTemplate dated;
    dated.key = QStringLiteral("dated");
    dated.pattern = QStringLiteral("{project}/{date}");
    dated.dateFormat = QStringLiteral("YYYYMMDD");
    // Copied only after dated has its pattern and date format, so the two differ just in key and
    // upper case.
    FolderStructureTemplate loud = dated;
    loud.key = QStringLiteral("loud");
    loud.uppercaseOutput = true;
    // Fixes the date the rows expect: 20250314 for YYYYMMDD, and 2025 for {year}.
    const QDateTime fileDate(QDate(2025, 3, 14), QTime(10, 0));

    // The prefix joins the first folder level and the suffix the last, as in "A_Shoot/20250314_B".
    const struct {
        const char* key;
        const char* custom;
        const char* prefix;
        const char* suffix;
        std::optional<FolderStructureTemplate> found;
        const char* expected;
    } cases[] = {
        {"flat", "", "A", "B", flat, ""},
        {"dated", "", "", "", dated, "Shoot/20250314"},
        {"dated", "", "A", "B", dated, "A_Shoot/20250314_B"},
        {"loud", "", "", "", loud, "SHOOT/20250314"},
        {"custom", "{camera}/{year}", "", "", std::nullopt, "A001_cam/2025"},
        // A key that names no template: the affixes alone, laid out with the
        // first built-in template's date format and case.
        {"gone", "", "A", "B", std::nullopt, "A__B"},
        {"gone", "", "", "", std::nullopt, ""},
        // Names from outside stay one folder level.
        {"custom", "{project}", "", "", std::nullopt, "a_b"},
    };
    for (const auto& c : cases) {
        FolderPattern::Request request{QString::fromUtf8(c.key), QString::fromUtf8(c.custom),
                                       QString::fromUtf8(c.prefix), QString::fromUtf8(c.suffix),
                                       QStringLiteral("Shoot"), QStringLiteral("A001_cam")};
        // The row is recognised by its expected text. Its project name holds a slash, which must
        // become "_" instead of opening a second folder level.
        if (QByteArray(c.expected) == "a_b") request.projectName = QStringLiteral("a/b");
        // Here flat is also passed as the fallback template, whose date format and case apply when
        // a row has no template of its own.
        EXPECT_EQ(FolderPattern::templateSubPath(request, fileDate, c.found, flat, QStringLiteral("_")),
                  QString::fromUtf8(c.expected))
            << c.key << " / " << c.custom;
    }
}

}  // namespace
