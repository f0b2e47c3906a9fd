#pragma once
#include <string_view>

// A modal message box on the desktop; here one line on standard error: "<caption>: <text>".
void QWMessageBox(std::string_view caption, std::string_view text);
