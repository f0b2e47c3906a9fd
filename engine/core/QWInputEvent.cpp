/*
 * Defines the module's three passes, each of them doing no work.
 */
#include "core/QWInputEvent.h"

void QWInputEvent::Init() {}

void QWInputEvent::Update() {}

void QWInputEvent::Shutdown() {}
