// The announcement stream as the backend sends it, cut into pieces at places taken from the input,
// through the line reader.

#include "app/core/errors.h"
#include "app/services/notification_rules.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the piece size, the rest is the stream.
    const std::size_t piece = std::size_t(data[0] % 17) + 1;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    vorlan::notif::EventStreamLineReader reader;
    try {
        for (qsizetype at = 0; at < stream.size(); at += qsizetype(piece)) {
            const QStringList lines = reader.take(stream.mid(at, qsizetype(piece)));
            for (const QString &line : lines) {
                if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) {
                    std::fprintf(stderr, "a line kept its end\n");
                    std::abort();
                }
                if (line.toUtf8().size() > vorlan::notif::EventStreamLineReader::kMaxLineBytes) {
                    std::fprintf(stderr, "a line past the bound was kept\n");
                    std::abort();
                }
                vorlan::notif::isEventStreamDataLine(line);
            }
        }
    } catch (const vorlan::FormatError &) {
        // Not UTF-8, or a line past the bound: the stream is dropped, as it should be.
    }
    return 0;
}
