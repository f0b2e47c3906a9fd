/*
 * Makes the default copy of a node through the branch factory.
 */
#include "behaviour_tree/Branch.h"

#include "behaviour_tree/QWBranchFactory.h"

Branch* Branch::Clone() { return QWBranchFactory::CreateNode(GetName()); }
