/*
 * Supplies empty bodies for the passes, so calling them changes nothing.
 */
#include "core/QWSys.h"

void QWSys::Init() {}

void QWSys::Update() {}

void QWSys::Shutdown() {}
