/*
 * Turns the name of an unwired slot into one trace log line.
 */
#include "core/Slot.h"

#include <string>

#include "core/Trace.h"

void slot_detail::ReportUnwired(const char* what) {
    Trace::log(std::string("The ") + what + " slot was used before the engine was wired (call Wire first)");
}
