/*
 * Both assignments copy nothing, since the class has no state.
 */
#include "core/MiniDump.h"

MiniDump& MiniDump::operator=(const MiniDump&) { return *this; }

MiniDump& MiniDump::operator=(MiniDump&&) noexcept { return *this; }
