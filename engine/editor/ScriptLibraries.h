#pragma once
#include <string>
#include <string_view>

#include "core/Action.h"

class ScriptBase;

// The script libraries loaded in the process (dlopen), counted per script name. Each library is loaded
// from a copy of its own under "./Data/Scripts/dll/temp/", so a rebuilt library is never mistaken for
// the loaded one (the loader caches by path). When a library is unloaded, every user tracked on it is
// told first, and the script objects it created are deleted while its code is still mapped.
// Main thread only.
class ScriptLibraries {
public:
    static constexpr std::string_view kExtension = QW_SCRIPT_EXTENSION;
    static constexpr std::string_view kFolder = "./Data/Scripts/dll/";
    static constexpr std::string_view kTempFolder = "./Data/Scripts/dll/temp/";

    // "./Data/Scripts/dll/" + name + ".so".
    static std::string LibraryPath(const std::string& name);

    // The name's library: a name that is loaded gives the same handle once more; otherwise a fresh
    // copy of its file is loaded. Null when there is no file or it does not load (one line per new
    // error).
    static LibraryHandle Load(const std::string& name);
    // Removes the copies in the temporary folder that no running process holds (left by one that was
    // killed); answers how many.
    static int RemoveDeadCopies();
    // Why the name's last load failed (as its line said); empty after a load that worked.
    static std::string LastError(const std::string& name);
    // One more load of a loaded library (a copy of a component holds its own). False when not loaded.
    static bool Retain(LibraryHandle handle);
    // One release; the last one unloads the library. False when the handle is not loaded.
    static bool Release(LibraryHandle handle);
    // Releases the name's library until it is unloaded.
    static void Unload(const std::string& name);
    static bool IsLoaded(LibraryHandle handle);
    static bool IsLoaded(const std::string& name);
    // How many loads of the name are held; 0 when it is not loaded.
    static int LoadCount(const std::string& name);
    // The exported symbol, or null.
    static void* Symbol(LibraryHandle handle, const char* symbol);

    // Calls "CreateScript" of the library; the object is deleted when the library unloads. Null when
    // the library does not export it or returns nothing.
    static ScriptBase* CreateScript(LibraryHandle handle);

    // A user holds the handle (and what came from it) until the library unloads; then `unloaded` is
    // called once with `user`, and the user is forgotten.
    using UnloadedCallback = void (*)(void* user);
    static void Track(LibraryHandle handle, void* user, UnloadedCallback unloaded);
    static void Untrack(void* user);

    // The engine library file this code runs from.
    static const std::string& EngineLibraryPath();
};
