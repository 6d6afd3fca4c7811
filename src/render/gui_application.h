#pragma once
// Qt's drawing of text needs an application object; headless programs (the
// command line, tests, benchmarks) get one on the offscreen platform.

namespace bevaro {

/// Creates a QGuiApplication when none exists yet, on the offscreen platform
/// unless QT_QPA_PLATFORM names another one. It lives until the program ends.
/// From then on only Qt's critical and fatal messages reach stderr.
void ensureGuiApplication();

/// Keeps Qt's notes and warnings off stderr from now on (critical and fatal
/// messages still reach it); for programs that make their own application object.
void keepQtNotesOffStderr();

}  // namespace bevaro
