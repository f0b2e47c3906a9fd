#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The content files below `root` (layers, packages, archetypes, sprite sources, particles, trees,
// tile sets and maps) that name `name`, the name of the file `named`, which is left out as are the
// files in `skipped`; paths relative to `root`, sorted. Where the kind of `named` (its folder) is known,
// a file names it only where that kind is named (an archetype under "archetype" in a layer, or as the
// "EntityType" of a tile); otherwise any JSON string equal to `name` counts. Links to folders are not
// followed.
std::vector<std::string> ContentReferrers(const std::filesystem::path& root, const std::string& name,
                                          const std::filesystem::path& named,
                                          const std::vector<std::filesystem::path>& skipped = {});

// The lines a question adds for them ("" when there are none): at most `shown` files, then a count.
std::string ReferrerLines(const std::vector<std::string>& files, const std::string& name, size_t shown);
