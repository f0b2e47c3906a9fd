/*
 * Opens a script library once per name, from a copy in the temp folder, and counts its holders;
 * the last Release, or an Unload, closes it and removes the copy. One process-wide registry keeps
 * the entries, the script objects they own and the users to tell before the code goes. A Load or
 * Retain that succeeds is paired with a Release, and a user that keeps pointers into a library
 * calls Track. The registry has no lock, so calls must not overlap between threads.
 */
#include "editor/ScriptLibraries.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/ContentName.h"
#include "core/Log.h"
#include "editor/ScriptSDK.h"

namespace fs = std::filesystem;

namespace {

struct Loaded {
    std::string name;
    LibraryHandle handle = nullptr;
    // Loads not yet released; the entry is closed when this reaches 0.
    int count = 0;
    fs::path copy;
    // Held open with a shared lock while loaded: a copy nobody holds is one of a process that ended.
    int lock = -1;
    // Owned here and deleted just before the library closes, as their code lives in it.
    std::vector<ScriptBase*> objects;
};

// Somebody to call when `handle` unloads. `user` is the key: Track keeps one record for each.
struct User {
    void* user;
    LibraryHandle handle;
    ScriptLibraries::UnloadedCallback unloaded;
};

struct Registry {
    // Owns the entries; byHandle only points at them, so both maps must gain and lose an entry
    // together.
    std::unordered_map<std::string, std::unique_ptr<Loaded>> byName;
    std::unordered_map<LibraryHandle, Loaded*> byHandle;
    std::vector<User> users;
    // The last load error printed per name, so a library that keeps failing is reported once.
    std::unordered_map<std::string, std::string> lastError;
    // Only counts up, so a reloaded library gets a new file name within this process.
    unsigned copies = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Copies are made, and removed, only in a real folder inside Data: never through a link (which
// would put them, and their removal, in the folder it leads to). False, with the reason, otherwise.
bool CopiesFolderUsable(Report& report) {
    // Without its last "/", which would follow a link.
    const std::string folder = fs::path(ScriptLibraries::kTempFolder).parent_path().string();
    if (!ContentName::StaysInData(folder, report))
        return false;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    // symlink_status looks at the link itself, not its target. A folder that does not exist yet
    // passes, because Load creates it.
    if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_directory(status)))
        return report.Keep(folder + " is not a folder of its own (a link or a file in its place)");
    return true;
}

// Compares with the last error only: a different error is printed, and so is the first one if it
// comes back after that.
void ReportOnce(Registry& registry, const std::string& name, const std::string& error) {
    std::string& last = registry.lastError[name];
    if (last == error)
        return;
    last = error;
    Log::Line() << "Script library " << name << ": " << error;
}

void UnloadEntry(Registry& registry, Loaded* loaded) {
    // Users first: they drop their handles, objects and handlers while the code is still there.
    std::vector<User> told;
    for (auto it = registry.users.begin(); it != registry.users.end();) {
        if (it->handle == loaded->handle) {
            told.push_back(*it);
            it = registry.users.erase(it);
        } else {
            ++it;
        }
    }
    for (const User& user : told)
        user.unloaded(user.user);
    // Must come before dlclose: the objects' destructors are code of the library.
    for (ScriptBase* object : loaded->objects)
        delete object;
    if (dlclose(loaded->handle) != 0)
        Log::Line() << "Script library " << loaded->name << ": " << dlerror();
    std::error_code ec;
    Report why;
    // Checked again, since the folder may have been replaced since the copy was made.
    if (CopiesFolderUsable(why))
        fs::remove(loaded->copy, ec);
    // The lock goes after the file, so RemoveDeadCopies in another process does not find the copy
    // unheld in between.
    if (loaded->lock >= 0)
        close(loaded->lock);
    // byName goes last: it owns the entry, and erasing it destroys `loaded`.
    registry.byHandle.erase(loaded->handle);
    registry.byName.erase(loaded->name);
}

} // namespace

std::string ScriptLibraries::LibraryPath(const std::string& name) {
    return std::string(kFolder) + name + std::string(kExtension);
}

LibraryHandle ScriptLibraries::Load(const std::string& name) {
    Registry& registry = TheRegistry();
    // A name already open gets the same handle, even if the file was rebuilt meanwhile. New code
    // is seen only after the old entry has unloaded.
    auto found = registry.byName.find(name);
    if (found != registry.byName.end()) {
        ++found->second->count;
        return found->second->handle;
    }
    const fs::path source = LibraryPath(name);
    std::error_code ec;
    const fs::file_status status = fs::status(source, ec);
    if (!fs::is_regular_file(status)) {
        // Not built yet says nothing; anything else in its place is reported.
        if (fs::exists(status))
            ReportOnce(registry, name, source.string() + " is not a file (a folder in its place?); nothing is loaded");
        return nullptr;
    }
    Report why;
    if (!ContentName::StaysInData(source.string(), why) || !CopiesFolderUsable(why)) {
        ReportOnce(registry, name, why.Text() + "; nothing is loaded");
        return nullptr;
    }
    fs::create_directories(kTempFolder, ec);
    // The open library is the copy, so a build can replace the source file meanwhile. Process 4321
    // loading "door" as its first copy names it "door-4321-1" plus the extension.
    const fs::path copy = fs::path(kTempFolder) / (name + "-" + std::to_string(getpid()) + "-" +
                                                   std::to_string(++registry.copies) + std::string(kExtension));
    if (!fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec)) {
        ReportOnce(registry, name, "cannot copy " + source.string() + ": " + ec.message());
        return nullptr;
    }
    // O_CLOEXEC keeps the descriptor from programs this process starts; one that inherited it
    // would hold the lock after this process ended.
    const int lock = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    // Does not wait: RemoveDeadCopies may hold the exclusive lock at this moment. The load then
    // fails, and a later one makes a new copy.
    if (lock >= 0 && flock(lock, LOCK_SH | LOCK_NB) != 0) {
        close(lock);
        ReportOnce(registry, name, "cannot lock " + copy.string());
        fs::remove(copy, ec);
        return nullptr;
    }
    // RTLD_NOW makes a missing symbol fail here instead of in the middle of a call. RTLD_LOCAL
    // keeps the equally named "CreateScript" of several libraries apart.
    LibraryHandle handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once and kept, because dlerror clears its message when it is called.
        const char* error = dlerror();
        ReportOnce(registry, name, error != nullptr ? error : "cannot load");
        fs::remove(copy, ec);
        if (lock >= 0)
            close(lock);
        return nullptr;
    }
    // Forgetting the error lets the same failure be reported again if it returns after this
    // success.
    registry.lastError.erase(name);
    auto loaded = std::make_unique<Loaded>();
    loaded->name = name;
    loaded->handle = handle;
    loaded->count = 1;
    loaded->copy = copy;
    loaded->lock = lock;
    registry.byHandle[handle] = loaded.get();
    registry.byName[name] = std::move(loaded);
    return handle;
}

int ScriptLibraries::RemoveDeadCopies() {
    int removed = 0;
    Report why;
    if (!CopiesFolderUsable(why)) {
        Log::Line() << "Script libraries: " << why.Text() << "; nothing there is removed";
        return removed;
    }
    std::error_code ec;
    for (fs::directory_iterator it(kTempFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind))
            continue;
        // A live process holds a shared lock on each copy it loaded; the kernel drops it when the
        // process dies, whatever its id is later given to.
        const int fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Copies this process has loaded are kept too: flock locks belong to the open file, so
        // even its own shared lock blocks this one.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code gone;
            // False without an error means the file was already gone, which is neither counted nor
            // reported.
            if (fs::remove(it->path(), gone))
                ++removed;
            else if (gone)
                Log::Line() << "Script libraries: cannot remove " << it->path().string() << ": " << gone.message();
        }
        close(fd);
    }
    return removed;
}

std::string ScriptLibraries::LastError(const std::string& name) {
    const Registry& registry = TheRegistry();
    auto found = registry.lastError.find(name);
    return found != registry.lastError.end() ? found->second : std::string();
}

// Adds a holder to an open library. False means the handle is not open, and the caller must not
// keep it.
bool ScriptLibraries::Retain(LibraryHandle handle) {
    auto& byHandle = TheRegistry().byHandle;
    auto found = byHandle.find(handle);
    if (handle == nullptr || found == byHandle.end())
        return false;
    ++found->second->count;
    return true;
}

// With two holders the first Release only lowers the count to 1; the second unloads. After an
// Unload the handle is unknown, so a late Release returns false and changes nothing.
bool ScriptLibraries::Release(LibraryHandle handle) {
    Registry& registry = TheRegistry();
    auto found = registry.byHandle.find(handle);
    if (handle == nullptr || found == registry.byHandle.end())
        return false;
    Loaded* loaded = found->second;
    if (--loaded->count <= 0)
        UnloadEntry(registry, loaded);
    return true;
}

// Closes the library whatever its count. Holders that called Track are told; the others are left
// with a handle that IsLoaded denies.
void ScriptLibraries::Unload(const std::string& name) {
    Registry& registry = TheRegistry();
    auto found = registry.byName.find(name);
    if (found != registry.byName.end())
        UnloadEntry(registry, found->second.get());
}

bool ScriptLibraries::IsLoaded(LibraryHandle handle) {
    return handle != nullptr && TheRegistry().byHandle.count(handle) != 0;
}

bool ScriptLibraries::IsLoaded(const std::string& name) { return TheRegistry().byName.count(name) != 0; }

int ScriptLibraries::LoadCount(const std::string& name) {
    Registry& registry = TheRegistry();
    auto found = registry.byName.find(name);
    return found == registry.byName.end() ? 0 : found->second->count;
}

void* ScriptLibraries::Symbol(LibraryHandle handle, const char* symbol) {
    // Keeps a handle that has been closed from reaching dlsym.
    if (!IsLoaded(handle))
        return nullptr;
    return dlsym(handle, symbol);
}

// Each call makes a new object, which the entry owns: callers must not delete it, and it is gone
// once the library unloads.
ScriptBase* ScriptLibraries::CreateScript(LibraryHandle handle) {
    auto create = reinterpret_cast<CreateScriptFunction>(Symbol(handle, "CreateScript"));
    if (create == nullptr)
        return nullptr;
    ScriptBase* object = create();
    if (object != nullptr)
        TheRegistry().byHandle[handle]->objects.push_back(object);
    return object;
}

void ScriptLibraries::Track(LibraryHandle handle, void* user, UnloadedCallback unloaded) {
    Registry& registry = TheRegistry();
    // Tracking again moves the existing record to the new handle, so a user is told once and only
    // about its latest library.
    for (User& existing : registry.users) {
        if (existing.user == user) {
            existing.handle = handle;
            existing.unloaded = unloaded;
            return;
        }
    }
    registry.users.push_back(User{user, handle, unloaded});
}

// Does nothing for an unknown user, which is the case during an unload, when the record is already
// taken out.
void ScriptLibraries::Untrack(void* user) {
    auto& users = TheRegistry().users;
    for (auto it = users.begin(); it != users.end(); ++it) {
        if (it->user == user) {
            users.erase(it);
            return;
        }
    }
}

const std::string& ScriptLibraries::EngineLibraryPath() {
    static const std::string path = [] {
        // dladdr names the binary that holds the given function, which is the one this code was
        // linked into. The result is worked out once, so a relative name is resolved against the
        // working folder of the first call; it is empty when the lookup fails.
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&ScriptLibraries::LibraryPath), &info) == 0 || info.dli_fname == nullptr)
            return std::string();
        std::error_code ec;
        const fs::path absolute = fs::absolute(info.dli_fname, ec);
        return ec ? std::string(info.dli_fname) : absolute.string();
    }();
    return path;
}
