/*
 * Guards the layering of the source tree by reading the sources as text. For each rule it walks
 * one folder recursively, pulls the quoted include paths out of the headers and .cpp files, and
 * fails on a path that starts with the forbidden prefix.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace vorlan {
namespace {

// What a folder reaches for; the lower layers know nothing of what draws them.
TEST(AppLayout, LowerLayersDoNotIncludeTheWidgets) {
    const struct {
        const char *folder;
        const char *forbidden;
    } rules[] = {
        {"app/core", "app/widgets/"},     {"app/core", "app/screens/"},   {"app/services", "app/widgets/"},
        {"app/services", "app/screens/"}, {"app/models", "app/widgets/"}, {"app/models", "app/screens/"},
    };
    // The multiline option lets ^ match at each line start, not just at the start of the file.
    // Angle-bracket includes do not match.
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                     QRegularExpression::MultilineOption);
    for (const auto &rule : rules) {
        const QString root = QStringLiteral(VORLAN_SOURCE_DIR "/") + QLatin1String(rule.folder);
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = include.globalMatch(text); match.hasNext();) {
                const QString included = match.next().captured(1);
                EXPECT_FALSE(included.startsWith(QLatin1String(rule.forbidden)))
                    << file.fileName().toStdString() << " includes " << included.toStdString();
            }
        }
        // A folder that is missing or misspelt yields no files and would otherwise pass without
        // checking anything.
        EXPECT_GT(files, 0) << rule.folder;
    }
}

} // namespace
} // namespace vorlan
