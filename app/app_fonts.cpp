#include "app/app_fonts.h"

#include "app/core/log.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

namespace vorlan {

namespace {

// The intro's title and tagline; tests/app/fonts_test.cpp holds the intro to them.
const QStringList kIntroFaces = {QStringLiteral("DMSans-500.ttf"), QStringLiteral("DMSans-800.ttf")};

bool registerFonts(bool introOnly) {
    static QSet<QString> registered;
    static bool substituted = false;
    static bool anyFailed = false;
    static bool allDone = false;
    if (allDone)
        return !anyFailed;
    int found = 0;
    // Files are named "<alias>-<weight>.ttf"; the alias is the family name the app asks for.
    QDirIterator it(QStringLiteral(":/vorlan/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo file(path);
        ++found;
        if (registered.contains(path) || (introOnly && !kIntroFaces.contains(file.fileName())))
            continue;
        registered.insert(path);
        const QString alias = file.baseName().section(u'-', 0, 0);
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) {
            logLine(QStringLiteral("[theme] Could not load the bundled font ") + path);
            anyFailed = true;
            continue;
        }
        if (families.first() != alias && !QFont::substitutes(alias).contains(families.first()))
            QFont::insertSubstitution(alias, families.first());
    }
    if (found == 0) {
        logLine(QStringLiteral("[theme] No bundled fonts were found"));
        anyFailed = true;
    }
    if (!substituted) {
        substituted = true;
        // DM Sans has Latin letters only: Bengali and Hindi text takes the system's Noto faces (the
        // setup installs them) before whatever the fallback search would find, or boxes.
        QFont::insertSubstitutions(
            QString::fromLatin1(kAppFontFamily),
            {QStringLiteral("Noto Sans Bengali UI"), QStringLiteral("Noto Sans Bengali"),
             QStringLiteral("Noto Sans Devanagari UI"), QStringLiteral("Noto Sans Devanagari")});
    }
    allDone = !introOnly;
    return !anyFailed;
}

} // namespace

bool registerAppFonts() {
    return registerFonts(false);
}

bool registerIntroFonts() {
    return registerFonts(true);
}

QString latinFontFamily() {
    // The registration puts the files' own family first among the alias's substitutes.
    return QFont::substitute(QString::fromLatin1(kAppFontFamily));
}

} // namespace vorlan
