// Description, list and layout logic that needs no OpenGL context.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "graphics/QWShaderManager.h"
#include "graphics/Shader.h"
#include "graphics/VertexBuffer.h"

namespace {

// Pins the exact results of the vertex stride sums, the JSON parsers and writers for shader
// descriptions and lists, and the name check, then runs the manager once from Init to Shutdown.
// The parser tests are table driven: each row holds input text and the expected outcome, and a
// loop feeds it to the parser with fresh outputs. Malformed JSON makes a parser return false,
// while well-formed JSON of the wrong shape still returns true and yields less data. The tests
// share no state, so they can run in any order.
TEST(VertexLayouts, StridesOfQuadAndInstanceRecords) {
    EXPECT_EQ(VBO::StrideOf(QuadVertex::Layouts()), 36u);
    EXPECT_EQ(VBO::StrideOf(VBO::Instance::Layouts()), 72u);
    EXPECT_EQ(VBO::StrideOf({}), 0u);
    EXPECT_EQ(VBO().Stride(), 0u);
    EXPECT_EQ(QuadVertex::Layouts().size(), 3u);
    EXPECT_EQ(VBO::Instance::Layouts().size(), 5u);
}

struct DescriptionCase {
    const char* label;
    const char* text;
    // True means only that the text is valid JSON. The array [1,2,3] counts as parsed although it
    // gives neither a name nor stages.
    bool parses;
    // The name expected after the call. "keep" is the value the loop puts in beforehand, so it
    // stands for a name the parser left untouched.
    const char* name;
    std::vector<std::pair<GLenum, std::string>> stages;
};

TEST(ShaderDescription, ParsesStagesInFixedOrderAndSkipsWrongTypes) {
    const DescriptionCase cases[] = {
        {"full",
         R"({"name":"default","vertex":"defaultV","fragment":"defaultF"})",
         true,
         "default",
         {{GL_VERTEX_SHADER, "defaultV"}, {GL_FRAGMENT_SHADER, "defaultF"}}},
        {"fragment first",
         R"({"fragment":"f","name":"n","vertex":"v"})",
         true,
         "n",
         {{GL_VERTEX_SHADER, "v"}, {GL_FRAGMENT_SHADER, "f"}}},
        {"compute only", R"({"name":"c","compute":"cs"})", true, "c", {{GL_COMPUTE_SHADER, "cs"}}},
        {"no stages", R"({"name":"empty","other":1})", true, "empty", {}},
        {"name not a string", R"({"name":5,"vertex":"v"})", true, "keep", {{GL_VERTEX_SHADER, "v"}}},
        {"stages not strings", R"({"name":"x","vertex":1,"fragment":["f"],"compute":{}})", true, "x", {}},
        {"not an object", R"([1,2,3])", true, "keep", {}},
        {"broken", R"({"name":)", false, "keep", {}},
        {"empty text", "", false, "keep", {}},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string name = "keep";
        std::vector<ShaderSource> sources;
        Report report;
        EXPECT_EQ(Shader::ParseDescription(c.text, name, sources, report), c.parses);
        EXPECT_EQ(name, c.name);
        // Must be an ASSERT: the loop below indexes c.stages by the size of sources, so a longer
        // result would read past its end.
        ASSERT_EQ(sources.size(), c.stages.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            EXPECT_EQ(sources[i].stage, c.stages[i].first);
            EXPECT_EQ(sources[i].file, c.stages[i].second);
        }
    }
}

struct DefinesCase {
    const char* label;
    const char* text;
    std::vector<std::string> defines;
    // Whether the report must show a failure. This is separate from the return value, which is
    // true for every row here.
    bool problem;
};

TEST(ShaderDescription, ReadsItsDefinesAndSkipsWhatIsNoName) {
    const DefinesCase cases[] = {
        {"none", R"({"name":"a","fragment":"f"})", {}, false},
        {"two", R"({"name":"a","fragment":"f","defines":["SCENE_ONLY","B2"]})", {"SCENE_ONLY", "B2"}, false},
        {"empty list", R"({"defines":[]})", {}, false},
        {"not a list", R"({"defines":"SCENE_ONLY"})", {}, true},
        {"not names", R"({"defines":["2X","A B","",5,"OK","X;Y"]})", {"OK"}, true},
    };
    for (const DefinesCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string name;
        std::vector<ShaderSource> sources;
        std::vector<std::string> defines;
        Report problem;
        // The defines output is an optional last argument; the stage test above calls the same
        // function without it.
        EXPECT_TRUE(Shader::ParseDescription(c.text, name, sources, problem, &defines));
        // In the "not names" row, 2X starts with a digit, "A B" and "X;Y" hold characters no
        // identifier may have, one entry is empty and 5 is no string, so only OK is left.
        EXPECT_EQ(defines, c.defines);
        EXPECT_EQ(problem.Failed(), c.problem) << problem.Text();
    }
}

TEST(ShaderList, ParsesPathsInOrderAndSkipsMalformedElements) {
    std::vector<std::string> paths;
    Report report;
    // Of five elements, the numeric path, the bare string and the empty object are dropped,
    // leaving the first and the last in their order.
    EXPECT_TRUE(QWShaderManager::ParseList(
        R"({"list":[{"path":"default"},{"path":7},"instance",{},{"path":"instance"}],"x":1})", paths, report));
    EXPECT_EQ(paths, (std::vector<std::string>{"default", "instance"}));

    // Empties the earlier results so that the checks below speak only for the calls that follow.
    paths.clear();
    EXPECT_TRUE(QWShaderManager::ParseList(R"({"list":{"path":"a"}})", paths, report));
    EXPECT_TRUE(paths.empty());
    EXPECT_FALSE(QWShaderManager::ParseList("{\"list\": [", paths, report));
    EXPECT_TRUE(paths.empty());
}

TEST(ShaderList, WrittenListReadsBackAndIsPrettyPrinted) {
    // The quote inside the second name makes the round trip depend on the writer escaping it.
    const std::vector<std::string> paths = {"default", "odd\"name", "water"};
    const std::string text = QWShaderManager::WriteList(paths);
    std::vector<std::string> back;
    Report report;
    ASSERT_TRUE(QWShaderManager::ParseList(text, back, report));
    EXPECT_EQ(back, paths);
    // Compares the whole text, so indentation of four spaces, line breaks and the lack of a final
    // newline are all fixed.
    EXPECT_EQ(QWShaderManager::WriteList({"a"}),
              "{\n    \"list\": [\n        {\n            \"path\": \"a\"\n        }\n    ]\n}");
}

TEST(ShaderList, NewDescriptionNamesBothStages) {
    // Stage file names are the shader name plus V or F: water gives waterV and waterF.
    EXPECT_EQ(QWShaderManager::WriteDescription("water"),
              "{\n    \"name\": \"water\",\n    \"vertex\": \"waterV\",\n    \"fragment\": \"waterF\"\n}");
}

TEST(ShaderList, NewShaderNamesMustBePlainFileNames) {
    for (const char* good : {"water", "Water_2", "blur-x", "a"})
        EXPECT_TRUE(QWShaderManager::IsValidName(good)) << good;
    for (const char* bad :
         {"", ".", "..", "../x", "a/b", "a\\b", "sp ace", "paths", "x.json", "/abs", "tab\t", "new\nline"})
        EXPECT_FALSE(QWShaderManager::IsValidName(bad)) << bad;
    // Every character here is allowed, so it is the length of 65 that gets the name refused.
    EXPECT_FALSE(QWShaderManager::IsValidName(std::string(65, 'a')));
    // The explicit length 3 keeps the zero byte in the string. Without it the string would end
    // after "a", which is a valid name.
    EXPECT_FALSE(QWShaderManager::IsValidName(std::string("a\0b", 3)));
}

} // namespace

// Tools and benchmarks run the engine without a window: the shipped list and descriptions are read,
// and no program is made (a GL call without a context would end the process in the GL loader).
TEST(ShaderWithoutContext, ShippedShadersAreListedWithoutPrograms) {
    QWShaderManager shaders;
    shaders.Init();
    const std::vector<std::string> names = shaders.GetShaderList();
    // A lower bound lets shaders be added without touching the test, and keeps the loop below from
    // passing on an empty list.
    EXPECT_GE(names.size(), 12u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Shader* shader = shaders.Get(name);
        ASSERT_NE(shader, nullptr);
        // 0 is never the name of a real GL program, so it shows that none was created.
        EXPECT_EQ(shader->GetID(), 0u);
        EXPECT_FALSE(shader->GetSources().empty());
        // -1 is also what OpenGL gives for a uniform it can't find, and glUniform calls ignore
        // that location.
        EXPECT_EQ(shader->Location(Uniform::Model), -1);
    }
    shaders.Shutdown();
}
