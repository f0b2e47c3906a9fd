#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/QWEngine.h"
#include "graphics/Mesh.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWShaderManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Shader.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "support/GLTestContext.h"

namespace {

// The shipped shaders registered with the engine, as the meshes look them up there.
class MeshGL : public qwtest::GLTest {
protected:
    void SetUp() override {
        qwtest::GLTest::SetUp();
        shaders.Init();
        QWEngine::ClearRegistryForTests();
        QWEngine::Instance().Add(&shaders, QWShaderManager::Name());
    }
    void TearDown() override {
        meshes.Shutdown();
        sources.Shutdown();
        shaders.Shutdown();
        QWEngine::ClearRegistryForTests();
    }

    // Runs the manager's per-frame upload until `done` holds (decoding is in the background).
    template <class F>
    bool UpdateUntil(F done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            sources.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    QWShaderManager shaders;
    QWMeshManager meshes;
    QWSpriteSourceManager sources;
};

GLint TextureLevel(unsigned texture, GLenum what) {
    GLint value = -1;
    glGetTextureLevelParameteriv(texture, 0, what, &value);
    return value;
}

TEST_F(MeshGL, QuadMeshUploadsOneFrameOfTheSheet) {
    Mesh* mesh = meshes.GetMesh(4, 2);
    EXPECT_EQ(mesh, meshes.GetMesh(4, 2));
    EXPECT_EQ(mesh->GetName(), "4x2");
    EXPECT_EQ(mesh->GetShader(), shaders.Get("default"));
    const VAO* vao = mesh->GetVAO();
    ASSERT_NE(vao, nullptr);
    EXPECT_EQ(vao->ElementCount(), 6u);
    EXPECT_EQ(vao->Instances(), 0u);

    vao->Bind();
    GLint buffer = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    vao->Unbind();
    QuadVertex vertices[4] = {};
    glGetNamedBufferSubData(static_cast<GLuint>(buffer), 0, sizeof(vertices), vertices);
    float minU = 9, maxU = -9, minV = 9, maxV = -9;
    for (const QuadVertex& v : vertices) {
        minU = std::min(minU, v.u), maxU = std::max(maxU, v.u);
        minV = std::min(minV, v.v), maxV = std::max(maxV, v.v);
        EXPECT_FLOAT_EQ(std::abs(v.x), 0.5f);
        EXPECT_FLOAT_EQ(std::abs(v.y), 0.5f);
    }
    EXPECT_FLOAT_EQ(minU, 0.0f);
    EXPECT_FLOAT_EQ(maxU, 0.25f);
    EXPECT_FLOAT_EQ(minV, 0.0f);
    EXPECT_FLOAT_EQ(maxV, 0.5f);
    EXPECT_NE(meshes.GetMesh(2, 4), mesh);
}

TEST_F(MeshGL, InstancedMeshCountsItsRecords) {
    std::vector<VBO::Instance> records(5, VBO::Instance{glm::mat4(1.0f), {0, 0}});
    testing::internal::CaptureStdout();
    Mesh mesh("tiles", 1, 1, records);
    testing::internal::GetCapturedStdout();  // no "instance" program is shipped yet
    ASSERT_NE(mesh.GetVAO(), nullptr);
    EXPECT_EQ(mesh.GetVAO()->Instances(), 5u);
    EXPECT_EQ(mesh.GetHalfExtents(), glm::vec2(0.0f));
}

TEST_F(MeshGL, TextureDrawsLeaveUnitsAsDocumented) {
    Mesh* quad = meshes.GetMesh(1, 1);
    unsigned textures[2] = {};
    glGenTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glBindTexture(GL_TEXTURE_2D, 0);
    Shader* shader = quad->GetShader();
    ASSERT_NE(shader, nullptr);
    shader->use();

    testing::internal::CaptureStdout();
    quad->renderTextureID(textures[0], textures[1]);
    GLint active = 0, bound = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), textures[0]);

    quad->renderTextureID(textures[1], 0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    quad->renderMesh();
    shader->remove();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(MeshGL, SpriteSheetDecodesInTheBackgroundAndUploadsOnUpdate) {
    SpriteSource* sheet = sources.GetSpriteSource("debugRect", 1, 1);
    Texture* texture = sheet->GetTexture();
    const unsigned name = texture->GetName();
    EXPECT_NE(name, 0u);
    EXPECT_EQ(texture->GetWidth(), 0);
    ASSERT_TRUE(UpdateUntil([&] { return texture->GetWidth() != 0; }));
    EXPECT_EQ(texture->GetWidth(), 64);
    EXPECT_EQ(texture->GetHeight(), 64);
    EXPECT_EQ(texture->getID(), name);
    EXPECT_EQ(TextureLevel(name, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(TextureLevel(name, GL_TEXTURE_HEIGHT), 64);
    GLint filter = 0;
    glGetTextureParameteriv(name, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    glGetTextureParameteriv(name, GL_TEXTURE_WRAP_S, &filter);
    EXPECT_EQ(filter, GL_REPEAT);

    // A UI draw leaves its filters on the texture.
    Mesh* quad = meshes.GetMesh(1, 1);
    quad->GetShader()->use();
    quad->render(sheet, true);
    quad->GetShader()->remove();
    glGetTextureParameteriv(name, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(MeshGL, MissingTextureLogsOnceAndStaysEmpty) {
    SpriteSource* sheet = sources.GetSpriteSource("nothere", 1, 1);
    Texture* texture = sheet->GetTexture();
    texture->WaitForDecode();
    testing::internal::CaptureStdout();
    sources.Update();
    sources.Update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to load texture: Data/Textures/nothere.png\n");
    EXPECT_EQ(texture->GetWidth(), 0);
    EXPECT_EQ(texture->GetHeight(), 0);
    EXPECT_FALSE(texture->IsDecoded());
    EXPECT_EQ(sources.GetSpriteSource("nothere", 1, 1), sheet);
}

TEST_F(MeshGL, GetIdUploadsAFinishedDecodeAtOnce) {
    Texture* texture = sources.GetSpriteSource("Player", 4, 2)->GetTexture();
    texture->WaitForDecode();
    ASSERT_TRUE(texture->IsDecoded());
    const unsigned name = texture->getID();
    EXPECT_FALSE(texture->IsDecoded());
    EXPECT_EQ(TextureLevel(name, GL_TEXTURE_WIDTH), 256);
    GLint maxLevel = 0;
    glGetTextureParameteriv(name, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 7);
}

TEST_F(MeshGL, ShutdownRightAfterManyRequestsIsClean) {
    for (int i = 0; i < 50; ++i)
        sources.GetSpriteSource(i % 3 ? "Font_Sheet" : "missing", 16, i + 1);
    sources.Update();
    sources.Shutdown();
    EXPECT_EQ(sources.GetSpriteSource("Font_Sheet", 16, 6)->GetCols(), 16);
}

} // namespace
