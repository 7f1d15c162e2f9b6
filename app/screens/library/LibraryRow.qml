import QtQuick
import Vorlan

// One row of the library's list: it makes only the part of its own kind. Without bound
// components, as Qt 6.4's Loader makes only those.
Loader {
    id: row

    required property LibraryScreenState library
    required property int index
    required property string kind
    required property int ref
    required property string title
    required property string subtitle
    required property string badge
    required property string avatar
    required property string trail
    required property string detail
    required property bool canPrevious
    required property bool canNext
    required property bool loading

    sourceComponent: row.kind === "reciter" ? reciterTile
                   : row.kind === "pagination" ? paginationCard
                   : row.kind === "surah" ? surahTile
                   : row.kind === "loadMore" ? loadMoreCard
                   : messageBox

    // The parts read the row by its id, which the linter takes for unqualified in a file without
    // bound components.
    // qmllint disable unqualified
    Component {
        id: reciterTile
        LibraryReciterTile {
            objectName: "reciterTile" + row.index
            width: row.width
            name: row.title
            meta: row.subtitle
            photo: row.avatar
            trail: row.trail
            onClicked: row.library.tapReciter(row.ref)
        }
    }
    Component {
        id: paginationCard
        LibraryPaginationCard {
            objectName: "paginationCard"
            width: row.width
            showingLine: row.title
            pageLine: row.subtitle
            previousText: row.library.texts.previous
            nextText: row.library.texts.next
            canPrevious: row.canPrevious
            canNext: row.canNext
            onPrevious: row.library.previousPage()
            onNext: row.library.nextPage()
        }
    }
    Component {
        id: surahTile
        LibrarySurahTile {
            objectName: "surahTile" + row.index
            width: row.width
            badge: row.badge
            title: row.title
            subtitle: row.subtitle
            playLabel: row.detail
            onPlay: row.library.playGroup(row.ref)
        }
    }
    Component {
        id: loadMoreCard
        LibraryLoadMoreCard {
            objectName: "loadMoreCard"
            width: row.width
            loading: row.loading
            idleText: row.title
            loadingText: row.library.texts.loadingMore
            onClicked: row.library.loadMore()
        }
    }
    Component {
        id: messageBox
        LibraryMessageBox {
            objectName: "libraryMessage"
            width: row.width
            message: row.title
        }
    }
    // qmllint enable unqualified
}
