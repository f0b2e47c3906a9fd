#pragma once
#include "ui/ButtonFunction.h"

class QWBranchFactory;
class QWComponentFactory;

// The game's tables, which Wire installs into the factories and registries below.

// Registers every component type on the factory, in its fixed order.
void RegisterComponentTypes(QWComponentFactory& factory);
// Registers every behaviour-tree node type on the factory, in its fixed order.
void RegisterNodeTypes(QWBranchFactory& factory);
// The menu buttons' named functions, in the order the button inspector lists them.
const ButtonFunction::Table& ButtonFunctionTable();
