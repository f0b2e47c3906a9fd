#include "core/QWOptions.h"

void QWOptions::Init() {}

void QWOptions::Update() {}

void QWOptions::Shutdown() {}
