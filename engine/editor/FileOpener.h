#pragma once
#include <string>

// Opens files in the programs the desktop associates with them ("xdg-open" with the file's absolute
// path as its one argument, never through a shell). A launch that cannot start, or whose opener ends
// with a non-zero status, shows the message box "Failed to Launch". The opener is reaped without
// waiting, by Poll, once per editor frame.
class FileOpener {
public:
    // A failed launch shows `failure` as the box's text, or "Could not open " + the path when empty.
    static void Open(const std::string& path, const std::string& failure = "");
    static void Poll();
    // How many launches have not been reaped yet.
    static size_t Pending();

    // The opener program; tests replace it. Empty restores "/usr/bin/xdg-open".
    static void SetProgram(std::string program);
};
