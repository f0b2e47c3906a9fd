#pragma once
#include <cstddef>

#include "core/EventList.h"

// The game flow's handlers of the hub's events: stop, win, start, room and level. The event hub
// subscribes them in EventList::Init once they are installed.
namespace GameFlowHub {
// The handlers, in the order they subscribe; `count` gets their number.
const EventList::HubHandler* Handlers(size_t& count);
} // namespace GameFlowHub
