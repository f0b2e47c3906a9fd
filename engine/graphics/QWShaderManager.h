#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Module.h"
#include "core/Report.h"

class Shader;

// Owns every shader program and finds them by name. The list "./Data/Shaders/paths.json" names the
// descriptions to build, in load order.
class QWShaderManager : public Module {
public:
    static std::string_view Name() { return "QWShaderManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // Reads the list file and builds the listed shaders.
    void LoadShaders();
    // The first loaded shader of that name, or null (with a message).
    Shader* Get(std::string name);
    // The names of the loaded shaders in load order.
    std::vector<std::string> GetShaderList();
    // Creates a shader from the template stages, adds it to the list file and reloads. Refuses a name
    // that is not a plain file name, and never replaces an existing description or stage file.
    void NewShader(std::string name);
    // Rebuilds every listed shader from disk. Shaders handed out before stay alive.
    void Reload();
    // Changes whenever the set of shaders changes (load, reload, shutdown), never to a value another
    // manager had: whoever keeps shaders found here looks them up again when it differs.
    unsigned Generation() const { return mGeneration; }

    // The "path" values of list-file text; false, with one line in `report`, when the text is not
    // valid JSON. Elements without a string "path" are skipped.
    static bool ParseList(const std::string& text, std::vector<std::string>& paths, Report& report);
    // The list file's text for these paths.
    static std::string WriteList(const std::vector<std::string>& paths);
    // The description text of a new shader `name`.
    static std::string WriteDescription(const std::string& name);
    // True when `name` may become a file name below the shader folder.
    static bool IsValidName(const std::string& name);

private:
    void DropShaders();
    void NextGeneration();

    std::vector<std::pair<Shader*, std::string>> mShaders;
    std::vector<std::string> mPaths;
    // Shaders dropped by a reload: pointers to them stay valid until shutdown.
    std::vector<Shader*> mRetired;
    unsigned mGeneration = 0;
};
