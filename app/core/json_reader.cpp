/*
 * Turns JSON bytes into a value under limits on depth and count, then reads single keys of an
 * object by strict or lenient rules. decode drives nlohmann's event parser, and DomBuilder places
 * each event in the growing tree. The key readers look a key up through value, which treats null
 * as absent, and report a wrong kind through fail, which throws. Pointers and references they
 * return point into the object being read, so they last no longer than it does.
 */
#include "app/core/json_reader.h"

#include "app/core/errors.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <qcoro/qcorofuture.h>

#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorlan {

namespace {

using Json = JsonReader::Json;

// Writes the compact JSON text of `value` into `out` until it holds `budget` bytes. Each list and
// object writes its bracket before descending, so the recursion is no deeper than the budget.
void appendPrefix(const Json &value, std::string &out, std::size_t budget) {
    // The subtraction is unsigned, so out must be shorter than the budget here; both callers check
    // that first. The cut may split a UTF-8 sequence, which dump would throw on without the
    // replace handler. Quotes and escapes may carry out past the budget.
    const auto appendText = [&](const std::string &text) {
        // A long text is cut before it is written: only its start can show.
        out += Json(text.substr(0, budget - out.size())).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    if (out.size() >= budget)
        return;
    switch (value.type()) {
    case Json::value_t::array: {
        out += '[';
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin())
                out += ',';
            // Once the budget is reached the walk ends and the closing bracket is left out.
            // Enclosing levels may still add a comma or bracket, so the budget is where writing
            // stops, not an exact length.
            if (out.size() >= budget)
                return;
            appendPrefix(*it, out, budget);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        out += '{';
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin())
                out += ',';
            if (out.size() >= budget)
                return;
            appendText(it.key());
            out += ':';
            appendPrefix(it.value(), out, budget);
        }
        out += '}';
        return;
    }
    case Json::value_t::string:
        appendText(value.get_ref<const std::string &>());
        return;
    default:
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
}

// At most `limit` characters of a failure text from outside, so a huge answer does not flood the log.
std::string cut(const std::string &text, qsizetype limit) {
    QString shown = QString::fromStdString(text);
    if (shown.size() > limit)
        shown = shown.left(limit) + QStringLiteral("…");
    return shown.toStdString();
}

QString textOf(const Json &value) {
    return QString::fromStdString(value.get_ref<const std::string &>());
}

// Builds the decoded value as the parser reads it, in time linear in the text: nlohmann's own
// builders rescan a list for each object that ends in it when given a callback, and look each key
// up along the whole object. The depth is bounded here, because copying, comparing and writing a
// value recurse once per level.
class DomBuilder {
public:
    DomBuilder(Json &root, std::string_view what, std::size_t maxValues)
        : m_root(root), m_what(what), m_maxValues(maxValues) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    // nlohmann reports a non-negative integer as unsigned, a negative one as signed, and one too
    // large for either as a float. integerOf and number rely on these kinds.
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const Json::string_t &) { return put(value); }
    bool string(Json::string_t &value) { return put(std::move(value)); }
    bool binary(Json::binary_t &value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // Of repeated keys the last one counts, in the place of the first, as for nlohmann's own.
    bool key(Json::string_t &key) {
        // The parser names a key only inside an object, so the innermost open level is that
        // object. An index equal to the member count means that the key is new.
        Level &level = m_open.back();
        auto &members = static_cast<Members &>(level.value->get_ref<Json::object_t &>());
        std::size_t at = members.size();
        if (members.size() < kScannedKeys) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == key)
                    at = i;
            }
        } else {
            // The index is built when a key arrives with 16 members present. A new 17th key is
            // entered as 16, which equals the member count, so it is appended below; a repeated
            // key gives its earlier position.
            if (level.keys.empty()) {
                for (std::size_t i = 0; i < members.size(); ++i)
                    level.keys.emplace(members[i].first, i);
            }
            at = level.keys.try_emplace(key, members.size()).first->second;
        }
        if (at == members.size())
            members.emplace_back(std::move(key), nullptr);
        // The value event that follows fills this slot before another member can be added, so the
        // pointer stays good until then.
        m_slot = &members[at].second;
        return true;
    }

    // decode ignores the result of sax_parse, so malformed text has to leave by exception;
    // otherwise a half-built value would be returned as if it were complete.
    template <typename Exception> bool parse_error(std::size_t, const std::string &, const Exception &error) {
        throw error;
    }

private:
    using Members = Json::object_t::Container;
    // Objects this small are searched; larger ones get an index of their keys.
    static constexpr std::size_t kScannedKeys = 16;
    struct Level {
        Json *value;
        std::unordered_map<std::string, std::size_t> keys; // key to its member, once indexed
    };

    Json *place(Json &&value) {
        // Lists and objects count when they open, and a repeated key counts each time. With a
        // bound of 3, [1,2] passes as one list and two numbers, while [1,2,3] fails at its last
        // number.
        if (m_values == m_maxValues)
            throw FormatError(std::string(m_what) + ": holds more than " + std::to_string(m_maxValues) +
                              " values");
        ++m_values;
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json &parent = *m_open.back().value;
        if (parent.is_array()) {
            auto &elements = parent.get_ref<Json::array_t &>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *m_slot = std::move(value);
        // Assigning replaces what a repeated key held before, without merging:
        // {"a":{"x":1},"a":{}} leaves an empty object under a.
        return m_slot;
    }
    bool put(Json &&value) {
        place(std::move(value));
        return true;
    }
    bool open(Json &&empty) {
        // Checked before the push: 256 nested lists pass, and the 257th is refused before it is
        // placed.
        if (m_open.size() >= std::size_t(JsonReader::kMaxDepth))
            throw FormatError(std::string(m_what) + ": nested deeper than " +
                              std::to_string(JsonReader::kMaxDepth) + " levels");
        // A list or object below this one is only added once this one is closed, so the pointer
        // into the parent stays good while it is open.
        m_open.push_back(Level{place(std::move(empty)), {}});
        return true;
    }
    bool close() {
        m_open.pop_back();
        return true;
    }

    Json &m_root;
    std::string_view m_what;
    std::size_t m_maxValues;
    std::size_t m_values = 0;
    std::vector<Level> m_open;
    Json *m_slot = nullptr;
};

} // namespace

JsonReader::JsonReader(const Json &object, std::string_view record) : m_object(object), m_record(record) {
    // Without this check a list or a number would read as an object with every key absent, because
    // find gives end on other kinds.
    requireObject(object, record);
}

JsonReader::Json JsonReader::decode(QByteArrayView bytes, std::string_view what, std::size_t maxValues) {
    Json value;
    DomBuilder builder(value, what, maxValues);
    try {
        // Parsing is strict by default, so empty input and text left over after the value are
        // errors too.
        Json::sax_parse(bytes.begin(), bytes.end(), &builder);
    } catch (const Json::exception &e) {
        // The parser's text quotes the last token read, which may be long.
        throw FormatError(std::string(what) + ": not valid JSON: " + cut(e.what(), 160));
    }
    return value;
}

QCoro::Task<JsonReader::Json> JsonReader::decodeInBackground(QByteArray bytes, std::string what,
                                                             std::size_t maxValues) {
    struct Outcome {
        Json value;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    // Shared, because the pool takes only a copyable task.
    auto done = std::make_shared<QPromise<void>>();
    QFuture<void> finished = done->future();
    done->start();
    QThreadPool::globalInstance()->start([outcome, done, bytes = std::move(bytes), what, maxValues] {
        try {
            outcome->value = decode(bytes, what, maxValues);
        } catch (...) {
            // An exception that escaped a pool task would end the program, so it is carried over
            // and thrown again where the result is awaited.
            outcome->error = std::current_exception();
        }
        // Finishing comes last: it releases the awaiting coroutine, which then reads outcome
        // without a lock.
        done->finish();
    });
    co_await finished;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    // The move is spelled out because a member reached through a pointer is not moved implicitly,
    // and a copy would walk the whole tree.
    co_return std::move(outcome->value);
}

std::string JsonReader::shortText(const Json &value) {
    constexpr qsizetype kMax = 80;
    // Enough bytes for kMax + 1 characters in any script, so that a text cut here is cut below too.
    std::string text;
    // The budget is 4 * 81 = 324 bytes. Even letters of three bytes each give 108 characters, past
    // the 80 that cut keeps, so the ellipsis still appears.
    appendPrefix(value, text, 4 * (kMax + 1));
    return cut(text, kMax);
}

void JsonReader::requireObject(const Json &value, std::string_view record) {
    if (!value.is_object())
        throw FormatError(std::string(record) + ": expected a JSON object, got " + shortText(value));
}

const Json *JsonReader::value(std::string_view key) const {
    const auto it = m_object.find(std::string(key));
    if (it == m_object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// A null found means absent and picks the first wording. For a record named event the text is:
// event: "id" is missing (an integer expected). With the text x as value it is: event: "id" must
// be an integer, got "x".
void JsonReader::fail(std::string_view key, std::string_view expected, const Json *found) const {
    const std::string name = m_record + ": \"" + std::string(key) + "\"";
    if (!found)
        throw FormatError(name + " is missing (" + std::string(expected) + " expected)");
    throw FormatError(name + " must be " + std::string(expected) + ", got " + shortText(*found));
}

qint64 JsonReader::integerOf(std::string_view key, const Json &found) const {
    // Unsigned comes first because is_number_integer is true for unsigned values as well; read as
    // signed, 9223372036854775808 would wrap to a negative number.
    if (found.is_number_unsigned()) {
        const auto unsignedValue = found.get<std::uint64_t>();
        if (unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max()))
            fail(key, "an integer within the 64-bit range", &found);
        return qint64(unsignedValue);
    }
    if (found.is_number_integer())
        return found.get<qint64>();
    fail(key, "an integer", &found);
}

qint64 JsonReader::requiredInteger(std::string_view key) const {
    const Json *found = value(key);
    if (!found)
        fail(key, "an integer", found);
    return integerOf(key, *found);
}

QString JsonReader::requiredText(std::string_view key) const {
    const Json *found = value(key);
    if (!found || !found->is_string())
        fail(key, "a text", found);
    return textOf(*found);
}

const Json &JsonReader::requiredObject(std::string_view key) const {
    const Json *found = value(key);
    if (!found || !found->is_object())
        fail(key, "an object", found);
    return *found;
}

std::optional<qint64> JsonReader::optionalInteger(std::string_view key) const {
    const Json *found = value(key);
    if (!found)
        return std::nullopt;
    return integerOf(key, *found);
}

qint64 JsonReader::optionalInteger(std::string_view key, qint64 fallback) const {
    return optionalInteger(key).value_or(fallback);
}

std::optional<QString> JsonReader::optionalText(std::string_view key) const {
    const Json *found = value(key);
    if (!found)
        return std::nullopt;
    if (!found->is_string())
        fail(key, "a text", found);
    // An empty text counts as present, so the overload with a fallback returns it as it is.
    return textOf(*found);
}

QString JsonReader::optionalText(std::string_view key, const QString &fallback) const {
    return optionalText(key).value_or(fallback);
}

std::optional<bool> JsonReader::optionalBool(std::string_view key) const {
    const Json *found = value(key);
    if (!found)
        return std::nullopt;
    if (!found->is_boolean())
        fail(key, "true or false", found);
    return found->get<bool>();
}

bool JsonReader::optionalBool(std::string_view key, bool fallback) const {
    return optionalBool(key).value_or(fallback);
}

const Json *JsonReader::optionalObject(std::string_view key) const {
    const Json *found = value(key);
    if (found && !found->is_object())
        fail(key, "an object", found);
    return found;
}

const Json *JsonReader::optionalArray(std::string_view key) const {
    const Json *found = value(key);
    if (found && !found->is_array())
        fail(key, "a list", found);
    return found;
}

std::optional<QString> JsonReader::textForm(std::string_view key) const {
    const Json *found = value(key);
    if (!found)
        return std::nullopt;
    return textFormOf(*found);
}

QString JsonReader::textForm(std::string_view key, const QString &fallback) const {
    return textForm(key).value_or(fallback);
}

QString JsonReader::trimmedText(std::string_view key, const QString &fallback) const {
    const QString text = textForm(key, QString()).trimmed();
    // A number 0 becomes "0" and is kept; a text of spaces gives the fallback, which is returned
    // untrimmed.
    return text.isEmpty() ? fallback : text;
}

qint64 JsonReader::number(std::string_view key, qint64 fallback) const {
    const Json *found = value(key);
    if (!found)
        return fallback;
    // Integers skip the double below, which holds only 53 bits exactly: 9007199254740993 would
    // come back as 9007199254740992.
    if (found->is_number_integer())
        return integerOf(key, *found);
    if (!found->is_number_float())
        fail(key, "a number", found);
    // The exact bounds: -2^63 fits, 2^63 does not.
    const double number = found->get<double>();
    // This is 2^63, which a double holds exactly, while the largest qint64 would round up to it;
    // hence >= at the top and < at the bottom. Casting a value outside the range is undefined, so
    // the check must come first. -2.9 passes and gives -2.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(number) || number >= kLimit || number < -kLimit)
        fail(key, "a number within the 64-bit range", found);
    return qint64(std::trunc(number));
}

bool JsonReader::isTrue(std::string_view key) const {
    const Json *found = value(key);
    // An absent key or another kind gives false as well, so a false answer here does not mean that
    // isFalse holds.
    return found && found->is_boolean() && found->get<bool>();
}

bool JsonReader::isFalse(std::string_view key) const {
    const Json *found = value(key);
    return found && found->is_boolean() && !found->get<bool>();
}

std::vector<const Json *> JsonReader::objectsOnly(std::string_view key) const {
    std::vector<const Json *> out;
    if (const Json *list = optionalArray(key)) {
        for (const Json &element : *list) {
            if (element.is_object())
                out.push_back(&element);
        }
    }
    return out;
}

std::vector<const Json *> JsonReader::requiredObjectList(std::string_view key) const {
    const Json *list = value(key);
    if (!list || !list->is_array())
        fail(key, "a list", list);
    std::vector<const Json *> out;
    out.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json &element = (*list)[i];
        // The position goes into the failure: if the second element of items is 5, the text names
        // "items[1]" and shows 5.
        if (!element.is_object())
            fail(std::string(key) + "[" + std::to_string(i) + "]", "an object", &element);
        out.push_back(&element);
    }
    return out;
}

std::vector<const Json *> JsonReader::objectsOfAnyList(std::string_view key) const {
    std::vector<const Json *> out;
    const Json *list = value(key);
    // Unlike objectsOnly, this looks at the value directly, so a text or number here gives an
    // empty result instead of throwing.
    if (list && list->is_array()) {
        for (const Json &element : *list) {
            if (element.is_object())
                out.push_back(&element);
        }
    }
    return out;
}

QString JsonReader::textFormOf(const Json &value) {
    switch (value.type()) {
    case Json::value_t::string:
        return textOf(value);
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        // Kept apart from signed so that values above 9223372036854775807 keep their digits, up to
        // 18446744073709551615.
        return QString::number(value.get<quint64>());
    default:
        // Fractions, null, lists and objects: their JSON text.
        return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

std::optional<qint64> JsonReader::parseDecimalInteger(const QString &text) {
    qsizetype i = 0;
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        i = 1;
    // Catches an empty text and a lone sign, which would otherwise come out as 0.
    if (i == text.size())
        return std::nullopt;
    // Accumulate toward the sign so that the most negative value still fits.
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Only ASCII digits count, so spaces, a second sign and digits of other scripts give none;
        // leading zeros are accepted, as in 007 for 7.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (negative) {
            // Tested before multiplying, since signed overflow is undefined. With result at
            // -922337203685477580, the digit 8 gives that same bound and passes, reaching -2^63;
            // the digit 9 gives a bound ending in 579, so the text is refused.
            if (result < (std::numeric_limits<qint64>::min() + digit) / 10)
                return std::nullopt;
            result = result * 10 - digit;
        } else {
            // The mirror of the test above: after 922337203685477580 the digit 7 still fits and 8
            // does not.
            if (result > (std::numeric_limits<qint64>::max() - digit) / 10)
                return std::nullopt;
            result = result * 10 + digit;
        }
    }
    return result;
}

} // namespace vorlan
