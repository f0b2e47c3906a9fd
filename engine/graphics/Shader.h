#pragma once
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

// One stage of a program: its kind and its source file.
struct ShaderSource {
    GLenum stage = 0;
    std::string file;
};

// One OpenGL program built from a description "./Data/Shaders/<name>.json" and its stage files in
// "./Data/Shaders/Data/". Problems are printed and the program object is created all the same, but a
// program with a stage that failed to compile is not linked. The program itself is never deleted.
class Shader {
public:
    Shader() = default;

    // Reads the description of `name` and builds the program.
    void Read(std::string name);

    // Parses description text. False when it is not valid JSON; otherwise `name` is set when the
    // description has a string "name", and `sources` gets the string stages in the order vertex,
    // fragment, compute (values of another type count as missing), holding their base names.
    // When `problem` is given it gets the reason and offset of a parse failure, or names the stage keys
    // that were skipped for not being strings.
    static bool ParseDescription(const std::string& text, std::string& name, std::vector<ShaderSource>& sources,
                                 std::string* problem = nullptr);

    void check(unsigned int object, bool isProgram) const;

    void use() const;
    void remove() const;
    void setTextureOffset(float x, float y) const;
    void setFullTransform(glm::mat4 model, glm::mat4 view, glm::mat4 projection) const;
    void setBool(const std::string& name, bool value) const;
    void setInt(const std::string& name, int value) const;
    void setFloat(const std::string& name, float value) const;
    void setMat4(const std::string& name, glm::mat4 value) const;
    void setFloat2v(const std::string& name, const float* value) const;
    void setVec4(const std::string& name, glm::vec4 value) const;

    unsigned int GetID() const { return mID; }
    const std::string& GetName() const { return mName; }
    const std::string& GetPath() const { return mPath; }
    const std::vector<ShaderSource>& GetSources() const { return mSources; }

private:
    void Init(std::vector<ShaderSource> sources);
    // Reports a failed compile with the stage and its file; true when the stage compiled.
    bool CompileSucceeded(unsigned int stage, const char* stageName, const std::string& file) const;
    GLint Location(const std::string& name) const;

    unsigned int mID = 0;
    std::string mName = "unintialized";
    std::string mPath = "unintialized";
    std::vector<ShaderSource> mSources;
};
