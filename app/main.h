#pragma once

class QQmlEngine;
class QQuickView;
class QQuickWindow;

namespace vorlan {

// The app library's one entry point: the host calls it with its prepared window once the
// native plug-ins are registered, then runs the event loop.
void appMain(QQuickView &window);

// Starts reading the root scene's files on the engine's own thread, while the host does the rest
// of its start; appMain() makes the scene once they are read. Optional: appMain() starts it too.
void startLoadingApp(QQuickView &window);

// Starts the staged start-up tasks once the window has drawn the frame without the intro.
void startNonCriticalServices(QQuickWindow *window);

// Under the software renderer, starts the painter's helper threads, which it would otherwise start
// inside the first frame. Meant for a moment the start would spend waiting anyway.
void startPaintThreads(QQuickWindow &window);

// Makes the app's QML module importable in the engine (the host's window and test scenes).
void prepareQmlEngine(QQmlEngine &engine);

} // namespace vorlan
