/*
 * Hands the construction arguments to the transport and rewrites one address field of an answer's
 * element into absolute form.
 */
#include "app/services/api_service.h"

#include "app/core/json_reader.h"

namespace vorlan {

ApiService::ApiService(std::optional<QString> baseUrl, HttpClient *client, ApiTransportSettings settings)
    : m_transport(std::move(baseUrl), client, std::move(settings)) {}

ApiService::Json ApiService::withAbsoluteAddress(const Json &element, const char *key,
                                                 std::string_view record) const {
    Json copy = element;
    // The key is set in the copy even when the element lacks it.
    copy[key] = toAbsoluteUrl(JsonReader(element, record).optionalText(key)).toStdString();
    return copy;
}

} // namespace vorlan
