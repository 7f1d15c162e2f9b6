#pragma once

#include <QString>

#include <exception>
#include <initializer_list>
#include <optional>

// The sentences the user reads for the backend client's failures, and how a failure that means "no
// answer came" is told from one the backend gave.

namespace vorlan {

inline const QString kDefaultErrorSentence = QStringLiteral("Something went wrong. Please try again.");

// The sentence for an answer of `status` whose server error text is `serverText`; `cause` is the
// failure behind a status the client chose.
QString friendlyMessageFromStatus(int status, const std::optional<QString> &serverText,
                                  std::exception_ptr cause = nullptr);

// Whether the failure means that no answer came from the backend.
bool looksLikeConnectivityError(std::exception_ptr error);

// The sentence a screen shows for any failure; `fallback` is the screen's own for failures that
// carry none.
QString userMessageForError(std::exception_ptr error, const QString &fallback = kDefaultErrorSentence);

// Whether the text holds any of the needles; failure texts are matched in lower case.
bool containsAny(const QString &text, std::initializer_list<const char *> needles);

} // namespace vorlan
