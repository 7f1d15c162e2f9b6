#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <optional>
#include <string_view>
#include <vector>

namespace vorlan {

// Reads the keys of one decoded JSON object, each by a fixed rule. A key holding JSON null counts as
// absent. Every failed read is a FormatError that names the record, the key and the offending value.
//
// Kinds: text is a JSON string; an integer is a JSON number written without fraction or exponent that
// fits a signed 64-bit integer (7.0 and 1e2 are not integers).
class JsonReader {
public:
    using Json = nlohmann::ordered_json;

    // Fails unless `object` is a JSON object. `record` names the reader in failures. The reader keeps a
    // reference: `object` must outlive it.
    JsonReader(const Json &object, std::string_view record);
    JsonReader(Json &&, std::string_view) = delete;

    // Values nested deeper than this are refused while decoding.
    static constexpr int kMaxDepth = 256;

    // No bound on the number of values.
    static constexpr std::size_t kAnyValueCount = std::size_t(-1);

    // The one way bytes from outside become a value: any JSON value, or a FormatError naming `what`
    // for bytes that are not JSON, nest lists and objects deeper than kMaxDepth or hold more than
    // `maxValues` values (lists, objects and scalars alike). A value costs as much to decode as a few
    // dozen bytes of text, so a reader whose real answers hold few values bounds them too. A refused
    // text is never built into a value, so nothing walks it afterwards.
    static Json decode(QByteArrayView bytes, std::string_view what, std::size_t maxValues = kAnyValueCount);
    // decode, run on a thread of the pool, for answers that arrive while a window is being drawn:
    // the largest answer a bound admits takes longer to decode than a frame may. The value, or the
    // FormatError, is handed back to the awaiting thread.
    static QCoro::Task<Json> decodeInBackground(QByteArray bytes, std::string what,
                                                std::size_t maxValues = kAnyValueCount);

    bool has(std::string_view key) const { return value(key) != nullptr; }

    // Required: absent or another kind fails.
    qint64 requiredInteger(std::string_view key) const;
    QString requiredText(std::string_view key) const;
    const Json &requiredObject(std::string_view key) const;

    // Optional: absent gives none (or the fallback); another kind fails.
    std::optional<qint64> optionalInteger(std::string_view key) const;
    qint64 optionalInteger(std::string_view key, qint64 fallback) const;
    std::optional<QString> optionalText(std::string_view key) const;
    QString optionalText(std::string_view key, const QString &fallback) const;
    std::optional<bool> optionalBool(std::string_view key) const;
    bool optionalBool(std::string_view key, bool fallback) const;
    // Null when absent.
    const Json *optionalObject(std::string_view key) const;
    // The list itself, or null when absent.
    const Json *optionalArray(std::string_view key) const;

    // Text form: any value as its text (see textFormOf); never fails.
    std::optional<QString> textForm(std::string_view key) const;
    QString textForm(std::string_view key, const QString &fallback) const;
    // The text form trimmed; the fallback when absent or empty after trimming.
    QString trimmedText(std::string_view key, const QString &fallback) const;
    // Any JSON number, truncated toward zero; another kind fails, and so does a number beyond the
    // 64-bit range.
    qint64 number(std::string_view key, qint64 fallback) const;

    // Exactly the JSON value true (false); a text "true" is not.
    bool isTrue(std::string_view key) const;
    bool isFalse(std::string_view key) const;

    // Lists of objects, as element pointers into the object being read.
    // An optional list: absent gives none, another kind fails, elements that are not objects are skipped.
    std::vector<const Json *> objectsOnly(std::string_view key) const;
    // A list that must be there and hold objects only; anything else fails.
    std::vector<const Json *> requiredObjectList(std::string_view key) const;
    // The objects of the value when it is a list; any other value, or none, gives none.
    std::vector<const Json *> objectsOfAnyList(std::string_view key) const;

    template <typename T, typename Read>
    static QList<T> readEach(const std::vector<const Json *> &elements, Read read) {
        QList<T> out;
        out.reserve(qsizetype(elements.size()));
        for (const Json *element : elements)
            out.append(read(*element));
        return out;
    }

    // A value's text: a string as it is; an integer in decimal; a number with a fraction or exponent in
    // the shortest form that reads back to the same number, as JSON writes it ("2.5", "7.0", "1e+21");
    // true and false as words; null as "null"; a list or object as its compact JSON text.
    static QString textFormOf(const Json &value);
    // An optional sign and decimal digits only, within the 64-bit range; anything else gives none.
    static std::optional<qint64> parseDecimalInteger(const QString &text);
    // Throws FormatError unless `value` is an object; `record` names the reader.
    static void requireObject(const Json &value, std::string_view record);
    // The start of a value's compact JSON text, for failure texts: at most 80 characters, then "…".
    // Only that start is ever written out, however large the value.
    static std::string shortText(const Json &value);

private:
    const Json *value(std::string_view key) const;
    [[noreturn]] void fail(std::string_view key, std::string_view expected, const Json *found) const;
    qint64 integerOf(std::string_view key, const Json &found) const;

    const Json &m_object;
    std::string m_record;
};

} // namespace vorlan
