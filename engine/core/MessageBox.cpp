/*
 * Writes the caption and text as one flushed line on standard error.
 */
#include "core/MessageBox.h"

#include <iostream>

void QWMessageBox(std::string_view caption, std::string_view text) {
    std::cerr << caption << ": " << text << std::endl;
}
