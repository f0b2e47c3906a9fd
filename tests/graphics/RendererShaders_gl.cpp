// The shipped programs of the renderer's passes: they build, and they declare the uniforms and
// storage blocks the passes fill, laid out like the C++ records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/LightBufferRecords.h"
#include "graphics/QWShaderManager.h"
#include "graphics/Shader.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

const std::vector<std::string> kPrograms = {
    "default",      "instance",      "outline",      "lighting",       "brightFilter",      "blurHorizontal",
    "blurVertical", "combineFilter", "combineScene", "combineShade",   "polymapLighting",   "pointLighting",
    "fxaa",         "stencil",       "particle",     "instanceFolded", "instanceViewEdges", "defaultMagnified"};

class RendererShaders : public qwtest::GLTest {
protected:
    void SetUp() override {
        qwtest::GLTest::SetUp();
        qwtest::LogCapture logCapture;
        manager.Init();
        initOutput = logCapture.Take();
    }
    void TearDown() override { manager.Shutdown(); }

    GLuint Program(const std::string& name) {
        Shader* shader = manager.Get(name);
        return shader ? shader->GetID() : 0;
    }

    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    QWShaderManager manager;
    std::string initOutput;
};

TEST_F(RendererShaders, EveryPassProgramIsListedAndLinksWithoutMessages) {
    EXPECT_EQ(initOutput, "");
    EXPECT_EQ(manager.GetShaderList(), kPrograms);
    for (const std::string& name : kPrograms) {
        SCOPED_TRACE(name);
        const GLuint program = Program(name);
        ASSERT_NE(program, 0u);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
    }
}

// A misspelt uniform is silently dropped by the driver: every uniform a pass sets and the program
// needs must be active.
TEST_F(RendererShaders, ProgramsUseTheUniformsTheirPassesSet) {
    const std::vector<std::pair<std::string, std::vector<const char*>>> table = {
        {"default",
         {"model", "view", "projection", "texOffset", "tintColor", "alpha", "inputZ", "zOffset", "drawDepth",
          "farthestZ", "nearestZ"}},
        {"instance",
         {"model", "view", "projection", "texOffset", "tintColor", "alpha", "inputZ", "zOffset", "drawDepth",
          "lightLocation", "DrawDistance", "lightCount", "perFragmentTilesOnly"}},
        {"instanceFolded",
         {"model", "view", "projection", "texOffset", "tintColor", "alpha", "inputZ", "zOffset", "drawDepth",
          "lightLocation", "DrawDistance", "lightCount"}},
        {"instanceViewEdges",
         {"model", "view", "projection", "texOffset", "tintColor", "alpha", "inputZ", "zOffset", "drawDepth",
          "lightLocation", "DrawDistance", "lightCount"}},
        {"outline",
         {"model", "view", "projection", "texOffset", "outlineColor", "outlineThickness", "drawOnTop", "inputZ",
          "drawDepth"}},
        {"lighting", {"model", "view", "projection", "lightColor", "lightCoords", "radius", "isAmbience", "ambience"}},
        {"brightFilter", {"model", "projection", "cutoff"}},
        {"blurHorizontal", {"model", "projection", "targetWidth"}},
        {"blurVertical", {"model", "projection", "targetHeight"}},
        {"combineFilter",
         {"model", "projection", "texture0", "texture1", "bloomValue", "chromaAberrationValue", "desaturationValue",
          "vignetteIntensity", "vignetteColor", "alpha"}},
        {"combineScene",
         {"model", "projection", "texture0", "desaturationValue", "vignetteIntensity", "vignetteColor", "alpha",
          "sceneLight"}},
        {"polymapLighting",
         {"model", "projection", "samplers", "polymapVertCount", "lightmapVertCount", "ambience", "camera"}},
        {"pointLighting", {"model", "projection", "samplers", "lightCount", "time", "camera"}},
        {"fxaa", {"model", "projection", "tex0", "rt_w", "rt_h"}},
        {"stencil", {"model", "projection", "texture0"}},
        {"particle", {"view", "projection", "alpha", "inputZ", "zOffset", "drawDepth", "farthestZ", "nearestZ"}},
    };
    for (const auto& [name, uniforms] : table) {
        const GLuint program = Program(name);
        ASSERT_NE(program, 0u) << name;
        for (const char* uniform : uniforms)
            EXPECT_GE(glGetUniformLocation(program, uniform), 0) << name << ": " << uniform;
    }
}

// The combine program for frames without bloom and chromatic aberration is built from the full one's
// stage files with their sampling effects left out: it reads the scene and nothing else.
TEST_F(RendererShaders, TheSceneOnlyCombineProgramLeavesOutBloomAndAberration) {
    EXPECT_EQ(manager.Get("combineScene")->GetDefines(), std::vector<std::string>{"SCENE_ONLY"});
    for (const char* uniform : {"texture1", "bloomValue", "chromaAberrationValue"}) {
        EXPECT_GE(glGetUniformLocation(Program("combineFilter"), uniform), 0) << uniform;
        EXPECT_EQ(glGetUniformLocation(Program("combineScene"), uniform), -1) << uniform;
    }
}

// One property of a named resource of a program; -1 when the resource is absent.
GLint Resource(GLuint program, GLenum interface, const char* name, GLenum prop) {
    const GLuint index = glGetProgramResourceIndex(program, interface, name);
    if (index == GL_INVALID_INDEX)
        return -1;
    GLint value = -1;
    glGetProgramResourceiv(program, interface, index, 1, &prop, 1, nullptr, &value);
    return value;
}

struct BlockCase {
    const char* program;
    const char* block;
    GLint binding;
    const char* member;
    GLint stride;
    bool ofStructs; // an array of records (top-level stride) or of plain values (element stride)
};

// Bindings and strides as the passes upload the records: the polymap's 40-byte fan records are read
// as packed floats, since an std430 struct of their members would be 48 bytes apart.
TEST_F(RendererShaders, StorageBlocksMatchTheRecordLayouts) {
    const BlockCase cases[] = {
        {"instance", "TileLights", 0, "lights[0].position", GLint(sizeof(TileLightRecord)), true},
        {"instance", "TileLightColors", 1, "lightColors[0]", GLint(sizeof(TileLightColor)), false},
        {"pointLighting", "PointLights", 0, "lights[0].position", GLint(sizeof(PointLightRecord)), true},
        {"polymapLighting", "LightFans", 0, "fans[0]", GLint(sizeof(float)), false},
        {"polymapLighting", "LightMap", 1, "lightMap[0]", GLint(sizeof(LightMapEdge)), false},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.block);
        const GLuint program = Program(c.program);
        ASSERT_NE(program, 0u);
        EXPECT_EQ(Resource(program, GL_SHADER_STORAGE_BLOCK, c.block, GL_BUFFER_BINDING), c.binding);
        const GLenum strideProp = c.ofStructs ? GL_TOP_LEVEL_ARRAY_STRIDE : GL_ARRAY_STRIDE;
        EXPECT_EQ(Resource(program, GL_BUFFER_VARIABLE, c.member, strideProp), c.stride);
    }
    EXPECT_EQ(sizeof(LightFanRecord), kLightFanFloats * sizeof(float));
}

// Member offsets inside one record, as the C++ records lay them out.
TEST_F(RendererShaders, RecordMembersSitWhereTheCxxRecordsPutThem) {
    struct MemberCase {
        const char* program;
        const char* member;
        GLint offset;
    };
    const MemberCase cases[] = {
        {"instance", "lights[0].type", GLint(offsetof(TileLightRecord, type))},
        {"instance", "lights[0].viewDist", GLint(offsetof(TileLightRecord, viewDist))},
        {"instance", "lights[0].brightnessScale", GLint(offsetof(TileLightRecord, brightnessScale))},
        {"pointLighting", "lights[0].color", GLint(offsetof(PointLightRecord, color))},
        {"pointLighting", "lights[0].radius", GLint(offsetof(PointLightRecord, radius))},
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(Resource(Program(c.program), GL_BUFFER_VARIABLE, c.member, GL_OFFSET), c.offset);
    }
}

} // namespace
