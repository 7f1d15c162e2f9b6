#include "app/app_fonts.h"

#include "app/core/log.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

namespace vorlan {

bool registerAppFonts() {
    static bool allLoaded = false;
    static bool done = false;
    if (done)
        return allLoaded;
    done = true;
    allLoaded = true;
    int count = 0;
    // Files are named "<alias>-<weight>.ttf"; the alias is the family name the app asks for.
    QDirIterator it(QStringLiteral(":/vorlan/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString alias = QFileInfo(path).baseName().section(u'-', 0, 0);
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) {
            logLine(QStringLiteral("[theme] Could not load the bundled font ") + path);
            allLoaded = false;
            continue;
        }
        ++count;
        if (families.first() != alias && !QFont::substitutes(alias).contains(families.first()))
            QFont::insertSubstitution(alias, families.first());
    }
    if (count == 0) {
        logLine(QStringLiteral("[theme] No bundled fonts were found"));
        allLoaded = false;
    }
    // DM Sans has Latin letters only: Bengali and Hindi text takes the system's Noto faces (the
    // setup installs them) before whatever the fallback search would find, or boxes.
    QFont::insertSubstitutions(QString::fromLatin1(kAppFontFamily),
                               {QStringLiteral("Noto Sans Bengali UI"), QStringLiteral("Noto Sans Bengali"),
                                QStringLiteral("Noto Sans Devanagari UI"),
                                QStringLiteral("Noto Sans Devanagari")});
    return allLoaded;
}

} // namespace vorlan
