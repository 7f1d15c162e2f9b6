/*
 * Turns failures of backend requests into sentences for the user and decides which of them mean
 * that the backend was not reached. Stored exceptions are sorted into a few kinds by classify(),
 * on which the three public functions that take an exception build. One of them works from a
 * status and the server's text, the other two from the exception alone. No state is kept between
 * calls.
 */
#include "app/services/api_error_text.h"

#include "app/core/errors.h"

#include <QRegularExpression>

namespace vorlan {
namespace {

const QString kTooLong = QStringLiteral("The request took too long. Please try again.");
const QString kOffline =
    QStringLiteral("You appear to be offline. Check your internet connection and try again.");
const QString kFeatureUnavailable =
    QStringLiteral("This feature is unavailable right now. Please try again later.");
const QString kActionUnavailable =
    QStringLiteral("This action is not available right now. Please try again later.");
const QString kAudioUnavailable =
    QStringLiteral("This audio item is unavailable right now. Please try another recitation.");
const QString kVerificationFailed = QStringLiteral("Verification failed. Please try again.");
const QString kServerBusy = QStringLiteral("The server is busy right now. Please try again shortly.");

enum class FailureKind { None, Timeout, Network, Api, Other };

struct Failure {
    FailureKind kind = FailureKind::None;
    int statusCode = 0; // ApiException only
    QString message;    // ApiException only
};

// A stored exception can only be inspected by throwing it again. The first handler that fits
// decides, and a null pointer gives None.
Failure classify(const std::exception_ptr &error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError &) {
        return {FailureKind::Timeout};
    } catch (const SocketError &) {
        return {FailureKind::Network};
    } catch (const HttpClientError &) {
        return {FailureKind::Network};
    } catch (const ApiException &e) {
        return {FailureKind::Api, e.statusCode(), e.message()};
    } catch (...) {
        return {FailureKind::Other};
    }
}

// The server's own wording with addresses and path-like runs taken out.
QString cleanedServerText(const QString &lowered) {
    static const QRegularExpression web(QStringLiteral("https?://\\S+"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression pathLike(QStringLiteral("[/][A-Za-z0-9_\\-/.?=&%]+"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString text = lowered;
    text.remove(web);
    text.remove(pathLike);
    text = text.replace(blanks, QStringLiteral(" ")).trimmed();
    if (text.isEmpty())
        return kDefaultErrorSentence;
    // A character outside the basic plane takes two QChars, and upper-casing half of a pair would
    // not work.
    const qsizetype firstLength = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(firstLength).toUpper() + text.mid(firstLength);
}

} // namespace

bool containsAny(const QString &text, std::initializer_list<const char *> needles) {
    for (const char *needle : needles) {
        if (text.contains(QLatin1String(needle)))
            return true;
    }
    return false;
}

// The order of the tests decides. A 404 whose text holds "timeout" gives kTooLong, and a 500 that
// mentions "captcha" gives kVerificationFailed, not kServerBusy.
QString friendlyMessageFromStatus(int status, const std::optional<QString> &serverText,
                                  std::exception_ptr cause) {
    const QString text = serverText.value_or(QString()).trimmed().toLower();
    const FailureKind causeKind = classify(cause).kind;

    if (causeKind == FailureKind::Timeout || text.contains(QLatin1String("timeout")))
        return kTooLong;
    if (causeKind == FailureKind::Network ||
        containsAny(text, {"could not connect", "failed host lookup", "socketexception"}))
        return kOffline;
    if (text.contains(QLatin1String("route not found")))
        return kFeatureUnavailable;
    if (status == 401 || status == 403)
        return kActionUnavailable;
    if (status == 404)
        return kFeatureUnavailable;
    if (containsAny(text, {"audio url", "stream", "source url", "playable"}))
        return kAudioUnavailable;
    if (containsAny(text, {"captcha", "verification"}))
        return kVerificationFailed;
    // Stands before the last step so that the remaining text of a 5xx answer is not shown to the
    // user.
    if (status >= 500)
        return kServerBusy;
    if (text.isEmpty())
        return kDefaultErrorSentence;
    return cleanedServerText(text);
}

// True makes orWhenUnreachable() use its fallback in place of the failure, so widening this test
// hides more failures.
bool looksLikeConnectivityError(std::exception_ptr error) {
    const Failure failure = classify(error);
    switch (failure.kind) {
    case FailureKind::Timeout:
    case FailureKind::Network:
        return true;
    case FailureKind::Api:
        // An ApiException that carries kOffline is recognized by its words, while one with
        // kTooLong holds none of them and needs status 408 or 503. Keep this in mind when
        // rewording those sentences.
        return failure.statusCode == 408 || failure.statusCode == 503 ||
               containsAny(failure.message.toLower(), {"offline", "internet", "connect"});
    default:
        return false;
    }
}

// A null error and an unknown type both give the fallback.
QString userMessageForError(std::exception_ptr error, const QString &fallback) {
    const Failure failure = classify(error);
    switch (failure.kind) {
    case FailureKind::Api:
        return failure.message;
    case FailureKind::Timeout:
        return kTooLong;
    case FailureKind::Network:
        return kOffline;
    default:
        return fallback;
    }
}

} // namespace vorlan
