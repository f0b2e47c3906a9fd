/*
 * Runs the shader class and the shader manager against a real GL context and checks what they
 * leave behind. The fixture makes a temporary folder the working directory, filled with a copy of
 * the shipped shaders and a fixed list, so the relative "./Data/Shaders/..." paths land on files a
 * test may change. A test writes JSON descriptions or GLSL stages, calls Read or the manager, then
 * compares the captured log, the GL program state and the files on disk. The first tests cover a
 * single Shader; the later ones cover the manager's list, lookup, reload and creation of new
 * shaders.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/QWShaderManager.h"
#include "graphics/Shader.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Counts matches that do not overlap, since the search resumes after the whole match: "aa" is
// found twice in "aaaa". `what` must not be empty, because an empty match would never move the
// search forward.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Starts from -1 because a failed query leaves the variable untouched. A bad program id therefore
// cannot pass for GL_FALSE or for a count of 0.
GLint ProgramValue(GLuint program, GLenum what) {
    GLint value = -1;
    glGetProgramiv(program, what, &value);
    return value;
}

// A temporary working folder holding a copy of the shipped shaders.
class ShaderGL : public qwtest::GLTest {
protected:
    // The members are initialised before this body runs, so the working directory has already been
    // switched when the files are copied.
    ShaderGL() {
        // fs::copy creates the target folder "Shaders" itself but not its parent, so "Data" has to
        // exist first.
        fs::create_directories(temp.Path() / "Data");
        fs::copy(fs::path(qwtest::SourceDir()) / "Data" / "Shaders", temp.Path() / "Data" / "Shaders",
                 fs::copy_options::recursive);
        // A fixed two-program list, whatever the shipped list holds.
        WriteList(R"({"list":[{"path":"default"},{"path":"combineFilter"}]})");
    }

    // `path` is the file name without its extension and may differ from the "name" inside the
    // JSON. Several tests rely on that difference.
    void WriteShader(const std::string& path, const std::string& json) {
        temp.Write("Data/Shaders/" + path + ".json", json);
    }
    void WriteList(const std::string& json) { temp.Write("Data/Shaders/paths.json", json); }
    std::string Read(const std::string& relative) { return temp.Read(relative); }
    bool Exists(const std::string& relative) { return fs::exists(temp.Path() / relative); }

    // Must stay declared before cwd, which is built from its path. Destruction runs in reverse, so
    // the folder object outlives the directory switch.
    qwtest::TempDir temp;
    qwtest::ScopedCwd cwd{temp.Path()};
};

TEST_F(ShaderGL, ShippedProgramsBuildWithoutMessages) {
    for (const char* name : {"default", "combineFilter"}) {
        SCOPED_TRACE(name);
        // A new capture for each program keeps one program's messages out of the next one's check.
        qwtest::LogCapture logCapture;
        Shader shader;
        shader.Read(name);
        EXPECT_EQ(logCapture.Take(), "");
        EXPECT_EQ(shader.GetName(), name);
        EXPECT_EQ(ProgramValue(shader.GetID(), GL_LINK_STATUS), GL_TRUE);
    }
}

TEST_F(ShaderGL, StagesAreBuiltVertexFirstFromTheStageFolder) {
    // The description puts the fragment stage first, so finding the vertex stage at index 0 shows
    // that the order does not come from the file.
    WriteShader("swapped", R"({"fragment":"defaultF","name":"swapped","vertex":"defaultV"})");
    Shader shader;
    shader.Read("swapped");
    EXPECT_EQ(shader.GetPath(), "./Data/Shaders/swapped.json");
    // Fatal on a mismatch, because the next checks index both elements.
    ASSERT_EQ(shader.GetSources().size(), 2u);
    EXPECT_EQ(shader.GetSources()[0].stage, static_cast<GLenum>(GL_VERTEX_SHADER));
    EXPECT_EQ(shader.GetSources()[0].file, "./Data/Shaders/Data/defaultV.glsl");
    EXPECT_EQ(shader.GetSources()[1].file, "./Data/Shaders/Data/defaultF.glsl");
    EXPECT_EQ(ProgramValue(shader.GetID(), GL_ATTACHED_SHADERS), 2);
    EXPECT_EQ(ProgramValue(shader.GetID(), GL_LINK_STATUS), GL_TRUE);
}

TEST_F(ShaderGL, ComputeOnlyProgram) {
    temp.Write("Data/Shaders/Data/fillC.glsl", "#version 440 core\nlayout(local_size_x = 4) in;\n"
                                               "layout(std430, binding = 0) buffer B { float v[]; };\n"
                                               "void main() { v[gl_GlobalInvocationID.x] = 1.0; }\n");
    WriteShader("fill", R"({"name":"fill","compute":"fillC"})");
    qwtest::LogCapture logCapture;
    Shader shader;
    shader.Read("fill");
    EXPECT_EQ(logCapture.Take(), "");
    EXPECT_EQ(ProgramValue(shader.GetID(), GL_LINK_STATUS), GL_TRUE);
    // The query writes three integers, x, y and z, so the array needs three places even though
    // just x is checked. On a program that is not linked or has no compute stage the query is an
    // error and the zeros stay, which fails the check for 4.
    GLint size[3] = {};
    glGetProgramiv(shader.GetID(), GL_COMPUTE_WORK_GROUP_SIZE, size);
    EXPECT_EQ(size[0], 4);
}

TEST_F(ShaderGL, MissingStageFileIsReportedOnceAndEveryStageFails) {
    // Just the vertex file is absent; defaultF does exist. The expected log has a single read
    // error but a compile error for both stages, so one unreadable file fails the whole set.
    WriteShader("broken", R"({"name":"broken","vertex":"nothere","fragment":"defaultF"})");
    qwtest::LogCapture logCapture;
    Shader shader;
    shader.Read("broken");
    const std::string out = logCapture.Take();
    EXPECT_EQ(Count(out, "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ\n"), 1u);
    // Each stage is named for what it is, with its file; a program with a failed stage is not linked.
    EXPECT_EQ(Count(out, "ERROR::SHADER::VERTEX::COMPILATION_FAILED ./Data/Shaders/Data/nothere.glsl\n"), 1u);
    EXPECT_EQ(Count(out, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED ./Data/Shaders/Data/defaultF.glsl\n"), 1u);
    EXPECT_EQ(Count(out, "ERROR::SHADER::PROGRAM::LINKING_FAILED"), 0u);
    EXPECT_EQ(Count(out, "Shader ./Data/Shaders/broken.json not linked"), 1u);
    // The name comes from the description, which was readable, so it is set although the build
    // failed.
    EXPECT_EQ(shader.GetName(), "broken");
    // A program object exists even after a failed build; it has nothing attached and was not
    // linked.
    EXPECT_NE(shader.GetID(), 0u);
    EXPECT_EQ(ProgramValue(shader.GetID(), GL_LINK_STATUS), GL_FALSE);
    EXPECT_EQ(ProgramValue(shader.GetID(), GL_ATTACHED_SHADERS), 0);
}

TEST_F(ShaderGL, AStageThatFailsToCompileLeavesTheProgramUnlinked) {
    temp.Write("Data/Shaders/Data/badF.glsl", "#version 440 core\nvoid main() { this is not glsl; }\n");
    // Both files can be read here, so in contrast to a missing file the good vertex stage must not
    // be reported along with the bad one.
    WriteShader("bad", R"({"name":"bad","vertex":"defaultV","fragment":"badF"})");
    qwtest::LogCapture logCapture;
    Shader shader;
    shader.Read("bad");
    const std::string out = logCapture.Take();
    EXPECT_EQ(Count(out, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED ./Data/Shaders/Data/badF.glsl\n"), 1u) << out;
    EXPECT_EQ(Count(out, "VERTEX::COMPILATION_FAILED"), 0u) << out;
    EXPECT_EQ(Count(out, "LINKING_FAILED"), 0u) << out;
    EXPECT_NE(shader.GetID(), 0u);
    EXPECT_EQ(ProgramValue(shader.GetID(), GL_LINK_STATUS), GL_FALSE);
}

// Every shipped program with its two stages swapped is refused before linking, with one line
// naming the description and the stage file.
TEST_F(ShaderGL, SwappedStagesAreRefusedBeforeLinking) {
    for (const auto& entry : fs::directory_iterator(temp.Path() / "Data" / "Shaders")) {
        const std::string name = entry.path().stem().string();
        // paths.json sits in the same folder but holds the list, not a program.
        if (entry.path().extension() != ".json" || name == "paths")
            continue;
        const std::string json = Read("Data/Shaders/" + name + ".json");
        const size_t vertexAt = json.find("\"vertex\"");
        const size_t fragmentAt = json.find("\"fragment\"");
        // A description lacking one of the two stages, such as a compute program, has nothing to
        // swap.
        if (vertexAt == std::string::npos || fragmentAt == std::string::npos)
            continue;
        SCOPED_TRACE(name);
        // Returns the string value that follows a key. In `"vertex":"defaultV"` with the key at 0,
        // the colon is at 8 and the opening quote at 9, so `open` is 10; the closing quote is at
        // 18, and the 8 characters between are defaultV. It works on plain text and expects values
        // without escaped quotes.
        auto value = [&](size_t keyAt) {
            const size_t open = json.find('"', json.find(':', keyAt)) + 1;
            return json.substr(open, json.find('"', open) - open);
        };
        WriteShader("swapped", R"({"name":"swapped","vertex":")" + value(fragmentAt) + R"(","fragment":")" +
                                   value(vertexAt) + R"("})");
        qwtest::LogCapture logCapture;
        Shader shader;
        shader.Read("swapped");
        const std::string out = logCapture.Take();
        EXPECT_EQ(Count(out, "Shader ./Data/Shaders/swapped.json not linked: its vertex stage ./Data/Shaders/Data/" +
                                 value(fragmentAt) + ".glsl never writes gl_Position\n"),
                  1u)
            << out;
        // A single line break in the whole log means that no compile or link message came with the
        // refusal.
        EXPECT_EQ(Count(out, "\n"), 1u) << out;
        EXPECT_NE(shader.GetID(), 0u);
        EXPECT_EQ(ProgramValue(shader.GetID(), GL_LINK_STATUS), GL_FALSE);
    }
}

TEST_F(ShaderGL, StageNamesThatLeaveTheStageFolderAreRefused) {
    // A valid vertex shader one level above the stage folder, exactly where "../outsideV" points.
    // Were the name followed, the stage would compile, so a failed build here can be put down to
    // the refusal.
    temp.Write("Data/Shaders/outsideV.glsl", "#version 440 core\nvoid main() { gl_Position = vec4(0.0); }\n");
    // The last entry reaches the JSON as two backslashes, which the parser decodes to one: sub\x.
    for (const char* stage : {"../outsideV", "/etc/passwd", "sub\\\\x"}) {
        SCOPED_TRACE(stage);
        WriteShader("escape", std::string(R"({"name":"escape","fragment":"defaultF","vertex":")") + stage + "\"}");
        qwtest::LogCapture logCapture;
        Shader shader;
        shader.Read("escape");
        const std::string out = logCapture.Take();
        EXPECT_EQ(Count(out, "Refused shader stage"), 1u) << out;
        EXPECT_EQ(Count(out, "COMPILATION_FAILED"), 0u) << out;
        // Zero rather than one: the valid fragment stage is not attached either when its partner
        // is refused.
        EXPECT_EQ(ProgramValue(shader.GetID(), GL_ATTACHED_SHADERS), 0);
        EXPECT_EQ(ProgramValue(shader.GetID(), GL_LINK_STATUS), GL_FALSE);
    }
}

TEST_F(ShaderGL, MissingOrMalformedDescriptionBuildsAnEmptyProgram) {
    WriteShader("garbage", "{ not json");
    WriteShader("wrongtypes", R"({"name":["x"],"vertex":3})");
    // Three different failures: no file, text that does not parse, and valid JSON whose values
    // have the wrong types. All must end in the same empty state.
    for (const char* name : {"absent", "garbage", "wrongtypes"}) {
        SCOPED_TRACE(name);
        qwtest::LogCapture logCapture;
        Shader shader;
        shader.Read(name);
        const std::string out = logCapture.Take();
        // The spelling is the one the class returns, and the manager test below looks a shader up
        // by it.
        EXPECT_EQ(shader.GetName(), "unintialized");
        EXPECT_TRUE(shader.GetSources().empty());
        // No stage file may be tried, so the stage read error must not appear.
        EXPECT_EQ(Count(out, "FILE_NOT_SUCCESFULLY_READ"), 0u);
        EXPECT_EQ(ProgramValue(shader.GetID(), GL_ATTACHED_SHADERS), 0);
    }
}

TEST_F(ShaderGL, UniformsAreSetOnTheCurrentProgram) {
    Shader shader;
    shader.Read("default");
    // Must come before the setters, which act on the program in use.
    shader.use();
    shader.setTextureOffset(0.25f, 1.5f);
    shader.setFloat("alpha", 0.5f);
    shader.setInt("drawDepth", 1);
    shader.setVec4("tintColor", {0.1f, 0.2f, 0.3f, 0.4f});
    float offset[2] = {};
    // Reads back by program id, so the value must have arrived in this program. If the uniform did
    // not exist, the location would be -1 and the zeros would remain, failing the checks.
    glGetUniformfv(shader.GetID(), glGetUniformLocation(shader.GetID(), "texOffset"), offset);
    EXPECT_FLOAT_EQ(offset[0], 0.25f);
    EXPECT_FLOAT_EQ(offset[1], 1.5f);
    float alpha = 0;
    glGetUniformfv(shader.GetID(), glGetUniformLocation(shader.GetID(), "alpha"), &alpha);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    float tint[4] = {};
    glGetUniformfv(shader.GetID(), glGetUniformLocation(shader.GetID(), "tintColor"), tint);
    EXPECT_FLOAT_EQ(tint[3], 0.4f);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<unsigned>(current), shader.GetID());
    shader.remove();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST_F(ShaderGL, UniformLocationsMatchTheProgramInEveryNameForm) {
    temp.Write("Data/Shaders/Data/arrayF.glsl", "#version 440 core\n"
                                                "uniform vec4 colours[3];\n"
                                                "uniform float scale;\n"
                                                "out vec4 result;\n"
                                                "void main() { result = colours[0] + colours[2] * scale; }\n");
    WriteShader("array", R"({"name":"array","vertex":"defaultV","fragment":"arrayF"})");
    Shader shader;
    qwtest::LogCapture logCapture;
    shader.Read("array");
    EXPECT_EQ(logCapture.Take(), "");
    shader.use();
    // GL's own answer is the reference, so no location number is fixed here. The list mixes an
    // array's bare name and its elements with names that must give -1: an index past the end, a
    // mere prefix of "scale", an unknown name and the empty string.
    for (int pass = 0; pass < 2; ++pass) // the second answer comes from what the first kept
        for (const char* name : {"scale", "colours", "colours[0]", "colours[2]", "colours[1]", "texOffset", "nothere",
                                 "colours[7]", "scal", ""})
            EXPECT_EQ(shader.Location(name), glGetUniformLocation(shader.GetID(), name)) << name << " pass " << pass;
    // The loop would also pass if both sides answered -1, so this makes sure an element past the
    // first has a real location.
    EXPECT_GE(shader.Location("colours[2]"), 0);
    shader.setVec4("colours[2]", {1.0f, 2.0f, 3.0f, 4.0f});
    shader.setFloat("scale", 0.5f);
    float colour[4] = {};
    glGetUniformfv(shader.GetID(), glGetUniformLocation(shader.GetID(), "colours[2]"), colour);
    EXPECT_FLOAT_EQ(colour[3], 4.0f);
    float scale = 0.0f;
    glGetUniformfv(shader.GetID(), glGetUniformLocation(shader.GetID(), "scale"), &scale);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    shader.remove();
}

// Shader manager ------------------------------------------------------------------------------

TEST_F(ShaderGL, ManagerLoadsTheListInOrderAndFindsShadersByName) {
    WriteShader("instance", R"({"name":"inst","vertex":"defaultV","fragment":"defaultF"})");
    // "instance" has a name that differs from its path, and "missing" has no file at all. The
    // latter still takes its place in the list, under the default name.
    WriteList(R"({"list":[{"path":"default"},{"path":"instance"},{"path":"missing"}]})");
    QWShaderManager manager;
    qwtest::LogCapture logCapture;
    manager.Init();
    // Drops whatever loading the absent file wrote.
    logCapture.Take();
    EXPECT_EQ(manager.GetShaderList(), (std::vector<std::string>{"default", "inst", "unintialized"}));
    ASSERT_NE(manager.Get("inst"), nullptr);
    EXPECT_EQ(manager.Get("inst")->GetPath(), "./Data/Shaders/instance.json");
    EXPECT_NE(manager.Get("unintialized"), nullptr);

    // Empties the capture so that the exact comparison below sees the two failed lookups and
    // nothing else.
    logCapture.Take();
    EXPECT_EQ(manager.Get("nope"), nullptr);
    // Lookup goes by the description's name, "inst", so the path does not match.
    EXPECT_EQ(manager.Get("instance"), nullptr);
    EXPECT_EQ(logCapture.Take(), "Unable to find shader!\n\nUnable to find shader!\n\n");
    manager.Shutdown();
    EXPECT_TRUE(manager.GetShaderList().empty());
}

TEST_F(ShaderGL, ManagerWithoutAListLoadsNothingQuietly) {
    // Removes the list the fixture wrote. A missing list counts as an empty one, not as an error.
    fs::remove(temp.Path() / "Data/Shaders/paths.json");
    QWShaderManager manager;
    qwtest::LogCapture logCapture;
    manager.Init();
    EXPECT_EQ(logCapture.Take(), "");
    EXPECT_TRUE(manager.GetShaderList().empty());
    manager.Shutdown();
}

TEST_F(ShaderGL, NewShaderCreatesItsFilesOnceAndNeverOverwrites) {
    QWShaderManager manager;
    manager.Init();
    qwtest::LogCapture logCapture;
    manager.NewShader("water");
    EXPECT_EQ(logCapture.Take(), "");

    // Compared with the manager's own writer, so the JSON layout is not repeated in the test.
    EXPECT_EQ(Read("Data/Shaders/water.json"), QWShaderManager::WriteDescription("water"));
    EXPECT_EQ(Read("Data/Shaders/Data/waterV.glsl"), Read("Data/Shaders/Data/defaultV.glsl"));
    EXPECT_EQ(Read("Data/Shaders/Data/waterF.glsl"), Read("Data/Shaders/Data/defaultF.glsl"));
    EXPECT_EQ(Read("Data/Shaders/paths.json"), QWShaderManager::WriteList({"default", "combineFilter", "water"}));
    // The new shader is usable at once, without a reload.
    EXPECT_EQ(manager.GetShaderList(), (std::vector<std::string>{"default", "combineFilter", "water"}));
    Shader* water = manager.Get("water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(ProgramValue(water->GetID(), GL_LINK_STATUS), GL_TRUE);

    // The editor's field still says "water": a second click must change nothing.
    temp.Write("Data/Shaders/Data/waterF.glsl", "edited");
    const std::string list = Read("Data/Shaders/paths.json");
    logCapture.Take();
    manager.NewShader("water");
    EXPECT_NE(logCapture.Take(), "");
    EXPECT_EQ(Read("Data/Shaders/Data/waterF.glsl"), "edited");
    EXPECT_EQ(Read("Data/Shaders/water.json"), QWShaderManager::WriteDescription("water"));
    EXPECT_EQ(Read("Data/Shaders/paths.json"), list);
    // The same pointer shows that the refused call did not rebuild the existing shader either.
    EXPECT_EQ(manager.Get("water"), water);

    // A stray stage file of an unlisted name blocks it too.
    temp.Write("Data/Shaders/Data/lavaV.glsl", "mine");
    logCapture.Take();
    manager.NewShader("lava");
    EXPECT_NE(logCapture.Take(), "");
    // The check covers all target files before the first is written, so a blocked name leaves no
    // half-made set behind.
    EXPECT_FALSE(Exists("Data/Shaders/lava.json"));
    EXPECT_FALSE(Exists("Data/Shaders/Data/lavaF.glsl"));
    EXPECT_EQ(Read("Data/Shaders/paths.json"), list);
    manager.Shutdown();
}

TEST_F(ShaderGL, NewShaderRejectsNamesThatAreNotPlainFileNames) {
    QWShaderManager manager;
    manager.Init();
    const std::string list = Read("Data/Shaders/paths.json");
    // "paths" is a plain name, but its description would be paths.json, the list itself.
    for (const char* name : {"", "../escape", "sub/dir", "paths", "a b"}) {
        SCOPED_TRACE(name);
        qwtest::LogCapture logCapture;
        manager.NewShader(name);
        EXPECT_NE(logCapture.Take(), "");
        EXPECT_EQ(Read("Data/Shaders/paths.json"), list);
    }
    // "../escape" would have put its description here, and its stage files one folder above the
    // stage folder, as the next line checks.
    EXPECT_FALSE(Exists("Data/escape.json"));
    EXPECT_FALSE(Exists("Data/Shaders/Data/../escapeV.glsl"));
    EXPECT_EQ(manager.GetShaderList().size(), 2u);
    manager.Shutdown();
}

TEST_F(ShaderGL, NewShaderKeepsListEntriesWhoseNameDiffersFromTheirPath) {
    WriteShader("fancy", R"({"name":"shiny","vertex":"defaultV","fragment":"defaultF"})");
    WriteList(R"({"list":[{"path":"default"},{"path":"fancy"}]})");
    QWShaderManager manager;
    manager.Init();
    ASSERT_NE(manager.Get("shiny"), nullptr);
    manager.NewShader("water");
    // The list file holds paths while GetShaderList gives names. Writing names back would turn
    // "fancy" into "shiny", for which no description file exists.
    EXPECT_EQ(Read("Data/Shaders/paths.json"), QWShaderManager::WriteList({"default", "fancy", "water"}));
    EXPECT_EQ(manager.GetShaderList(), (std::vector<std::string>{"default", "shiny", "water"}));
    EXPECT_NE(manager.Get("shiny"), nullptr);
    manager.Shutdown();
}

TEST_F(ShaderGL, ReloadKeepsEarlierPointersAlive) {
    QWShaderManager manager;
    manager.Init();
    Shader* before = manager.Get("default");
    ASSERT_NE(before, nullptr);
    const unsigned program = before->GetID();

    manager.Reload();
    Shader* after = manager.Get("default");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    // GL may hand out a deleted program's id again, so a differing id also depends on the old
    // program still being there during the reload.
    EXPECT_NE(after->GetID(), program);
    EXPECT_EQ(before->GetName(), "default");
    EXPECT_EQ(before->GetID(), program);
    EXPECT_TRUE(glIsProgram(program));
    // The old object must still work, not merely exist, for code that kept the pointer across the
    // reload.
    before->use();
    before->remove();
    // Old shaders stay alive but must not show up in the list a second time.
    EXPECT_EQ(manager.GetShaderList(), (std::vector<std::string>{"default", "combineFilter"}));
    manager.Shutdown();
}

} // namespace

namespace {

TEST_F(ShaderGL, NewShaderNeverReplacesAListThatDidNotRead) {
    // A hand-edited list with a trailing comma, and one with something else than a list.
    for (const char* text : {R"({"list":[{"path":"default"},{"path":"combineFilter"},]})", R"({"list": 5})"}) {
        SCOPED_TRACE(text);
        WriteList(text);
        QWShaderManager manager;
        // Runs before the capture starts, so anything said while loading the bad list is not
        // counted in the single line expected below.
        manager.Init();
        qwtest::LogCapture logCapture;
        manager.NewShader("water");
        const std::string out = logCapture.Take();
        EXPECT_EQ(Count(out, "\n"), 1u) << out;
        EXPECT_NE(out.find("Shader \"water\" not created: the shader list"), std::string::npos) << out;
        // The text must match byte for byte, so a user's broken edit is kept for them to repair.
        EXPECT_EQ(Read("Data/Shaders/paths.json"), text);
        EXPECT_FALSE(Exists("Data/Shaders/water.json"));
        EXPECT_FALSE(Exists("Data/Shaders/Data/waterF.glsl"));
        manager.Shutdown();
    }
}

TEST_F(ShaderGL, NewShaderKeepsEveryEntryOfTheListFile) {
    // An element the manager skips on read is still written back.
    WriteList(R"({"list":[{"path":"default"},{"note":"kept"},{"path":"combineFilter"}]})");
    QWShaderManager manager;
    manager.Init();
    manager.NewShader("water");
    const std::string list = Read("Data/Shaders/paths.json");
    // The input had no space after the colon. Finding one shows that the file was really rewritten
    // and the entry carried over, rather than the old text left in place.
    EXPECT_NE(list.find("\"note\": \"kept\""), std::string::npos) << list;
    // Two entries from the original list plus the new "water"; the note has no path of its own.
    EXPECT_EQ(Count(list, "\"path\""), 3u) << list;
    EXPECT_EQ(manager.GetShaderList(), (std::vector<std::string>{"default", "combineFilter", "water"}));
    manager.Shutdown();
}

} // namespace
