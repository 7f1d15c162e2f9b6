// A verse's tajweed markup as the service hands it over, read as UTF-8 and as raw UTF-16 units.
// Whatever the text, the parser ends, makes no empty run, and only cuts pieces out of the text: the
// runs together are never longer than the text, and text without "[" comes back whole.

#include "app/services/tajweed_parser.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char *what, const QString &markup) {
    std::fprintf(stderr, "%s: %s\n", what, markup.toUtf8().constData());
    std::abort();
}

void check(const QString &markup) {
    const QList<vorlan::TajweedRun> runs = vorlan::parseTajweed(markup);
    qsizetype total = 0;
    qsizetype from = 0;
    for (const vorlan::TajweedRun &run : runs) {
        if (run.text.isEmpty())
            fail("an empty run", markup);
        if (run.colour && run.colour->alpha() != 255)
            fail("a colour that is not opaque", markup);
        // Runs come out in the order of the text.
        const qsizetype at = markup.indexOf(run.text, from);
        if (at < 0)
            fail("a run that is not a piece of the text", markup);
        from = at + run.text.size();
        total += run.text.size();
    }
    if (total > markup.size())
        fail("runs longer than the text", markup);
    if (!markup.contains(u'[') &&
        (markup.isEmpty() ? !runs.isEmpty()
                          : runs.size() != 1 || runs[0].text != markup || runs[0].colour.has_value()))
        fail("text without a piece did not come back whole", markup);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    check(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    check(QString(reinterpret_cast<const QChar *>(data), qsizetype(size / sizeof(QChar))));
    return 0;
}
