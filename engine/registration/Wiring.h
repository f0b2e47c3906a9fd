#pragma once

class IEngine;

// Joins the layers: fills every slot through which a lower folder reaches the implementation above it
// (the component, node and button tables, the map and level sides of the world, the editor's views,
// the core's hooks into sound, cameras and items). The launcher calls it before its modules start, and
// the test and benchmark programs before their first test. Reads of `engine` happen later, when the
// slots are used, so it may still be empty.
void Wire(IEngine& engine);
// Empties every slot Wire filled. Safe to call without Wire, and twice.
void Unwire();
