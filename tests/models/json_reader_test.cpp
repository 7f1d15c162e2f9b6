/*
 * Checks the typed key readers by running the same value text through several of them, so that one
 * table row shows where strict and lenient readers part. `readKey` wraps the text in an object
 * with a single key, calls the reader and turns a FormatError into an empty optional, which lets
 * results and failures share a column. The last tests cover the parser for integers held in text
 * and the wording of the failure messages.
 */
#include "app/core/errors.h"
#include "app/core/json_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace vorlan {
namespace {

using Json = JsonReader::Json;

// Runs `read` over {"k": <value>} (or {} when the value text is empty).
template <typename T>
std::optional<T> readKey(const char *value, const std::function<T(const JsonReader &)> &read) {
    // The value is pasted into JSON text and then parsed, so 7 and 7.0 arrive as different kinds
    // of number.
    const Json object = *value ? Json::parse(std::string(R"({"k":)") + value + "}") : Json::object();
    // Stands outside the try: the value is an object in both branches, so a throw here would be an
    // error in the test and must not pass for a failed read.
    const JsonReader in(object, "Test");
    try {
        return read(in);
    } catch (const FormatError &) {
        // Only FormatError counts as a failed read; another exception escapes and fails the test.
        return std::nullopt;
    }
}

// Converts to an empty optional of whatever type a column has, so the same word marks failure in
// all the tables.
constexpr auto kFails = std::nullopt;

TEST(JsonReader, RequiredAndOptionalIntegersTakeOnlyWholeNumbersWrittenAsSuch) {
    struct Case {
        const char *value;
        std::optional<qint64> required;
        std::optional<qint64> optional; // default 5
    };
    // Null behaves like an absent key: the required reader fails and the optional one gives 5, a
    // number no row contains. The last row is one above the largest qint64 and must fail, not wrap
    // round to a negative number. 1e2 is parsed as floating point and fails like 7.0.
    const Case cases[] = {
        {"", kFails, 5},
        {"null", kFails, 5},
        {"7", 7, 7},
        {"-7", -7, -7},
        {"0", 0, 0},
        {"7.0", kFails, kFails},
        {"1e2", kFails, kFails},
        {"\"7\"", kFails, kFails},
        {"true", kFails, kFails},
        {"[7]", kFails, kFails},
        {"9223372036854775807", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
        {"9223372036854775808", kFails, kFails},
    };
    for (const Case &c : cases) {
        // The result type is spelled out because it cannot be deduced from a lambda passed as a
        // std::function.
        EXPECT_EQ(readKey<qint64>(c.value, [](const JsonReader &in) { return in.requiredInteger("k"); }),
                  c.required)
            << c.value;
        EXPECT_EQ(readKey<qint64>(c.value, [](const JsonReader &in) { return in.optionalInteger("k", 5); }),
                  c.optional)
            << c.value;
    }
}

TEST(JsonReader, TextAndBooleanKeysFailOnAnotherKind) {
    struct Case {
        const char *value;
        std::optional<QString> requiredText;
        std::optional<QString> optionalText; // default "d"
        std::optional<bool> optionalBool;    // default true
    };
    // A present empty text is a value and does not give way to the default, and surrounding spaces
    // are kept. A default only replaces an absent or null value: 3 fails the optional text reader
    // as well, and the quoted word false is no boolean.
    const Case cases[] = {
        {"", kFails, "d", true},
        {"null", kFails, "d", true},
        {"\"\"", "", "", kFails},
        {"\" x \"", " x ", " x ", kFails},
        {"3", kFails, kFails, kFails},
        {"false", kFails, kFails, false},
        {"\"false\"", "false", "false", kFails},
        {"{}", kFails, kFails, kFails},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(readKey<QString>(c.value, [](const JsonReader &in) { return in.requiredText("k"); }),
                  c.requiredText)
            << c.value;
        EXPECT_EQ(readKey<QString>(c.value, [](const JsonReader &in) { return in.optionalText("k", "d"); }),
                  c.optionalText)
            << c.value;
        EXPECT_EQ(readKey<bool>(c.value, [](const JsonReader &in) { return in.optionalBool("k", true); }),
                  c.optionalBool)
            << c.value;
    }
}

TEST(JsonReader, TextFormTakesAnyValueAndNeverFails) {
    struct Case {
        const char *value;
        QString textForm;    // default "d"
        QString trimmedText; // default "d"
    };
    // The two readers differ on blank and padded texts: two spaces stay as they are in the first
    // and become the default in the second. Numbers are written anew from the parsed value, not
    // copied from the source, so 1e2 gives "100.0" and 1e21 gives "1e+21". The largest unsigned
    // 64-bit number comes out whole although it does not fit a qint64. Lists and objects become
    // compact JSON.
    const Case cases[] = {
        {"", "d", "d"},
        {"null", "d", "d"},
        {"\"\"", "", "d"},
        {"\"  \"", "  ", "d"},
        {"\"  Hi  \"", "  Hi  ", "Hi"},
        {"7", "7", "7"},
        {"-12", "-12", "-12"},
        {"18446744073709551615", "18446744073709551615", "18446744073709551615"},
        // A number with a fraction keeps its fraction; a whole one written with a fraction keeps ".0".
        {"2.5", "2.5", "2.5"},
        {"7.0", "7.0", "7.0"},
        {"-0.5", "-0.5", "-0.5"},
        {"1e2", "100.0", "100.0"},
        {"1e21", "1e+21", "1e+21"},
        {"true", "true", "true"},
        {"false", "false", "false"},
        {"[1, \"a\"]", "[1,\"a\"]", "[1,\"a\"]"},
        {"{\"a\": 1}", "{\"a\":1}", "{\"a\":1}"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(readKey<QString>(c.value, [](const JsonReader &in) { return in.textForm("k", "d"); }),
                  c.textForm)
            << c.value;
        EXPECT_EQ(readKey<QString>(c.value, [](const JsonReader &in) { return in.trimmedText("k", "d"); }),
                  c.trimmedText)
            << c.value;
    }
    // Without a default an absent value stays absent rather than becoming "".
    const Json empty = Json::object();
    EXPECT_EQ(JsonReader(empty, "Test").textForm("k"), std::nullopt);
}

TEST(JsonReader, NumberTakesAnyNumberTruncatedTowardZero) {
    // 1e300 fails because it lies far outside qint64 and cannot be converted. The last row must
    // come out exactly: as a double it would round up to 9223372036854775808, one past the range,
    // so a whole number must not pass through a double.
    const std::pair<const char *, std::optional<qint64>> cases[] = {
        {"", 4},
        {"null", 4},
        {"12", 12},
        {"12.9", 12},
        {"-12.9", -12},
        {"0.99", 0},
        {"1e3", 1000},
        {"\"12\"", kFails},
        {"true", kFails},
        {"[]", kFails},
        {"1e300", kFails},
        {"-1e300", kFails},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(readKey<qint64>(value, [](const JsonReader &in) { return in.number("k", 4); }), expected)
            << value;
}

TEST(JsonReader, TrueAndFalseAreTheJsonValuesOnly) {
    // The two readers are not opposites. Absent, null, quoted words and numbers give false in
    // both, and nothing here fails.
    const std::tuple<const char *, bool, bool> cases[] = {
        {"", false, false},     {"null", false, false},     {"true", true, false},
        {"false", false, true}, {"\"true\"", false, false}, {"\"false\"", false, false},
        {"1", false, false},    {"0", false, false},
    };
    for (const auto &[value, isTrue, isFalse] : cases) {
        EXPECT_EQ(readKey<bool>(value, [](const JsonReader &in) { return in.isTrue("k"); }), isTrue) << value;
        EXPECT_EQ(readKey<bool>(value, [](const JsonReader &in) { return in.isFalse("k"); }), isFalse)
            << value;
    }
}

TEST(JsonReader, ObjectKeys) {
    const auto required = [](const JsonReader &in) { return in.requiredObject("k").dump(); };
    // An absent or null key gives a null pointer, written as "none" so that it stays distinct from
    // a failed read: a list or a text under the key throws instead.
    const auto optional = [](const JsonReader &in) {
        const Json *found = in.optionalObject("k");
        return found ? found->dump() : std::string("none");
    };
    const std::tuple<const char *, std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"", kFails, "none"},   {"null", kFails, "none"},   {"{\"a\":1}", "{\"a\":1}", "{\"a\":1}"},
        {"[]", kFails, kFails}, {"\"{}\"", kFails, kFails},
    };
    for (const auto &[value, requiredResult, optionalResult] : cases) {
        EXPECT_EQ(readKey<std::string>(value, required), requiredResult) << value;
        EXPECT_EQ(readKey<std::string>(value, optional), optionalResult) << value;
    }
}

TEST(JsonReader, ListsOfObjectsSkipFailOrIgnoreByKind) {
    // The number of objects each kind of list reader gives; none means the read failed.
    const auto count = [](std::vector<const Json *> (JsonReader::*list)(std::string_view) const) {
        // Takes the reader as a member pointer, so one helper serves all three; the cast gives the
        // type of the expected columns.
        return [list](const JsonReader &in) { return qsizetype((in.*list)("k").size()); };
    };
    struct Case {
        const char *value;
        std::optional<qsizetype> objectsOnly;
        std::optional<qsizetype> requiredObjectList;
        std::optional<qsizetype> objectsOfAnyList;
    };
    // The mixed list holds two objects among six elements: two readers skip the other four and
    // give 2, while the required one fails as a whole. The first and the last column differ only
    // when the value is no list, where one fails and the other gives 0. An empty list satisfies
    // the required reader, an absent one does not.
    const Case cases[] = {
        {"", 0, kFails, 0},
        {"null", 0, kFails, 0},
        {"[]", 0, 0, 0},
        {"[{}, {\"a\": 1}]", 2, 2, 2},
        {"[{}, 3, \"x\", null, [], {}]", 2, kFails, 2},
        {"{}", kFails, kFails, 0},
        {"\"[]\"", kFails, kFails, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(readKey<qsizetype>(c.value, count(&JsonReader::objectsOnly)), c.objectsOnly) << c.value;
        EXPECT_EQ(readKey<qsizetype>(c.value, count(&JsonReader::requiredObjectList)), c.requiredObjectList)
            << c.value;
        EXPECT_EQ(readKey<qsizetype>(c.value, count(&JsonReader::objectsOfAnyList)), c.objectsOfAnyList)
            << c.value;
    }
}

TEST(JsonReader, ParsesOnlyPlainDecimalIntegers) {
    // A sign and leading zeros are accepted, but the whole text must be used up: no spaces,
    // fraction or trailing letter. One step past either end of qint64 fails instead of wrapping.
    const std::pair<const char *, std::optional<qint64>> cases[] = {
        {"3", 3},
        {"-3", -3},
        {"+3", 3},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", kFails},
        {"-9223372036854775809", kFails},
        {"", kFails},
        {"-", kFails},
        {"3.0", kFails},
        {"4.5", kFails},
        {" 3", kFails},
        {"3x", kFails},
        {"x", kFails},
        {"\u0663", kFails}, // an Arabic-Indic digit
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(JsonReader::parseDecimalInteger(QString::fromUtf8(text)), expected) << text;
}

TEST(JsonReader, FailuresNameTheRecordTheKeyAndTheValue) {
    // Holds one cause for each message below: a number with a fraction, a key that is not there,
    // and a list whose second element is no object.
    const Json object = Json::parse(R"({"verses": 7.0, "items": [{}, 5]})");
    const JsonReader in(object, "Surah");
    const auto messageOf = [](const std::function<void()> &read) {
        try {
            read();
        } catch (const FormatError &e) {
            return std::string(e.what());
        }
        // Matches none of the expected messages, so a read that unexpectedly succeeds shows up as
        // a clear mismatch.
        return std::string("no failure");
    };
    // The message shows the value as JSON, and 7.0 keeps the fraction that made it fail.
    EXPECT_EQ(messageOf([&] { in.requiredInteger("verses"); }),
              "Surah: \"verses\" must be an integer, got 7.0");
    EXPECT_EQ(messageOf([&] { in.requiredText("nameEn"); }),
              "Surah: \"nameEn\" is missing (a text expected)");
    // The index counts from zero: items[0] is the empty object and passes, so 5 is reported at 1.
    EXPECT_EQ(messageOf([&] { in.requiredObjectList("items"); }),
              "Surah: \"items[1]\" must be an object, got 5");
    const Json list = Json::array();
    // The constructor itself throws, before a key is asked for.
    EXPECT_EQ(messageOf([&] { JsonReader(list, "Reciter"); }), "Reciter: expected a JSON object, got []");
}

} // namespace
} // namespace vorlan
