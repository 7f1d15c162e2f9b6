/*
 * Pins down which JSON values each JsonReader accessor accepts, what it gives for them and when it
 * throws FormatError. Most tests are tables in which a row holds a JSON text and the expected
 * result, with kFails for a refused read. readKey() joins the two: it puts the text under key "k",
 * runs one accessor and turns a FormatError into an empty optional. The later tests turn to
 * decode() and decodeInBackground(), with their limits on depth and number of values, and to the
 * wording and length of failure messages.
 */
#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "tests/support/task_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace vorlan {
namespace {

using Json = JsonReader::Json;

// Runs `read` over {"k": <value>} (or {} when the value text is empty).
template <typename T>
std::optional<T> readKey(const char *value, const std::function<T(const JsonReader &)> &read) {
    // The value is pasted in as text, so the parser decides its kind: 7 arrives as an integer, but
    // 7.0 and 1e2 as floating-point numbers, a difference that many rows rest on.
    const Json object = *value ? Json::parse(std::string(R"({"k":)") + value + "}") : Json::object();
    const JsonReader in(object, "Test");
    // The reader is built outside the try, and only FormatError is caught. A failure to build it,
    // or an exception of another type, fails the test instead of passing as a refused read.
    try {
        return read(in);
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

// Compares equal to an empty optional of any type, so one name serves the columns of all tables.
constexpr auto kFails = std::nullopt;

// The default stands in only for an absent key or null; a value of the wrong kind fails the
// optional read as well. A number written with a fraction or an exponent is refused even if it is
// whole. 9223372036854775808 is one past the largest qint64 and must fail rather than wrap to a
// negative number.
TEST(JsonReader, RequiredAndOptionalIntegersTakeOnlyWholeNumbersWrittenAsSuch) {
    struct Case {
        const char *value;
        std::optional<qint64> required;
        std::optional<qint64> optional; // default 5
    };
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
        EXPECT_EQ(readKey<qint64>(c.value, [](const JsonReader &in) { return in.requiredInteger("k"); }),
                  c.required)
            << c.value;
        EXPECT_EQ(readKey<qint64>(c.value, [](const JsonReader &in) { return in.optionalInteger("k", 5); }),
                  c.optional)
            << c.value;
    }
}

// Nothing is converted between kinds: the text "false" is no boolean and 3 is no text. An empty
// text counts as present, so it does not give way to the default, and spaces around a text are
// kept.
TEST(JsonReader, TextAndBooleanKeysFailOnAnotherKind) {
    struct Case {
        const char *value;
        std::optional<QString> requiredText;
        std::optional<QString> optionalText; // default "d"
        std::optional<bool> optionalBool;    // default true
    };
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

// textForm() gives a text as it stands and writes any other value as compact JSON, with the
// default for absent or null. trimmedText() also cuts the spaces around it and falls back to the
// default when nothing is left. 18446744073709551615 is beyond qint64 yet comes out exact, while
// 1e2 was read as a floating-point number and so comes out as 100.0.
TEST(JsonReader, TextFormTakesAnyValueAndNeverFails) {
    struct Case {
        const char *value;
        QString textForm;    // default "d"
        QString trimmedText; // default "d"
    };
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

// Fractions are cut, not rounded: 12.9 gives 12 and -12.9 gives -12. The upper limit needs care,
// because the largest qint64 has no exact double and becomes 2^63 when converted; a test for "not
// above the maximum" made in doubles would let 2^63 through. Integers do not go through a double,
// so the largest one comes out exact.
TEST(JsonReader, NumberTakesAnyNumberTruncatedTowardZero) {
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
        // 2^63 itself is one past the range; -2^63 is its lower end.
        {"9223372036854775808.0", kFails},
        {"-9223372036854775808.0", std::numeric_limits<qint64>::min()},
        {"9.3e18", kFails},
        {"-9.3e18", kFails},
        {"9223372036854775808", kFails},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(readKey<qint64>(value, [](const JsonReader &in) { return in.number("k", 4); }), expected)
            << value;
}

// isFalse() is not the opposite of isTrue(): for an absent key, null, a text or a number both give
// false.
TEST(JsonReader, TrueAndFalseAreTheJsonValuesOnly) {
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

// The optional read gives a null pointer for an absent key or null, but still throws for another
// kind, such as a list.
TEST(JsonReader, ObjectKeys) {
    const auto required = [](const JsonReader &in) { return in.requiredObject("k").dump(); };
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
        // The accessor is captured by value, since the returned lambda outlives this call. All
        // three list readers share one signature, which lets a single helper serve them.
        return [list](const JsonReader &in) { return qsizetype((in.*list)("k").size()); };
    };
    struct Case {
        const char *value;
        std::optional<qsizetype> objectsOnly;
        std::optional<qsizetype> requiredObjectList;
        std::optional<qsizetype> objectsOfAnyList;
    };
    // The fourth row tells the readers apart: of its six elements two are objects, so two readers
    // give 2 and the strict one fails. For a value that is no list at all, only objectsOfAnyList()
    // gives an empty result instead of failing.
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

// Takes plain text, not JSON, so a plus sign and leading zeros are allowed here. The whole text
// must be the number: a space, a trailing letter, a fraction or a digit outside ASCII makes it
// fail. The lowest qint64 is accepted although its magnitude does not fit in a positive one.
TEST(JsonReader, ParsesOnlyPlainDecimalIntegers) {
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

// `levels` lists (or objects under "a") around `inner`.
std::string nested(int levels, bool objects = false, const std::string &inner = "1") {
    std::string text;
    // An object level takes six bytes, five to open and one to close; a list level takes two, so
    // this is enough for both.
    text.reserve(std::size_t(levels) * 6 + inner.size());
    // nested(2) gives [[1]] and nested(2, true) gives {"a":{"a":1}}.
    for (int i = 0; i < levels; ++i)
        text += objects ? "{\"a\":" : "[";
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += objects ? "}" : "]";
    return text;
}

// Gives the message of the FormatError, or nothing if the text was decoded. Any other exception
// passes through and fails the test, so an error of the JSON library itself must not leak out of
// decode().
std::optional<std::string> decodeFailure(const std::string &text) {
    try {
        JsonReader::decode(QByteArrayView(text.data(), qsizetype(text.size())), "Answer");
    } catch (const FormatError &e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

TEST(JsonReader, DecodeRefusesTextThatIsNotJsonOrNestsTooDeep) {
    // One MiB of text without its closing quote, to check that the failure message does not carry
    // the input along.
    const std::string unterminated = "{\"a\":\"" + std::string(1 << 20, 'x');
    const struct {
        const char *what;
        std::string text;
        bool refused;
    } cases[] = {
        {"an object", R"({"a":[1,{"b":null}]})", false},
        {"a bare value", "7", false},
        {"as deep as allowed", nested(JsonReader::kMaxDepth), false},
        {"objects as deep as allowed", nested(JsonReader::kMaxDepth, true), false},
        {"one list too deep", nested(JsonReader::kMaxDepth + 1), true},
        {"one object too deep", nested(JsonReader::kMaxDepth + 1, true), true},
        {"a hundred thousand lists", nested(100000), true},
        {"a hundred thousand objects", nested(100000, true), true},
        {"deep inside an answer", R"({"reciter":{"id":)" + nested(100000) + "}}", true},
        {"empty", "", true},
        {"cut short", R"({"surah":)", true},
        {"not JSON", "<html>", true},
        {"a huge unterminated text", unterminated, true},
    };
    for (const auto &c : cases) {
        const std::optional<std::string> failure = decodeFailure(c.text);
        EXPECT_EQ(failure.has_value(), c.refused) << c.what;
        if (failure) {
            // The message opens with the name passed to decode(), and its length stays limited
            // whatever the size of the input.
            EXPECT_EQ(failure->rfind("Answer: ", 0), 0u) << c.what << ": " << *failure;
            EXPECT_LT(failure->size(), 400u) << c.what;
        }
    }
    EXPECT_EQ(JsonReader::decode(QByteArrayView("[[1]]"), "Answer"), Json::parse("[[1]]"));
}

TEST(JsonReader, DecodeCountsListsObjectsAndScalarsAgainstItsValueBound) {
    // The third text holds six values: the outer object, the list, the 1, the inner object, the
    // null and the "d". Keys are not counted.
    const struct {
        const char *text;
        std::size_t values;
    } cases[] = {
        {"7", 1},
        {"[]", 1},
        {R"({"a":[1,{"b":null}],"c":"d"})", 6},
        // Of repeated keys only the last stays, but each was read.
        {R"({"a":1,"a":2})", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArrayView text(c.text);
        // The bound is inclusive, so a text decodes with a limit equal to its own count; the same
        // text with one less must fail below.
        EXPECT_EQ(JsonReader::decode(text, "Answer", c.values), Json::parse(c.text));
        try {
            JsonReader::decode(text, "Answer", c.values - 1);
            ADD_FAILURE() << "decoded with one value less";
        } catch (const FormatError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "Answer: holds more than " + std::to_string(c.values - 1) + " values");
        }
    }
}

TEST(JsonReader, DecodeInBackgroundGivesWhatDecodeGives) {
    // The expected outcome is not written down but taken from decode() with the same arguments, so
    // the two cannot drift apart unnoticed. The last row holds three values, the list and its two
    // numbers, against a limit of two.
    const struct {
        const char *what;
        std::string text;
        std::size_t maxValues;
    } cases[] = {
        {"an object", R"({"a":[1,{"b":null}],"c":"d"})", JsonReader::kAnyValueCount},
        {"a bare value", "7", JsonReader::kAnyValueCount},
        {"not JSON", "<html>", JsonReader::kAnyValueCount},
        {"too deep", nested(JsonReader::kMaxDepth + 1), JsonReader::kAnyValueCount},
        {"one value too many", "[1,2]", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A named array, so the bytes stay valid until the background work has been waited for.
        const QByteArray bytes = QByteArray::fromStdString(c.text);
        std::optional<std::string> expectedFailure;
        Json expected;
        try {
            expected = JsonReader::decode(bytes, "Answer", c.maxValues);
        } catch (const FormatError &e) {
            expectedFailure = e.what();
        }
        try {
            const Json decoded = test::runTask(JsonReader::decodeInBackground(bytes, "Answer", c.maxValues));
            EXPECT_FALSE(expectedFailure) << "decoded what decode refuses";
            EXPECT_EQ(decoded, expected);
        } catch (const FormatError &e) {
            // If decode() had accepted the text, expectedFailure is empty and this comparison
            // fails, so a failure on one side only is noticed either way.
            EXPECT_EQ(std::optional<std::string>(e.what()), expectedFailure);
        }
    }
}

TEST(JsonReader, FailuresQuoteOnlyTheStartOfAHugeOrDeepValue) {
    // Built directly, not decoded: a value of any depth may reach a reader from inside the app.
    Json deep = Json::array();
    // Builds from the inside out: each pass wraps what exists in one more list. The moves matter,
    // since copying would go through all the levels built so far on every pass.
    for (int i = 0; i < 100000; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    Json wide = Json::array();
    for (int i = 0; i < 100000; ++i)
        wide.push_back(std::string(10, 'w'));
    Json object = Json::object();
    object["wide"] = std::move(wide);
    object["long"] = std::string(1 << 20, 'l');
    // Each of the 200 letters takes two bytes in UTF-8, so this text shows whether the cut counts
    // characters or bytes and whether it can split a letter.
    std::string arabic;
    for (int i = 0; i < 200; ++i)
        arabic += "ب";
    object["arabic"] = arabic;
    // Last: a growing ordered object copies the members it holds.
    object["deep"] = std::move(deep);
    const JsonReader in(object, "Record");
    const struct {
        const char *key;
        std::string start;
    } cases[] = {
        {"deep", "[[[["},
        {"wide", R"(["wwwwwwwwww","wwwwwwwwww",)"},
        {"long", "\"llll"},
        {"arabic", "\"بببب"},
    };
    for (const auto &c : cases) {
        try {
            in.requiredInteger(c.key);
            ADD_FAILURE() << c.key << " read as an integer";
        } catch (const FormatError &e) {
            const std::string prefix = std::string("Record: \"") + c.key + "\" must be an integer, got ";
            // The known start of the message is dropped and the rest measured as a QString, which
            // counts these letters as one unit each, where std::string would count bytes.
            const QString got =
                QString::fromUtf8(e.what()).mid(qsizetype(QString::fromStdString(prefix).size()));
            EXPECT_EQ(std::string(e.what()).rfind(prefix + c.start, 0), 0u) << e.what();
            // At most 80 characters of the value, then the mark of the cut.
            EXPECT_EQ(got.size(), 81) << c.key;
            EXPECT_TRUE(got.endsWith(QStringLiteral("…"))) << c.key;
        }
    }
    // A value that fits is shown whole and without the mark.
    EXPECT_EQ(JsonReader::shortText(Json::parse(R"({"a":[1,2.5,"x"],"b":null})")),
              R"({"a":[1,2.5,"x"],"b":null})");
}

TEST(JsonReader, FailuresNameTheRecordTheKeyAndTheValue) {
    const Json object = Json::parse(R"({"verses": 7.0, "items": [{}, 5]})");
    const JsonReader in(object, "Surah");
    // Returns a fixed text when nothing was thrown, so a missing failure shows up as a plain
    // mismatch in the comparison.
    const auto messageOf = [](const std::function<void()> &read) {
        try {
            read();
        } catch (const FormatError &e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    // The value is quoted as 7.0, fraction included, which tells the reader of the message why a
    // seemingly whole number was refused.
    EXPECT_EQ(messageOf([&] { in.requiredInteger("verses"); }),
              "Surah: \"verses\" must be an integer, got 7.0");
    EXPECT_EQ(messageOf([&] { in.requiredText("nameEn"); }),
              "Surah: \"nameEn\" is missing (a text expected)");
    // The index counts from 0, so the 5 behind the empty object is items[1].
    EXPECT_EQ(messageOf([&] { in.requiredObjectList("items"); }),
              "Surah: \"items[1]\" must be an object, got 5");
    const Json list = Json::array();
    // Here the constructor itself throws: a reader cannot be made over anything but an object, so
    // no accessor needs to be called.
    EXPECT_EQ(messageOf([&] { JsonReader(list, "Reciter"); }), "Reciter: expected a JSON object, got []");
}

} // namespace
} // namespace vorlan
