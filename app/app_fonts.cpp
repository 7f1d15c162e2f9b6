#include "app/app_fonts.h"

#include "app/core/log.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QResource>

#include <algorithm>
#include <future>
#include <vector>

namespace vorlan {

namespace {

struct AddedFace {
    QString path;
    QString alias;
    QStringList families; // empty: the face did not load
};

// Adds the bundled faces to the font database, which may be done on any thread. Files are named
// "<alias>-<weight>.ttf"; the alias is the family name the app asks for.
std::vector<AddedFace> addFaces(int *found) {
    std::vector<AddedFace> added;
    // Matched by hand: a name filter is a pattern, which would page in the regular expression
    // compiler on the font thread for this alone.
    QDirIterator it(QStringLiteral(":/vorlan/fonts"), QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive))
            continue;
        const QFileInfo file(path);
        ++*found;
        const int id = addFontFromResource(path);
        added.push_back({path, file.baseName().section(u'-', 0, 0),
                         id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id)});
    }
    return added;
}

struct AddedFaces {
    std::vector<AddedFace> added;
    int found = 0;
};

std::future<AddedFaces> &facesInFlight() {
    static std::future<AddedFaces> inFlight;
    return inFlight;
}

// The window kept from hearing of the faces while they are added.
QPointer<QQuickWindow> &unawareWindow() {
    static QPointer<QQuickWindow> window;
    return window;
}

bool registered = false;

} // namespace

int addFontFromResource(const QString &path) {
    // Stored uncompressed, a face is read where the library maps it: the font database keeps no
    // copy, and only the tables a text needs are ever paged in.
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

bool registerAppFonts() {
    static bool anyFailed = false;
    if (registered)
        return !anyFailed;
    registered = true;
    // The faces may have been added on a thread of their own.
    AddedFaces faces;
    if (std::future<AddedFaces> &inFlight = facesInFlight(); inFlight.valid())
        faces = inFlight.get();
    // Every face is in; faces added from now on are news.
    // By name: the window's slot is private.
    if (QQuickWindow *window = unawareWindow().get())
        QObject::connect(qGuiApp, SIGNAL(fontDatabaseChanged()), window, SLOT(handleFontDatabaseChanged()));
    unawareWindow() = nullptr;
    if (faces.found == 0)
        faces.added = addFaces(&faces.found);
    for (const AddedFace &face : faces.added) {
        if (face.families.isEmpty()) {
            logLine(QStringLiteral("[theme] Could not load the bundled font ") + face.path);
            anyFailed = true;
            continue;
        }
        if (face.families.first() != face.alias &&
            !QFont::substitutes(face.alias).contains(face.families.first()))
            QFont::insertSubstitution(face.alias, face.families.first());
    }
    if (faces.found == 0) {
        logLine(QStringLiteral("[theme] No bundled fonts were found"));
        anyFailed = true;
    }
    // DM Sans and the cards' Plus Jakarta Sans have Latin letters only: Bengali, Hindi and
    // Arabic-script text (Urdu and the other right-to-left editions) takes the system's Noto faces
    // (the setup installs them) before whatever the fallback search would find: boxes, or an Arabic
    // word split between two faces that each have only some of its letters, which then do not
    // join. Behind the family's own faces, so only once they are registered.
    for (const char *family : {kAppFontFamily, kCardFontFamily}) {
        const QString alias = QString::fromLatin1(family);
        const bool own = std::any_of(faces.added.begin(), faces.added.end(), [&](const AddedFace &face) {
            return face.alias == alias && !face.families.isEmpty();
        });
        if (!own)
            continue;
        QFont::insertSubstitutions(
            alias, {QStringLiteral("Noto Sans Bengali UI"), QStringLiteral("Noto Sans Bengali"),
                    QStringLiteral("Noto Sans Devanagari UI"), QStringLiteral("Noto Sans Devanagari"),
                    QStringLiteral("Noto Naskh Arabic UI"), QStringLiteral("Noto Naskh Arabic")});
    }
    return !anyFailed;
}

void startAppFonts(QQuickWindow *window) {
    std::future<AddedFaces> &inFlight = facesInFlight();
    if (registered || inFlight.valid())
        return;
    if (window && QObject::disconnect(qGuiApp, &QGuiApplication::fontDatabaseChanged, window, nullptr))
        unawareWindow() = window;
    inFlight = std::async(std::launch::async, [] {
        AddedFaces faces;
        faces.added = addFaces(&faces.found);
        // Each face added empties the database of the system's families. Filled in again here,
        // they are ready for the first text, which would otherwise fill them in on the main thread
        // (2.5 ms); they stand in this thread's heap, about half a MiB more at the peak.
        QFontDatabase::families();
        return faces;
    });
}

QString scheherazadeFamily() {
    registerAppFonts();
    return QFontInfo(QFont(QString::fromLatin1(kScheherazadeFontFamily))).family();
}

QString latinFontFamily() {
    // The registration puts the files' own family first among the alias's substitutes.
    return QFont::substitute(QString::fromLatin1(kAppFontFamily));
}

} // namespace vorlan
