// Installs the game flow's handlers of the event hub when the library loads.
#include "core/EventList.h"
#include "game/GameFlowHub.h"

namespace {
struct InstallGameFlowHub {
    InstallGameFlowHub() {
        size_t count = 0;
        const EventList::HubHandler* handlers = GameFlowHub::Handlers(count);
        EventList::InstallHub(handlers, count);
    }
} sInstallGameFlowHub;
} // namespace
