/*
 * Builds shaders from a JSON list of paths, hands them out by name, and can add a new one on disk.
 * Loading reads the list into mPaths, builds a shader for each accepted path and then moves the
 * generation on. A reload first sets the current shaders aside in mRetired, because other code may
 * still hold their pointers, and only shutdown deletes them. Creating a shader writes its
 * description and stage files, then the list, and ends with the same reload, so the new entry
 * comes in through the ordinary load path.
 */
#include "graphics/QWShaderManager.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "graphics/Shader.h"

namespace fs = std::filesystem;

namespace {

const std::string kShaderFolder = "./Data/Shaders/";
const std::string kStageFolder = "./Data/Shaders/Data/";
const std::string kListName = "paths";
constexpr size_t kMaxNameLength = 64;

std::string ListPath() { return kShaderFolder + kListName + ".json"; }

// Looks at the path itself without following a link, so a dangling link still counts as taken. The
// error code keeps a failed query from throwing; it then counts as absent.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The list file as it stands, with a "list" array: an empty list when there is no file; false when the
// file exists but cannot be read, does not parse, or holds something else than a list.
bool ReadListFile(rapidjson::Document& doc) {
    // A new Document is null, and AddMember needs an object.
    doc.SetObject();
    if (!Exists(ListPath())) {
        doc.AddMember("list", rapidjson::Value(rapidjson::kArrayType), doc.GetAllocator());
        return true;
    }
    std::ifstream file(ListPath(), std::ios::binary);
    if (!file.is_open())
        return false;
    std::stringstream text;
    text << file.rdbuf();
    if (file.bad())
        return false;
    Report problem;
    if (!JsonHelper::ParseText(doc, text.str(), problem) || !doc.IsObject())
        return false;
    // Only the missing member is added, so whatever else the file's object holds is written back
    // unchanged later.
    auto list = doc.FindMember("list");
    if (list == doc.MemberEnd()) {
        doc.AddMember("list", rapidjson::Value(rapidjson::kArrayType), doc.GetAllocator());
        return true;
    }
    // NewShader calls PushBack on this member without checking it again, so true must mean that
    // "list" is an array.
    return list->value.IsArray();
}

} // namespace

void QWShaderManager::Init() { LoadShaders(); }

void QWShaderManager::Update() {}

// Each shader sits in either mShaders or mRetired, not both, so the two loops delete it once. From
// here on every pointer handed out earlier is dangling.
void QWShaderManager::Shutdown() {
    for (auto& entry : mShaders)
        delete entry.first;
    mShaders.clear();
    NextGeneration();
    for (Shader* shader : mRetired)
        delete shader;
    mRetired.clear();
}

// Appends to `paths` without clearing it. A null list counts as success with nothing added. With
// three elements of which one lacks a string "path", two are appended, one line is logged and the
// result is true.
bool QWShaderManager::ParseList(const std::string& text, std::vector<std::string>& paths, Report& report) {
    rapidjson::Document doc;
    if (!JsonHelper::ParseContent(doc, text, ListPath(), report))
        return false;
    const rapidjson::Value* list = JsonHelper::GetArray(doc, "list");
    if (list == nullptr)
        return true;
    size_t skipped = 0;
    for (const rapidjson::Value& element : list->GetArray()) {
        if (JsonHelper::IsString(element, "path"))
            paths.push_back(JsonHelper::GetString(element, "path"));
        else
            ++skipped;
    }
    if (skipped != 0)
        Log::Line() << ListPath() << ": skipped " << skipped << " entries without a string \"path\"";
    return true;
}

std::string QWShaderManager::WriteList(const std::vector<std::string>& paths) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("list");
    writer.StartArray();
    for (const std::string& path : paths) {
        writer.StartObject();
        writer.Key("path");
        writer.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return buffer.GetString();
}

// For "glow" the stages become "glowV" and "glowF", the stems of the files NewShader copies the
// templates to; the two must change together.
std::string QWShaderManager::WriteDescription(const std::string& name) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    const std::string vertex = name + "V";
    const std::string fragment = name + "F";
    writer.StartObject();
    writer.Key("name");
    writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    writer.Key("vertex");
    writer.String(vertex.c_str(), static_cast<rapidjson::SizeType>(vertex.size()));
    writer.Key("fragment");
    writer.String(fragment.c_str(), static_cast<rapidjson::SizeType>(fragment.size()));
    writer.EndObject();
    return buffer.GetString();
}

// With no dots or slashes allowed, the name stays a single path component. 64 characters pass and
// 65 do not. "paths" is refused because its description would be the list file itself.
bool QWShaderManager::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength || name == kListName)
        return false;
    for (char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-')
            return false;
    }
    return true;
}

// Appends to mPaths and mShaders, so both must be empty beforehand or earlier entries are built
// twice. An unreadable list adds no paths, yet the generation still advances.
void QWShaderManager::LoadShaders() {
    std::ifstream file(ListPath(), std::ios::binary);
    if (file.is_open()) {
        std::stringstream text;
        text << file.rdbuf();
        std::vector<std::string> paths;
        if (Report unread; ParseList(text.str(), paths, unread))
            mPaths.insert(mPaths.end(), paths.begin(), paths.end());
        file.close();
    }
    for (const std::string& path : mPaths) {
        // A refused path is not built but stays in mPaths, so NewShader still treats that name as
        // listed.
        if (Report refused; !ContentName::Accept(path, "shader", ListPath(), refused))
            continue;
        Shader* shader = new Shader();
        shader->Read(path);
        // Lookups use the name the shader reports after reading, which need not equal its path.
        mShaders.emplace_back(shader, shader->GetName());
    }
    NextGeneration();
}

// The counter is shared by all managers, which keeps their values apart. It starts handing out at
// 1, leaving 0 for a manager that has not loaded yet.
void QWShaderManager::NextGeneration() {
    static std::atomic<unsigned> next{0};
    mGeneration = ++next;
}

// A linear search in load order: of two shaders with the same name, the later one is never
// returned.
Shader* QWShaderManager::Get(std::string name) {
    for (auto& [shader, shaderName] : mShaders) {
        if (shaderName == name)
            return shader;
    }
    Log::Line() << "Unable to find shader!\n";
    return nullptr;
}

std::vector<std::string> QWShaderManager::GetShaderList() {
    std::vector<std::string> names;
    names.reserve(mShaders.size());
    for (const auto& entry : mShaders)
        names.push_back(entry.second);
    return names;
}

void QWShaderManager::NewShader(std::string name) {
    if (!IsValidName(name)) {
        Log::Line() << "Invalid shader name \"" << name << "\": use letters, digits, '_' and '-' only";
        return;
    }
    const fs::path description = kShaderFolder + name + ".json";
    const fs::path fragment = kStageFolder + name + "F.glsl";
    const fs::path vertex = kStageFolder + name + "V.glsl";
    const fs::path fragmentTemplate = kStageFolder + "defaultF.glsl";
    const fs::path vertexTemplate = kStageFolder + "defaultV.glsl";

    // The list is checked as well as the disk, since a name can be listed while its files are
    // missing.
    bool listed = false;
    for (const std::string& path : mPaths)
        listed = listed || path == name;
    if (listed || Exists(description) || Exists(fragment) || Exists(vertex)) {
        Log::Line() << "Shader \"" << name << "\" already exists";
        return;
    }
    if (!fs::is_regular_file(fragmentTemplate) || !fs::is_regular_file(vertexTemplate)) {
        Log::Line() << "Unable to find the shader templates!";
        return;
    }
    // The list is extended as its file stands, every entry kept; a list that cannot be read is never
    // replaced.
    rapidjson::Document listFile;
    // Read before any file is created, so a failure here leaves nothing to undo.
    if (!ReadListFile(listFile)) {
        Log::Line() << "Shader \"" << name << "\" not created: the shader list " << ListPath() << " could not be read";
        return;
    }

    // Write everything or nothing: a failed step removes what this call created.
    std::vector<fs::path> created;
    // Captures `created` by reference and so sees files added after this point. A path goes in
    // only once its step has succeeded, which keeps files this call did not make from being
    // removed.
    auto fail = [&]() {
        std::error_code ec;
        for (const fs::path& path : created)
            fs::remove(path, ec);
        Log::Line() << "Unable to create shader \"" << name << "\"";
    };
    if (Report unsaved; !SaveFile::Write(description.string(), WriteDescription(name), unsaved))
        return fail();
    created.push_back(description);
    for (const auto& [from, to] : {std::pair{fragmentTemplate, fragment}, std::pair{vertexTemplate, vertex}}) {
        std::error_code ec;
        Report why;
        // With copy_options::none an existing target makes the copy fail, even if it appeared
        // after the check above.
        if (!ContentName::StaysInData(to.string(), why) || !fs::copy_file(from, to, fs::copy_options::none, ec))
            return fail();
        created.push_back(to);
    }

    auto& allocator = listFile.GetAllocator();
    rapidjson::Value entry(rapidjson::kObjectType);
    // The allocator makes the document hold its own copy of the name.
    entry.AddMember("path", rapidjson::Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator),
                    allocator);
    listFile["list"].PushBack(entry, allocator);
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    const bool complete = listFile.Accept(writer) && writer.IsComplete();
    // The list is saved last, so it never names a shader whose files are not all written.
    if (Report unsaved; !SaveFile::WriteJson(ListPath(), buffer, complete, unsaved))
        return fail();

    DropShaders();
    mPaths.clear();
    Init();
}

void QWShaderManager::Reload() {
    DropShaders();
    mPaths.clear();
    Init();
}

// Moves the pointers to mRetired without deleting them, so retired shaders add up with each
// reload.
void QWShaderManager::DropShaders() {
    for (auto& entry : mShaders)
        mRetired.push_back(entry.first);
    mShaders.clear();
    NextGeneration();
}
