#pragma once
#include <string>
#include <string_view>

#include "core/Log.h"

// One line for the first fault of a tile-map collider or its handler; later faults of the same
// component stay quiet, so a broken entity does not flood the log once a frame. Called from the
// collision workers: the line is written in one piece.
inline void ReportMapFaultOnce(bool& reported, std::string_view who, unsigned entityId, std::string_view what) {
    if (reported)
        return;
    reported = true;
    std::string line;
    line.append(who).append(" of entity ").append(std::to_string(entityId)).append(": ").append(what).append("\n");
    Log::Write(line);
}
