/*
 * Empty bodies for the three passes the module must define.
 */
#include "core/QWPlayerAnalytics.h"

void QWPlayerAnalytics::Init() {}

void QWPlayerAnalytics::Update() {}

void QWPlayerAnalytics::Shutdown() {}
