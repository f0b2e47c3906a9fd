#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The content files below `root` (layers, packages, archetypes, sprite sources, particles, trees,
// tile sets and maps) that name `name` as a JSON string, `except` left out; paths relative to `root`,
// sorted. Links to folders are not followed.
std::vector<std::string> ContentReferrers(const std::filesystem::path& root, const std::string& name,
                                          const std::filesystem::path& except);

// The lines a question adds for them ("" when there are none): at most `shown` files, then a count.
std::string ReferrerLines(const std::vector<std::string>& files, const std::string& name, size_t shown);
