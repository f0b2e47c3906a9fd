/*
 * Builds an OpenGL program from a JSON description and sets its uniforms. Read parses the
 * description, checks the stage names and hands the stage paths to Init, which loads the texts,
 * inserts the defines, compiles, links and finally has ReadUniforms collect the locations. Setters
 * look a location up either by enum in a fixed array or by name in a sorted list. They write to
 * whichever program is current, so use() must come before them. Failures are logged rather than
 * thrown, and leave a program object whose known uniforms are all -1.
 */
#include "graphics/Shader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

#include <glm/gtc/type_ptr.hpp>
#include <rapidjson/document.h>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/Report.h"
#include "graphics/GLCall.h"

namespace {
const std::string kShaderFolder = "./Data/Shaders/";
const std::string kStageFolder = "./Data/Shaders/Data/";

// Accepted names are pasted into stage source as "#define" lines, so a space or line break in one
// would change the generated code. "USE_FOG" passes, "2D" and an empty name do not. The casts
// matter because the character functions are undefined for negative values.
bool IsIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

void AddSkipped(std::string& skipped, const std::string& what) {
    skipped += std::string(skipped.empty() ? "" : ", ") + what;
}

// The stage text with `defines` defined right after its "#version" line; line numbers stay those of
// the file.
std::string WithDefines(const std::string& text, const std::vector<std::string>& defines) {
    // GLSL wants "#version" ahead of other directives, so the defines can only go after it. A text
    // that does not start with exactly that word, for instance one with a leading comment, comes
    // back unchanged and without its defines.
    if (defines.empty() || text.rfind("#version", 0) != 0)
        return text;
    const std::size_t end = text.find('\n');
    if (end == std::string::npos)
        return text;
    std::string out = text.substr(0, end + 1);
    for (const std::string& define : defines)
        out += "#define " + define + " 1\n";
    out += "#line 2\n";
    out += text.substr(end + 1);
    return out;
}

} // namespace

bool Shader::ParseDescription(const std::string& text, std::string& name, std::vector<ShaderSource>& sources,
                              Report& report, std::vector<std::string>* defines) {
    rapidjson::Document doc;
    // On a parse failure none of the output arguments has been touched.
    if (!JsonHelper::ParseText(doc, text, report))
        return false;
    std::string skipped;
    if (JsonHelper::IsString(doc, "name"))
        name = JsonHelper::GetString(doc, "name");
    const std::pair<const char*, GLenum> stages[] = {
        {"vertex", GL_VERTEX_SHADER}, {"fragment", GL_FRAGMENT_SHADER}, {"compute", GL_COMPUTE_SHADER}};
    // Stages are appended, so the caller passes an empty list. The order of the table, not that of
    // the JSON keys, decides the order of the stages.
    for (const auto& [key, stage] : stages) {
        if (JsonHelper::IsString(doc, key))
            sources.push_back({stage, JsonHelper::GetString(doc, key)});
        else if (JsonHelper::Has(doc, key))
            AddSkipped(skipped, std::string("\"") + key + "\" is not a string");
    }
    // The object test has to come first: rapidjson's HasMember and operator[] may only be used on
    // an object.
    if (defines != nullptr && doc.IsObject() && doc.HasMember("defines")) {
        const rapidjson::Value& list = doc["defines"];
        if (!list.IsArray()) {
            AddSkipped(skipped, "\"defines\" is not an array");
        } else {
            for (const rapidjson::Value& define : list.GetArray()) {
                if (define.IsString() && IsIdentifier(define.GetString()))
                    defines->push_back(define.GetString());
                else
                    AddSkipped(skipped, "a define that is not a name");
            }
        }
    }
    if (!skipped.empty())
        report.Keep(skipped);
    // Skipped entries do not make the parse fail; the caller notices them by the filled report.
    return true;
}

// Can be called without a context, in which case it stops after the description and the name
// checks. With one, it always ends with a program object in mID, even when the description or a
// stage is unusable.
void Shader::Read(std::string name) {
    mPath = kShaderFolder + name + ".json";
    std::ifstream file;
    // A refused path leaves the stream closed, so it is handled below just like a file that could
    // not be opened.
    if (Report refused; ContentName::KeptInData(mPath, "read", refused))
        file.open(mPath, std::ios::binary);
    if (file.is_open()) {
        std::stringstream text;
        text << file.rdbuf();
        // Parsing works on locals, so a broken description cannot replace the members halfway. The
        // current name goes in as the default for a description without one.
        std::string parsedName = mName;
        std::vector<ShaderSource> parsed;
        std::vector<std::string> defines;
        Report report;
        if (ParseDescription(text.str(), parsedName, parsed, report, &defines)) {
            mName = parsedName;
            mSources = std::move(parsed);
            mDefines = std::move(defines);
            if (report.Failed())
                Log::Line() << "Shader " << mPath << ": skipped " << report.Text();
        } else {
            Log::Line() << "Unable to parse " << mPath << ": " << report.Text();
        }
        file.close();
    }
    // Locations are only valid for the program they were asked of, so they are dropped before a
    // new one is made.
    mLocations.clear();
    mKnown = MissingUniforms();
    // Stage names become paths: a program with a refused stage name is created but never built.
    bool refused = false;
    Report stages;
    // The checks stand before "|| refused", so one refused stage does not keep the later ones from
    // being checked.
    for (ShaderSource& source : mSources)
        refused = !ContentName::Accept(source.file, "shader stage", mPath, stages) ||
                  !ContentName::KeptInData(kStageFolder + source.file + ".glsl", "read", stages) || refused;
    // Without a context (tools, benchmarks) the description is all there is: no program is made.
    if (!glcall::HasContext())
        return;
    if (refused) {
        // An empty, unlinked program still gives a nonzero id. The enum locations stay -1, and
        // OpenGL silently ignores a uniform set at -1.
        mID = GL_GUARDED(glCreateProgram());
        return;
    }
    // From here on GetSources returns full paths; without a context it keeps the base names.
    for (ShaderSource& source : mSources)
        source.file = kStageFolder + source.file + ".glsl";
    Init(mSources);
}

namespace {
const char* StageName(GLenum stage) {
    switch (stage) {
    case GL_VERTEX_SHADER:
        return "VERTEX";
    case GL_FRAGMENT_SHADER:
        return "FRAGMENT";
    case GL_COMPUTE_SHADER:
        return "COMPUTE";
    default:
        return "UNKNOWN";
    }
}
} // namespace

void Shader::Init(std::vector<ShaderSource> sources) {
    const size_t n = sources.size();
    std::vector<std::ifstream> files(n);
    std::vector<std::string> texts(n);
    try {
        // With failbit in the mask, a file that cannot be opened throws, so a single catch covers
        // opening, reading and closing.
        for (std::ifstream& f : files)
            f.exceptions(std::ifstream::failbit | std::ifstream::badbit);
        for (size_t i = 0; i < n; ++i)
            files[i].open(sources[i].file, std::ios::binary);
        std::vector<std::stringstream> buffers(n);
        // Peeking at the end of a file sets only eofbit, which is not in the exception mask, so an
        // empty stage file does not throw.
        for (size_t i = 0; i < n; ++i) {
            // An empty file reads as empty text rather than a failure.
            if (files[i].peek() != std::ifstream::traits_type::eof())
                buffers[i] << files[i].rdbuf();
        }
        for (std::ifstream& f : files)
            f.close();
        for (size_t i = 0; i < n; ++i)
            texts[i] = WithDefines(buffers[i].str(), mDefines);
    } catch (const std::ios_base::failure&) {
        Log::Line() << "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ";
        // One unreadable stage empties all of them, so the program is never built from a mix of
        // read and missing stages.
        for (std::string& t : texts)
            t.clear();
    }

    // A vertex stage that never writes gl_Position is no vertex stage (a description with its stages
    // swapped): linking such a program makes the software driver read freed memory, so it is refused.
    for (size_t i = 0; i < n; ++i) {
        // Empty texts are let through, since their read failure is already logged. This is a plain
        // text search, so a mention of gl_Position in a comment also satisfies it.
        if (sources[i].stage == GL_VERTEX_SHADER && !texts[i].empty() &&
            texts[i].find("gl_Position") == std::string::npos) {
            Log::Line() << "Shader " << mPath << " not linked: its vertex stage " << sources[i].file
                        << " never writes gl_Position";
            // The early return still leaves a valid id, and ReadUniforms resets the locations for
            // it.
            mID = GL_GUARDED(glCreateProgram());
            ReadUniforms();
            return;
        }
    }

    std::vector<GLuint> stages(n);
    bool compiled = true;
    // The loop goes on after a failure, so one run logs the errors of every broken stage.
    for (size_t i = 0; i < n; ++i) {
        const GLenum kind = sources[i].stage;
        stages[i] = GL_GUARDED(glCreateShader(kind));
        const char* code = texts[i].c_str();
        GL_GUARDED(glShaderSource(stages[i], 1, &code, nullptr));
        GL_GUARDED(glCompileShader(stages[i]));
        if (!CompileSucceeded(stages[i], StageName(kind), sources[i].file))
            compiled = false;
    }
    mID = GL_GUARDED(glCreateProgram());
    // A program with a stage that failed to compile is never linked: some drivers read freed memory
    // when they link one.
    if (compiled) {
        for (GLuint stage : stages)
            GL_GUARDED(glAttachShader(mID, stage));
        GL_GUARDED(glLinkProgram(mID));
        check(mID, true);
    } else {
        Log::Line() << "Shader " << mPath << " not linked: a stage failed to compile";
    }
    // Deleting an attached stage only marks it, and OpenGL frees it once no program holds it.
    // Stages that were never attached go at once.
    for (GLuint stage : stages)
        glDeleteShader(stage);
    ReadUniforms();
}

void Shader::ReadUniforms() {
    mLocations.clear();
    mKnown = MissingUniforms();
    // A program that was never linked has no uniforms to ask about.
    GLint linked = 0;
    glGetProgramiv(mID, GL_LINK_STATUS, &linked);
    if (linked == 0)
        return;
    // The array index is the enum value, so kUniformNames has to list the names in the order of
    // Uniform for Location(Uniform) to find the right one.
    for (std::size_t i = 0; i < kUniformCount; ++i)
        mKnown[i] = glGetUniformLocation(mID, kUniformNames[i]);
    GLint count = 0, longest = 0;
    glGetProgramiv(mID, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(mID, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // The reported maximum includes the terminating null. A program without active uniforms
    // reports 0, and the lower limit of 1 keeps the buffer usable.
    std::string name(static_cast<size_t>(std::max(longest, 1)), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(mID, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size, &type,
                           name.data());
        // `length` leaves out the terminator, so the name is cut to size here and the buffer can
        // be reused for the next uniform.
        std::string uniform(name.data(), static_cast<size_t>(length));
        const GLint location = glGetUniformLocation(mID, uniform.c_str());
        if (location < 0)
            continue; // a block member: not set by name
        // An array is listed as "name[0]"; it is set by its plain name too.
        if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0)
            mLocations.emplace_back(uniform.substr(0, uniform.size() - 3), location);
        // The name is moved away only here, after the shortened copy was taken from it. An array
        // "lights[0]" thus gets two entries with the same location.
        mLocations.emplace_back(std::move(uniform), location);
    }
    // Location searches by halving, so the list must be in name order before the first lookup.
    std::sort(mLocations.begin(), mLocations.end());
}

bool Shader::CompileSucceeded(unsigned int stage, const char* stageName, const std::string& file) const {
    GLint status = 0;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
    if (status != 0)
        return true;
    // A longer log is cut to 511 characters; OpenGL adds the terminator itself.
    char log[512] = {};
    GL_GUARDED(glGetShaderInfoLog(stage, 512, nullptr, log));
    Log::Line() << "ERROR::SHADER::" << stageName << "::COMPILATION_FAILED " << file << "\n" << log;
    return false;
}

void Shader::check(unsigned int object, bool isProgram) const {
    GLint status = 0;
    if (isProgram)
        glGetProgramiv(object, GL_LINK_STATUS, &status);
    else
        glGetShaderiv(object, GL_COMPILE_STATUS, &status);
    // Success is silent. A failure is only logged, so callers cannot tell from this call whether
    // the object is usable.
    if (status != 0)
        return;
    char log[512] = {};
    if (isProgram) {
        GL_GUARDED(glGetProgramInfoLog(mID, 512, nullptr, log));
        Log::Line() << "ERROR::SHADER::PROGRAM::LINKING_FAILED\n" << log;
    } else {
        GL_GUARDED(glGetShaderInfoLog(object, 512, nullptr, log));
        Log::Line() << "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n" << log;
    }
}

// The current program belongs to the context, not to this object, so another shader's use() or
// remove() redirects later setter calls.
void Shader::use() const { GL_GUARDED(glUseProgram(mID)); }

void Shader::remove() const { GL_GUARDED(glUseProgram(0)); }

GLint Shader::Location(std::string_view name) const {
    // The binary search yields either the entry or the place where it belongs, and inserting at
    // that place keeps the list sorted.
    auto at = std::lower_bound(mLocations.begin(), mLocations.end(), name,
                               [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (at != mLocations.end() && at->first == name)
        return at->second;
    // A string_view need not end in a null, which OpenGL requires, so the name is copied. The copy
    // then becomes the list key.
    std::string key(name);
    const GLint location = glGetUniformLocation(mID, key.c_str());
    mLocations.emplace(at, std::move(key), location);
    return location;
}

// Needs this program to be current, as do the setters below. A program without the uniform has
// location -1, and the call then does nothing.
void Shader::setTextureOffset(float x, float y) const {
    const float offset[2] = {x, y};
    glUniform2fv(Location(Uniform::TexOffset), 1, offset);
}

void Shader::setFullTransform(glm::mat4 model, glm::mat4 view, glm::mat4 projection) const {
    setMat4(Uniform::Model, model);
    setMat4(Uniform::View, view);
    setMat4(Uniform::Projection, projection);
}

void Shader::setBool(std::string_view name, bool value) const { glUniform1i(Location(name), value ? 1 : 0); }

void Shader::setInt(std::string_view name, int value) const { glUniform1i(Location(name), value); }

void Shader::setFloat(std::string_view name, float value) const { glUniform1f(Location(name), value); }

void Shader::setMat4(std::string_view name, glm::mat4 value) const {
    // GL_FALSE means no transposing: glm stores matrices column by column, as OpenGL expects.
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::setFloat2v(std::string_view name, const float* value) const { glUniform2fv(Location(name), 1, value); }

void Shader::setVec4(std::string_view name, glm::vec4 value) const {
    glUniform4fv(Location(name), 1, glm::value_ptr(value));
}

void Shader::setInt(Uniform uniform, int value) const { glUniform1i(Location(uniform), value); }

void Shader::setFloat(Uniform uniform, float value) const { glUniform1f(Location(uniform), value); }

void Shader::setMat4(Uniform uniform, const glm::mat4& value) const {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::setVec4(Uniform uniform, glm::vec4 value) const {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}

void Shader::setVec4Array(Uniform uniform, const glm::vec4* values, int count) const {
    // The count is tested first because values[0] must not be read from an empty array. The
    // vectors lie back to back, so the pointer to the first reaches 4 * count floats.
    if (count > 0)
        glUniform4fv(Location(uniform), count, glm::value_ptr(values[0]));
}
