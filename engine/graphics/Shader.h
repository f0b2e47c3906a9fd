#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "core/Report.h"
#include "graphics/Uniform.h"

// One stage of a program: its kind and its source file.
struct ShaderSource {
    GLenum stage = 0;
    std::string file;
};

// One OpenGL program built from a description "./Data/Shaders/<name>.json" and its stage files in
// "./Data/Shaders/Data/". Problems are printed and the program object is created all the same, but a
// program with a stage that failed to compile is not linked. The program itself is never deleted.
// Without a current context only the description is read: there is no program (id 0).
class Shader {
public:
    Shader() = default;

    // Reads the description of `name` and builds the program.
    void Read(std::string name);

    // Parses description text. False when it is not valid JSON; otherwise `name` is set when the
    // description has a string "name", and `sources` gets the string stages in the order vertex,
    // fragment, compute (values of another type count as missing), holding their base names.
    // `report` keeps the reason and offset of a parse failure, or, in one line, the stage keys that were
    // skipped for not being strings. When `defines` is given it gets the names of the description's
    // "defines" array: each is defined in every stage, so that one stage file serves programs that
    // leave out some of its work. Names that are not identifiers are skipped (and named in `report`).
    static bool ParseDescription(const std::string& text, std::string& name, std::vector<ShaderSource>& sources,
                                 Report& report, std::vector<std::string>* defines = nullptr);

    void check(unsigned int object, bool isProgram) const;

    void use() const;
    void remove() const;
    void setTextureOffset(float x, float y) const;
    void setFullTransform(glm::mat4 model, glm::mat4 view, glm::mat4 projection) const;
    void setBool(std::string_view name, bool value) const;
    void setInt(std::string_view name, int value) const;
    void setFloat(std::string_view name, float value) const;
    void setMat4(std::string_view name, glm::mat4 value) const;
    void setFloat2v(std::string_view name, const float* value) const;
    void setVec4(std::string_view name, glm::vec4 value) const;
    // The same for the renderer's own uniforms, found when the program was linked.
    void setInt(Uniform uniform, int value) const;
    void setFloat(Uniform uniform, float value) const;
    void setMat4(Uniform uniform, const glm::mat4& value) const;
    void setVec4(Uniform uniform, glm::vec4 value) const;
    void setVec4Array(Uniform uniform, const glm::vec4* values, int count) const;
    // The uniform's location (-1 when the program has none of that name). The active uniforms are
    // read once when the program is linked; any other name is asked of OpenGL once and then kept.
    GLint Location(std::string_view name) const;
    GLint Location(Uniform uniform) const { return mKnown[static_cast<std::size_t>(uniform)]; }

    unsigned int GetID() const { return mID; }
    const std::string& GetName() const { return mName; }
    const std::string& GetPath() const { return mPath; }
    const std::vector<ShaderSource>& GetSources() const { return mSources; }
    const std::vector<std::string>& GetDefines() const { return mDefines; }

private:
    void Init(std::vector<ShaderSource> sources);
    // Reports a failed compile with the stage and its file; true when the stage compiled.
    bool CompileSucceeded(unsigned int stage, const char* stageName, const std::string& file) const;
    void ReadUniforms();

    unsigned int mID = 0;
    std::string mName = "unintialized";
    std::string mPath = "unintialized";
    std::vector<ShaderSource> mSources;
    std::vector<std::string> mDefines;
    // Uniform locations of the program, sorted by name.
    mutable std::vector<std::pair<std::string, GLint>> mLocations;
    // Locations of the renderer's uniforms; -1 where the program has none (or was never linked).
    std::array<GLint, kUniformCount> mKnown = MissingUniforms();
    static std::array<GLint, kUniformCount> MissingUniforms() {
        std::array<GLint, kUniformCount> none;
        none.fill(-1);
        return none;
    }
};
