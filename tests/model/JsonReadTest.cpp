/*
 * Feeds small JSON texts to the typed field readers and checks both the returned flag and the
 * output value. A reader returns false when the field has the wrong type and then leaves the
 * output as it was, so the outputs start with known values that a stray write would change.
 */
#include "model/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The stored text, parsed as a record is when it is read back from disk.
QJsonObject parsed(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(JsonRead, WholeNumbersMustFitSixtyFourBits) {
    // The upper limit is 2^63 - 1, so 9223372036854775808 is one too large, and -1e19 lies below
    // -2^63. Fractions, numeric strings and booleans are refused, not converted.
    const struct { const char* json; bool reads; qint64 value; } cases[] = {
        {R"({"n": 42})", true, 42},
        {R"({"n": -7})", true, -7},
        {R"({"n": 9210000000000000000})", true, 9210000000000000000},  // past 9.2e18, still inside 2^63
        {R"({"n": 9223372036854775808})", false, 0},                  // 2^63
        {R"({"n": -1e19})", false, 0},
        {R"({"n": 4.5})", false, 0},
        {R"({"n": "42"})", false, 0},
        {R"({"n": true})", false, 0},
        {R"({})", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -1, so finding it afterwards proves that nothing was written.
        qint64 out = -1;
        EXPECT_EQ(JsonRead::int64(parsed(c.json), "n", &out), c.reads) << c.json;
        EXPECT_EQ(out, c.reads ? c.value : -1) << c.json;  // untouched on failure
    }
}

TEST(JsonRead, OptionalFieldsAreAbsentWhenMissingOrNullAndFailOnAnotherType) {
    // A missing or null field counts as success but doesn't clear the output: the 5 survives both
    // reads. A caller sees "absent" only if it passes in an empty optional.
    std::optional<qint64> count = 5;
    EXPECT_TRUE(JsonRead::optionalInt64(parsed(R"({})"), "n", &count));
    EXPECT_TRUE(JsonRead::optionalInt64(parsed(R"({"n": null})"), "n", &count));
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(JsonRead::optionalInt64(parsed(R"({"n": "x"})"), "n", &count));
    EXPECT_TRUE(JsonRead::optionalInt64(parsed(R"({"n": 9})"), "n", &count));
    EXPECT_EQ(count, 9);

    std::optional<QString> text;
    EXPECT_FALSE(JsonRead::optionalString(parsed(R"({"t": 1})"), "t", &text));
    EXPECT_TRUE(JsonRead::optionalString(parsed(R"({"t": "A&B"})"), "t", &text));
    EXPECT_EQ(text, QStringLiteral("A&B"));

    std::optional<double> number;
    EXPECT_TRUE(JsonRead::optionalNumber(parsed(R"({"d": 2.8})"), "d", &number));
    EXPECT_EQ(number, 2.8);

    std::optional<QDateTime> date;
    EXPECT_FALSE(JsonRead::optionalDate(parsed(R"({"at": "today"})"), "at", &date));
    // Dates are stored as numbers counted from the start of 2001 in UTC, so 0 is that very moment.
    EXPECT_TRUE(JsonRead::optionalDate(parsed(R"({"at": 0})"), "at", &date));
    EXPECT_EQ(date, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));

    QStringList list{QStringLiteral("kept")};
    // The first element is valid, yet "a" must not reach the output: the list is replaced as a
    // whole or not at all.
    EXPECT_FALSE(JsonRead::stringList(parsed(R"({"l": ["a", 1]})"), "l", &list));
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(JsonRead::stringList(parsed(R"({"l": ["a", "b"]})"), "l", &list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

}  // namespace
