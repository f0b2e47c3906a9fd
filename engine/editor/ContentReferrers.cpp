/*
 * Finds which content files name a given file by walking the tree below the root and narrowing the
 * candidates from cheap tests to costly ones: extension, skip list, a text search for the quoted
 * name, then a walk through the parsed JSON. The folder of the named file selects rows of the
 * namings table, and the folder of each candidate narrows them further. Nothing is kept between
 * calls, so each call reads the files again. ReferrerLines turns the resulting list into text for
 * a question.
 */
#include "editor/ContentReferrers.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string_view>

#include "core/ContentName.h"
#include "core/SaveFile.h"

namespace fs = std::filesystem;

namespace {

// Compared exactly with what path::extension returns, so the dot belongs to each entry and case
// matters.
constexpr std::array<std::string_view, 5> kContentExtensions = {".json", ".qws", ".scene", ".tsj", ".tmj"};

// Where files of a kind (the folder below the root that holds them) are named: under `key` in the files
// of the folder `in` ("" for any folder). A tile property is an object {"name": key, "value": name}.
struct Naming {
    std::string_view kind;
    std::string_view in;
    std::string_view key;
    bool property;
};

// Keep the count equal to the number of rows: a larger one adds rows with an empty kind, which
// would match a named file lying directly in the root.
constexpr std::array<Naming, 14> kNamings = {{
    {"Objects", "Scenes/Layers", "archetype", false},
    {"Objects", "Tilesets", "EntityType", true},
    {"Objects", "Tilesets", "PropType", true},
    {"Spritesources", "", "SpriteSources", false},
    {"Spritesources", "Animations", "SpriteSheet", false},
    {"Textures", "", "Texture", false},
    {"BehaviouTrees", "", "filename", false},
    {"ParticleBehaviours", "", "Particle Filename", false},
    {"ParticleSprites", "", "Sprite Filename", false},
    {"Scenes/Layers", "Scenes/ScenePkg", "path", false},
    {"Scenes/Layers", "Scenes/Layers", "ParentScene", false},
    {"Scenes/Layers", "Menus", "MainLayerName", false},
    {"Scenes/Layers", "Menus", "BackdropName", false},
    {"Scenes/ScenePkg", "Scenes/Layers", "NextScenePKG", false},
}};

// The second package naming: the package list names its packages.
constexpr std::string_view kListFolder = "Scenes";
constexpr std::string_view kListKey = "path";

// The slash test keeps the match to whole folder names: "Scenes/Layers" takes in
// "Scenes/Layers/Town" but not "Scenes/LayersOld".
bool InFolder(const std::string& folder, std::string_view in) {
    return in.empty() || folder == in ||
           (folder.size() > in.size() && folder.compare(0, in.size(), in) == 0 && folder[in.size()] == '/');
}

// The folder of `path` below `root` ("Scenes/Layers"); empty when it lies directly in the root.
std::string FolderBelow(const fs::path& root, const fs::path& path) {
    // On an error the relative path is empty, and so is the folder. The generic form has forward
    // slashes, as the table does.
    std::error_code ec;
    return fs::relative(path, root, ec).parent_path().generic_string();
}

bool IsString(const rapidjson::Value& value, const std::string& name) {
    return value.IsString() && std::string_view(value.GetString(), value.GetStringLength()) == name;
}

// Whether `value` names `name` under a key the namings of this file accept.
bool Names(const rapidjson::Value& value, const std::string& name, const std::vector<const Naming*>& namings) {
    // An array carries no key of its own, so its items are searched with the same namings; a bare
    // string in it matches nothing here.
    if (value.IsArray()) {
        for (const rapidjson::Value& item : value.GetArray())
            if (Names(item, name, namings))
                return true;
        return false;
    }
    if (!value.IsObject())
        return false;
    // Both are looked up once per object because all property rows test the same pair. With the
    // key "EntityType" and the name "Crate", {"name": "EntityType", "value": "Crate"} matches.
    const auto found = value.FindMember("name");
    const auto given = value.FindMember("value");
    for (const Naming* naming : namings) {
        if (naming->property) {
            if (found != value.MemberEnd() && given != value.MemberEnd() && found->value.IsString() &&
                found->value.GetString() == naming->key && IsString(given->value, name))
                return true;
            continue;
        }
        // The key is a view, so its length is passed along rather than relying on a terminator.
        const auto member = value.FindMember(rapidjson::StringRef(naming->key.data(), naming->key.size()));
        if (member == value.MemberEnd())
            continue;
        if (IsString(member->value, name))
            return true;
        // A key may also hold a list of names; only strings directly in that list count.
        if (member->value.IsArray())
            for (const rapidjson::Value& item : member->value.GetArray())
                if (IsString(item, name))
                    return true;
    }
    // The descent goes through every member whatever its key, so a naming counts at any depth.
    for (const auto& member : value.GetObject())
        if ((member.value.IsObject() || member.value.IsArray()) && Names(member.value, name, namings))
            return true;
    return false;
}

} // namespace

std::vector<std::string> ContentReferrers(const fs::path& root, const std::string& name, const fs::path& named,
                                          const std::vector<fs::path>& skipped) {
    std::vector<std::string> found;
    if (name.empty())
        return found;
    // The quotes keep a search for "Crate" from stopping at "BigCrate".
    const std::string quoted = "\"" + name + "\"";
    // The kind must equal a row's folder exactly: a file in "Objects/Old" has no known kind, and
    // its referrers are found by text alone.
    const std::string kind = FolderBelow(root, named);
    const bool known = std::any_of(kNamings.begin(), kNamings.end(), [&](const Naming& n) { return n.kind == kind; });
    // Kept out of the table because it needs an exact folder match. InFolder would let "Scenes"
    // cover "Scenes/ScenePkg" too, where "path" names layers and not packages.
    constexpr Naming kList{"Scenes/ScenePkg", kListFolder, kListKey, false};
    std::error_code ec;
    // Canonical paths make different spellings of one file compare equal, and the weak form also
    // accepts a path that does not exist.
    std::vector<fs::path> skip{fs::weakly_canonical(named, ec)};
    for (const fs::path& other : skipped)
        skip.push_back(fs::weakly_canonical(other, ec));
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // Separate from `ec`, which ends the walk when set: trouble with one entry must only skip
        // that entry.
        std::error_code kindError;
        if (!it->is_regular_file(kindError) || it->is_symlink(kindError))
            continue;
        const fs::path& path = it->path();
        const std::string extension = path.extension().string();
        if (std::find(kContentExtensions.begin(), kContentExtensions.end(), extension) == kContentExtensions.end() ||
            SaveFile::IsTemporary(path.filename().string()))
            continue;
        std::error_code same;
        if (std::find(skip.begin(), skip.end(), fs::weakly_canonical(path, same)) != skip.end())
            continue;
        // A file that cannot be opened yields empty text, which the search below rejects.
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find(quoted) == std::string::npos)
            continue;
        // Stays true when the kind is unknown or the parse fails, so the text match above decides.
        bool names = true;
        rapidjson::Document doc;
        // A file that is no JSON is listed on its text alone: better named once too often than missed.
        if (known && !doc.Parse(text.c_str(), text.size()).HasParseError()) {
            const std::string folder = FolderBelow(root, path);
            std::vector<const Naming*> namings;
            for (const Naming& naming : kNamings)
                if (naming.kind == kind && InFolder(folder, naming.in))
                    namings.push_back(&naming);
            if (kind == kList.kind && folder == kList.in)
                namings.push_back(&kList);
            // Without a row for this folder the string is something else that happens to be equal:
            // an archetype's name in a file under "Menus" is not a reference.
            names = !namings.empty() && Names(doc, name, namings);
        }
        if (names)
            found.push_back(fs::relative(path, root, same).generic_string());
    }
    // Directory iteration has no defined order; sorting makes the list repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::string ReferrerLines(const std::vector<std::string>& files, const std::string& name, size_t shown) {
    if (files.empty())
        return std::string();
    std::string text = std::to_string(files.size()) +
                       (files.size() == 1 ? " content file names" : " content files name") + " \"" +
                       ContentName::Shown(name) + "\" and would no longer find it:\n";
    for (size_t i = 0; i < files.size() && i < shown; ++i)
        text += "    " + ContentName::Shown(files[i]) + "\n";
    // The test also keeps the unsigned subtraction from wrapping. Five files with `shown` at 3
    // give three lines and "... and 2 more".
    if (files.size() > shown)
        text += "    ... and " + std::to_string(files.size() - shown) + " more\n";
    return text;
}
