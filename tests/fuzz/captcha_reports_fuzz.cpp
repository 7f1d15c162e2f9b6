// The console lines of the captcha page, as the web engine hands them over with the address of the
// script that wrote them. The first byte chooses whether the line claims to come from the page
// itself or from the address that follows it; the rest is the line.

#include "host/plugins/web_view_module.h"
#include "host/plugins/webengine_web_view.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace vorlan::plugins;

QString utf8(const std::uint8_t *data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const QUrl page =
        challengePageAddress(QUrl(QStringLiteral("https://vorlan.example:443/captcha#x")));
    if (size == 0)
        return 0;
    const bool fromPage = data[0] % 2 == 0;
    ++data;
    --size;
    QString source = page.toString();
    if (!fromPage) {
        std::size_t end = 0;
        while (end < size && data[end] != 0)
            ++end;
        source = utf8(data, end);
        const std::size_t skip = end < size ? end + 1 : end;
        data += skip;
        size -= skip;
    }
    const QString message = utf8(data, size);
    const std::optional<QString> report = challengeReportIn(message, source, page);
    // A line from anywhere but the page is never a report.
    if (report && source != page.toString())
        std::abort();
    if (!report)
        return 0;
    const ChallengeReport parsed = parseChallengeReport(*report);
    // Only the four kinds the page sends are acted on; whatever follows the first colon is the detail.
    if (parsed.kind != ChallengeReport::Kind::Unknown && !report->endsWith(parsed.detail))
        std::abort();
    return 0;
}
