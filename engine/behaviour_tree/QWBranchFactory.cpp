#include "behaviour_tree/QWBranchFactory.h"

void QWBranchFactory::Init() {}

void QWBranchFactory::Update() {}

void QWBranchFactory::Shutdown() {}
