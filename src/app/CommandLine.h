#pragma once

#include <QString>

namespace korvane {

struct AppState;

// What the start-up argument asks of the search boxes.
struct CommandLineResult {
    enum Target { None, Location, Pattern };
    Target target = None;
    QString text;  // the location text (folders joined and ended by "|") or the pattern
};

// Turns the program's one argument into a ready search: a folder becomes the search location,
// the folders of a ".mpl" list the search locations, any other file's name the pattern. A list
// without its "*EOF" line gets one (logged). Never starts a search.
CommandLineResult CommandLineOptions(AppState& state, const QString& argument);

}  // namespace korvane
