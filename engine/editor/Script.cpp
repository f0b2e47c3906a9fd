/*
 * Connects an entity to its script library: reads and writes the saved name and variables, parses
 * variables out of source text, links the library and runs the script object. While mLibrary is
 * set the component holds one counted load and is tracked in ScriptLibraries, so an unload started
 * elsewhere clears its pointers through DropLibrary. On its own way out it calls Untrack before
 * Release, which keeps that callback from reaching it. Update moves mStateCurr to mStateNext by
 * way of the object's Exit and Init.
 */
#include "editor/Script.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "editor/ScriptLibraries.h"
#include "editor/ScriptSDK.h"
#include "scene/QWEntityFactory.h"
#include "scene/Scene.h"
#include "world/Collider.h"

namespace {
constexpr const char* kInGameUI = "InGame UI";

// The value of a public variable: "true"/"false" give 1/0; otherwise the leading number of the text
// (so "2.5f" is 2.5). False when the text starts with no number or the number is beyond a float.
bool ReadValue(const std::string& text, float& value) {
    if (text == "true" || text == "false") {
        value = text == "true" ? 1.0f : 0.0f;
        return true;
    }
    // strtof sets errno only on failure, so an old ERANGE would otherwise refuse a good number.
    // "1e39" gives ERANGE and leaves `value` as it was.
    errno = 0;
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || errno == ERANGE)
        return false;
    value = read;
    return true;
}

// The two words of a declaration are joined because Parse drops all white space before it
// compares.
bool IsKeyword(const std::string& token) {
    return token == "publicInt" || token == "publicFloat" || token == "publicBool";
}
} // namespace

Script::Script(unsigned entityId) : Component(entityId) {}

Script::Script(const Script& other) : Component(other) { *this = other; }

// Shares the other's library and script object. Giving up the old load first cannot unload a
// library both use, because `other` still holds its own load.
Script& Script::operator=(const Script& other) {
    if (this == &other)
        return *this;
    Component::operator=(other);
    if (mLibrary != nullptr) {
        ScriptLibraries::Untrack(this);
        ScriptLibraries::Release(mLibrary);
        mLibrary = nullptr;
    }
    mBuilding = other.mBuilding;
    mVars = other.mVars;
    mStateCurr = other.mStateCurr;
    mStateNext = other.mStateNext;
    mOutput = other.mOutput;
    mFailed = other.mFailed;
    mCollisionHandler = other.mCollisionHandler;
    mName = other.mName;
    mEditTime = other.mEditTime;
    mCompileTime = other.mCompileTime;
    mLibTime = other.mLibTime;
    mBuiltFrom = other.mBuiltFrom;
    mScriptObject = other.mScriptObject;
    mDetached = other.mDetached;
    mType = other.mType;
    TakeLoad(other.mLibrary);
    return *this;
}

Script::~Script() {
    // Untracking first matters: if this was the last load, Release unloads the library and would
    // call back into an object being destroyed.
    if (mLibrary != nullptr) {
        ScriptLibraries::Untrack(this);
        ScriptLibraries::Release(mLibrary);
        mLibrary = nullptr;
    }
    RemoveBuildLogs();
}

void Script::TakeLoad(LibraryHandle library) {
    // Retain refuses a handle that is no longer loaded; mLibrary then stays null and there is
    // nothing to release later.
    if (library == nullptr || !ScriptLibraries::Retain(library))
        return;
    mLibrary = library;
    ScriptLibraries::Track(mLibrary, this, &Script::LibraryUnloaded);
}

void Script::LibraryUnloaded(void* self) { static_cast<Script*>(self)->DropLibrary(); }

// Leaves the load count alone: a caller that still holds a load must release it itself. When an
// unload calls this, the entry is already going and no Release is due.
void Script::DropLibrary() {
    ScriptLibraries::Untrack(this);
    mLibrary = nullptr;
    mScriptObject = nullptr;
    if (mCollisionHandler != nullptr) {
        // The handler's code goes with the library: the collider must not call it any more.
        if (ECS* store = ParentECS())
            if (auto* colliders = store->FindComponentManager<Collider>())
                if (Collider* collider = colliders->Find(ID()); collider && collider->Handler() == mCollisionHandler)
                    collider->ClearCollisionHandler();
        mCollisionHandler = nullptr;
    }
}

bool Script::ValidName(std::string_view name) {
    if (name.empty())
        return false;
    // The cast is needed because isalnum is undefined for negative char values. A name such as
    // "../door" fails on '.' and '/', so it cannot lead a path out of the script folders.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

bool Script::CheckName(const std::string& name, Report& report) {
    if (ValidName(name))
        return true;
    return report.Fail("Script: \"" + name +
                       "\" is not a script name (letters, digits and _ only); nothing is built or loaded");
}

std::string Script::SourcePath(const std::string& name) { return "./Data/Scripts/" + name + ".cpp"; }

std::string Script::LogPath(const std::string& name, const char* log) {
    return std::string(ScriptLibraries::kFolder) + name + "/" + name + log + ".txt";
}

void Script::Read(rapidjson::Value& object) {
    const std::string name = JsonHelper::GetString(object, "name");
    if (Report refused; name.empty() || !CheckName(name, refused))
        return;
    CompileAndLink(name);
    const rapidjson::Value* vars = JsonHelper::GetObject(object, "vars");
    if (vars == nullptr)
        return;
    // Walks the known variables, not the saved ones: a saved variable missing from mVars is
    // ignored, and a known one that was not saved keeps its value.
    for (auto& [var, value] : mVars) {
        const rapidjson::Value* member = JsonHelper::Find(*vars, var.c_str());
        if (member == nullptr)
            continue;
        // NAN stands for "not a number", so one test refuses wrong types too. 1e39 is finite as a
        // double but above FLT_MAX, and casting it to float would be undefined.
        const double number = member->IsNumber() ? member->GetDouble() : NAN;
        if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
            Log::Line() << "Script " << name << ": variable \"" << var << "\" is not a float; it keeps " << value;
            continue;
        }
        value = static_cast<float>(number);
    }
}

void Script::Write(PrettyWriter& json) const {
    json.StartObject();
    json.Key("type");
    json.String("Script");
    json.Key("name");
    json.String(mName.c_str(), static_cast<rapidjson::SizeType>(mName.size()));
    json.Key("vars");
    json.StartObject();
    // The map is ordered by name, so the same variables are written in the same order at each
    // save.
    for (const auto& [var, value] : mVars) {
        json.Key(var.c_str(), static_cast<rapidjson::SizeType>(var.size()));
        SaveFile::Double(json, value, "Script." + var);
    }
    json.EndObject();
    json.EndObject();
}

// Collects initial values into mVars. "public Float speed = 2.5f;" shrinks to
// "publicFloatspeed=2.5f;": the keyword matches, the read-ahead puts "speed" in pending and "2.5f"
// in token, and mVars["speed"] becomes 2.5. A declaration without '=' leaves pending empty and
// adds nothing.
void Script::Parse(std::istream& source) {
    std::string text;
    for (auto it = std::istreambuf_iterator<char>(source); it != std::istreambuf_iterator<char>(); ++it)
        if (!std::isspace(static_cast<unsigned char>(*it)))
            text.push_back(*it);
    std::string token;
    std::string pending;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        token.push_back(c);
        // The whole token must equal a keyword, so text gathered since the last clearing hides
        // one. That is why ':' and ';' clear the token below: "public:" must not stick to the
        // keyword after it.
        if (IsKeyword(token)) {
            // Read ahead to the end of the declaration; the walk itself goes on from here.
            token.clear();
            for (size_t j = i + 1; j < text.size() && text[j] != ';'; ++j) {
                if (text[j] == '=') {
                    pending = token;
                    token.clear();
                    if (j + 1 < text.size())
                        token.push_back(text[++j]);
                } else {
                    token.push_back(text[j]);
                }
            }
        }
        if (!pending.empty() && !token.empty()) {
            float value = 0.0f;
            if (ReadValue(token, value))
                mVars[pending] = value;
            pending.clear();
            token.clear();
        }
        if (c == ':' || c == ';')
            token.clear();
    }
}

void Script::link() {
    // Lets go of the old load first, so that Load can open a fresh copy if nobody else holds the
    // library; otherwise it returns the one already open.
    if (mLibrary != nullptr) {
        ScriptLibraries::Untrack(this);
        ScriptLibraries::Release(mLibrary);
        DropLibrary();
    }
    mLibrary = ScriptLibraries::Load(mName);
    if (mLibrary == nullptr)
        return;
    ScriptLibraries::Track(mLibrary, this, &Script::LibraryUnloaded);
    // A library without "CreateScript" stays loaded and tracked, but Update does nothing for it.
    // "CollisionHandler" is optional: Symbol gives null when it is absent, and Update then sets no
    // handler.
    if (ScriptBase* object = ScriptLibraries::CreateScript(mLibrary)) {
        mScriptObject = object;
        mCollisionHandler =
            reinterpret_cast<CollisionHandlerFunction>(ScriptLibraries::Symbol(mLibrary, "CollisionHandler"));
        mDetached = false;
    }
}

void Script::Detatch() {
    if (mLibrary != nullptr) {
        // DropLibrary clears mLibrary, so the handle is kept for Release. Dropping first takes the
        // handler off the collider while its code is still loaded.
        LibraryHandle library = mLibrary;
        DropLibrary();
        ScriptLibraries::Release(library);
    }
    mName.clear();
    mDetached = true;
}

void Script::DetachStore(ECS& store) {
    if (auto* scripts = store.FindComponentManager<Script>()) {
        // The ids are copied first and each script is looked up again, so the loop holds no
        // pointer into the store while libraries unload.
        std::vector<unsigned> ids;
        scripts->CollectIds(ids);
        for (unsigned id : ids)
            if (Script* script = scripts->Find(id))
                script->Detatch();
    }
}

void Script::Update(float dt) {
    (void)dt;
    // A detached script, or one whose library made no object, has nothing to run.
    if (mLibrary == nullptr || mDetached || mScriptObject == nullptr)
        return;
    ECS* store = ParentECS();
    const Scene* layer = Scene::Of(store);
    // While editing only the in-game UI runs its scripts.
    if (Time::IsFrozen() && (layer == nullptr || layer->GetName() != kInGameUI))
        return;
    if (layer != nullptr && !layer->mActive)
        return;
    // The states start at -1 and 0, so the first run calls Exit and then Init. A state that Init
    // asks for is entered at the next Update, since the pair is compared once per call.
    if (mStateNext != mStateCurr) {
        mScriptObject->Exit(*this);
        mStateCurr = mStateNext;
        mScriptObject->Init(*this);
        // Set after Init, so a collider that Init adds gets the handler too. If Init unloaded the
        // library, DropLibrary has made the handler null and nothing is set.
        if (mCollisionHandler != nullptr && store != nullptr)
            if (auto* colliders = store->FindComponentManager<Collider>())
                if (Collider* collider = colliders->Find(ID()))
                    collider->SetCollisionHandler(mCollisionHandler);
    }
    // Init or Exit may have unloaded the library.
    if (mScriptObject != nullptr)
        mScriptObject->Update(*this);
}

// Gives the script its last Exit but keeps the library; the load is given back by Detatch or the
// destructor.
void Script::Shutdown() {
    if (mScriptObject != nullptr)
        mScriptObject->Exit(*this);
}

Entity Script::SpawnEntity(ECS* ecs, std::string name) { return QWEntityFactory::Create(ecs, std::move(name)); }
