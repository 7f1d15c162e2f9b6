import QtQuick
import QtWebEngine

// The visible challenge; the module sets its profile and page and guards its navigation.
WebEngineView {
    id: view

    signal pageMessage(string message, string source)

    anchors.fill: parent

    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.pluginsEnabled: false
    settings.screenCaptureEnabled: false
    settings.navigateOnDropEnabled: false
    settings.errorPageEnabled: false

    onJavaScriptConsoleMessage: (level, message, lineNumber, sourceID) => view.pageMessage(message, sourceID)
    onContextMenuRequested: request => request.accepted = true
    // Left unhandled, a new window is never opened.
    onNewWindowRequested: request => {}
    onFeaturePermissionRequested: (securityOrigin, feature) => view.grantFeaturePermission(securityOrigin, feature, false)
}
