#include "audio/QWSound.h"

void QWSound::Init() {}

void QWSound::Update() {}

void QWSound::Shutdown() {}
