#pragma once

// Qt's own command-line options, the only arguments the windows take: Qt
// removes each, with its value, from the arguments as the application
// object is made. As Qt 6.4 reads them (QCoreApplication, QGuiApplication,
// QApplication and the xcb platform): "-name" or "--name", the value as the
// next argument, and for a few also joined by "=" ("-style=fusion"); a
// value joined to any other is not taken.

namespace app {

struct QtOption {
  const char* name;  // without its dash
  bool value;        // takes the next argument as its value
  bool joined;       // takes "-name=value" too
  bool x11;          // taken on the xcb platform only, passed over elsewhere
};

inline constexpr QtOption QtOptions[] = {
    // QCoreApplication
    {"qmljsdebugger", true, true, false},
    // QGuiApplication
    {"platform", true, false, false},
    {"platformpluginpath", true, false, false},
    {"platformtheme", true, false, false},
    {"plugin", true, false, false},
    {"qwindowgeometry", true, false, false},
    {"qwindowicon", true, false, false},
    {"qwindowtitle", true, false, false},
    {"reverse", false, false, false},
    {"session", true, false, false},
    {"style", true, true, false},
    {"testability", false, false, false},
    // QApplication; -qdevel and -qdebug do nothing any more, but are taken
    {"stylesheet", true, true, false},
    {"widgetcount", false, false, false},
    {"qdevel", false, false, false},
    {"qdebug", false, false, false},
    // QGuiApplication on xcb, and the xcb platform
    {"geometry", true, false, true},
    {"title", true, false, true},
    {"icon", true, false, true},
    {"display", true, false, true},
    {"name", true, false, true},
    {"visual", true, false, true},
    {"nograb", false, false, true},
    {"dograb", false, false, true},
};

}  // namespace app
