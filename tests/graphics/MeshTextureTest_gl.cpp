/*
 * Exercises meshes, sprite sheets and textures on a real OpenGL context, reading buffers, texture
 * parameters and bindings back from the driver. A sheet's image is decoded in the background, and
 * its pixels reach OpenGL later on the test's thread, through the manager's Update, getID or
 * Validate; until then the width reads 0. Tests therefore poll or call WaitForDecode before
 * looking at results. The last part writes small PNG files byte by byte to try sizes at and beyond
 * the limits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "graphics/Mesh.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWShaderManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Shader.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "support/EngineHarness.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// The shipped shaders registered with the engine, as the meshes look them up there.
class MeshGL : public qwtest::GLTest {
protected:
    void SetUp() override {
        qwtest::GLTest::SetUp();
        shaders.Init();
    }
    // Meshes hold pointers to shaders owned by the shader manager, so the shaders are shut down
    // last.
    void TearDown() override {
        meshes.Shutdown();
        sources.Shutdown();
        shaders.Shutdown();
    }

    // Runs the manager's per-frame upload until `done` holds (decoding is in the background).
    template <class F>
    bool UpdateUntil(F done) {
        // Gives up after 2000 rounds of at least 1 ms each, about two seconds, so a decode that
        // never finishes fails the test instead of hanging it.
        for (int i = 0; i < 2000 && !done(); ++i) {
            sources.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Declared before the reference that is taken from it. Only the shader manager is registered
    // here; the mesh and sprite managers are plain members driven directly by the tests.
    qwtest::EngineHarness engine{qwtest::Modules<QWShaderManager>()};
    QWShaderManager& shaders = engine.Get<QWShaderManager>();
    QWMeshManager meshes;
    QWSpriteSourceManager sources;
};

GLint TextureLevel(unsigned texture, GLenum what) {
    // Stays -1 if the query fails, so a failure cannot pass for a real size. The texture is
    // addressed by name, which leaves the current bindings alone.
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

    // Attribute bindings belong to the vertex array, so it must be bound while asking which buffer
    // feeds attribute 0. The corners can then be read from that buffer by name.
    vao->Bind();
    GLint buffer = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    vao->Unbind();
    QuadVertex vertices[4] = {};
    glGetNamedBufferSubData(static_cast<GLuint>(buffer), 0, sizeof(vertices), vertices);
    // The starting values lie outside any expected coordinate, so the first corner replaces them.
    // For 4 columns and 2 rows the ranges must end up as 0 to 1/4 and 0 to 1/2.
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
    qwtest::LogCapture logCapture;
    Mesh mesh("tiles", 1, 1, records);
    // Takes the log text and drops it, so the message about the missing program does not count
    // against the test.
    logCapture.Take(); // no "instance" program is shipped yet
    ASSERT_NE(mesh.GetVAO(), nullptr);
    EXPECT_EQ(mesh.GetVAO()->Instances(), 5u);
    // Five records of one quad each, at 6 indices per quad, make 30 elements.
    EXPECT_EQ(mesh.GetVAO()->ElementCount(), 30u);
    EXPECT_FALSE(mesh.GetVAO()->PerInstance());
    EXPECT_EQ(mesh.GetHalfExtents(), glm::vec2(0.0f));
}

TEST_F(MeshGL, TextureDrawsLeaveUnitsAsDocumented) {
    Mesh* quad = meshes.GetMesh(1, 1);
    unsigned textures[2] = {};
    glGenTextures(2, textures);
    // glGenTextures only reserves names; the first bind turns each into a texture object. The
    // final bind of 0 leaves the unit empty before the draws are checked.
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glBindTexture(GL_TEXTURE_2D, 0);
    Shader* shader = quad->GetShader();
    ASSERT_NE(shader, nullptr);
    shader->use();

    qwtest::LogCapture logCapture;
    // With two textures the draw ends with unit 1 active and empty, while the first texture stays
    // bound on unit 0. Code that binds a texture afterwards has to select its unit first.
    quad->renderTextureID(textures[0], textures[1]);
    GLint active = 0, bound = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), textures[0]);

    // A second texture of 0 means none, and unit 0 is then the one left active.
    quad->renderTextureID(textures[1], 0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    quad->renderMesh();
    shader->remove();
    EXPECT_EQ(logCapture.Take(), "");
}

TEST_F(MeshGL, SpriteSheetDecodesInTheBackgroundAndUploadsOnUpdate) {
    SpriteSource* sheet = sources.GetSpriteSource("debugRect", 1, 1);
    Texture* texture = sheet->GetTexture();
    // The OpenGL name exists from the start and is kept through the upload, so it may be stored
    // before the image is ready.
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
    // Waiting first makes sure the failed decode is there for the first Update to report; the
    // second Update must then add nothing to the log.
    texture->WaitForDecode();
    qwtest::LogCapture logCapture;
    sources.Update();
    sources.Update();
    EXPECT_EQ(logCapture.Take(), "Unable to load texture: Data/Textures/nothere.png\n");
    EXPECT_EQ(texture->GetWidth(), 0);
    EXPECT_EQ(texture->GetHeight(), 0);
    // A failed load does not count as decoded. The sheet stays cached, so asking for the same name
    // again returns it and starts no new load.
    EXPECT_FALSE(texture->IsDecoded());
    EXPECT_EQ(sources.GetSpriteSource("nothere", 1, 1), sheet);
}

TEST_F(MeshGL, GetIdUploadsAFinishedDecodeAtOnce) {
    Texture* texture = sources.GetSpriteSource("Player", 4, 2)->GetTexture();
    texture->WaitForDecode();
    ASSERT_TRUE(texture->IsDecoded());
    const unsigned name = texture->getID();
    // IsDecoded is true only while pixels are waiting to be uploaded; getID has just used them up,
    // so it turns false.
    EXPECT_FALSE(texture->IsDecoded());
    EXPECT_EQ(TextureLevel(name, GL_TEXTURE_WIDTH), 256);
    GLint maxLevel = 0;
    glGetTextureParameteriv(name, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    // Level 7 of a texture 256 wide is 256 >> 7 = 2 texels across, so the mip chain stops before
    // reaching a single texel.
    EXPECT_EQ(maxLevel, 7);
}

TEST_F(MeshGL, ShutdownRightAfterManyRequestsIsClean) {
    for (int i = 0; i < 50; ++i)
        sources.GetSpriteSource(i % 3 ? "Font_Sheet" : "missing", 16, i + 1);
    sources.Update();
    // Many decodes may still be running here and have to be dealt with by Shutdown. The manager
    // remains usable, and TearDown will call Shutdown on it again.
    sources.Shutdown();
    EXPECT_EQ(sources.GetSpriteSource("Font_Sheet", 16, 6)->GetCols(), 16);
}

} // namespace

namespace {

// PNG numbers are stored with the highest byte first: 13 becomes 00 00 00 0D.
void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// The CRC-32 that PNG uses, worked out bit by bit without a table. `0u - (crc & 1u)` is all ones
// when the low bit is set and 0 otherwise, so the polynomial is mixed in only for set bits.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data; mixing up the
// two would make the file invalid.
void Chunk(std::string& png, const std::string& type, const std::string& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    png += type + data;
    Put32(png, Crc32(type + data));
}

// A PNG of `width` x `height` RGBA pixels; `withPixels` false leaves only the header, as a hostile
// file claiming any size would.
std::string Png(uint32_t width, uint32_t height, bool withPixels) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(header, width);
    Put32(header, height);
    // Depth 8 and colour type 6, which is RGBA, followed by three zero settings. The explicit
    // length of 5 is needed because the text would otherwise end at the first zero byte.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    Chunk(png, "IHDR", header);
    if (withPixels) {
        // Rows of filter byte 0 and opaque white, in stored (uncompressed) deflate blocks.
        std::string raw;
        for (uint32_t y = 0; y < height; ++y)
            raw += '\0' + std::string(static_cast<size_t>(width) * 4, '\xFF');
        std::string zlib = "\x78\x01";
        // A stored block has a 16-bit length, so the rows are split at 65535 bytes. One row of
        // 16384 pixels is 1 + 16384 * 4 = 65537 bytes and becomes blocks of 65535 and 2.
        for (size_t at = 0; at < raw.size(); at += 65535) {
            const size_t n = std::min<size_t>(65535, raw.size() - at);
            // The first byte is 1 only on the last block. The length and then its complement
            // follow, each with the low byte first, unlike the numbers in the chunks around them.
            zlib += static_cast<char>(at + n == raw.size() ? 1 : 0);
            zlib += static_cast<char>(n & 0xFF);
            zlib += static_cast<char>(n >> 8);
            zlib += static_cast<char>(~n & 0xFF);
            zlib += static_cast<char>((~n >> 8) & 0xFF);
            zlib += raw.substr(at, n);
        }
        // The Adler-32 checksum of the uncompressed rows, which closes the zlib stream: `a` sums
        // the bytes from 1, `b` sums the values of `a`, and `b` goes in the upper half.
        uint32_t a = 1;
        uint32_t b = 0;
        for (unsigned char c : raw) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        Put32(zlib, (b << 16) | a);
        Chunk(png, "IDAT", zlib);
    }
    Chunk(png, "IEND", "");
    return png;
}

} // namespace

// Tries one image exactly as wide as the driver allows, one a single pixel wider, and one whose
// header alone asks for 8193 * 8192 * 4 bytes, 32 KiB over 256 MiB. Using the driver's own limit
// keeps the first two on the boundary on whatever machine runs the test, and a height of 1 keeps
// their files small.
TEST_F(MeshGL, ImagesTooLargeToHoldAreRefusedBeforeDecoding) {
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    ASSERT_GT(maxSide, 0);
    qwtest::TempDir dir;
    dir.Write("fits.png", Png(static_cast<uint32_t>(maxSide), 1, true));
    dir.Write("wide.png", Png(static_cast<uint32_t>(maxSide) + 1, 1, true));
    dir.Write("huge.png", Png(8193, 8192, false)); // fits no decode budget: 256 MiB and more
    const struct {
        const char* file;
        int width;       // 0: refused
        const char* why; // part of the line when refused
    } cases[] = {
        {"fits.png", maxSide, ""},
        {"wide.png", 0, "is beyond the largest texture side"},
        {"huge.png", 0, "8193 x 8192 is too large to decode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir.Path() / c.file).string();
        Texture texture(path);
        texture.WaitForDecode();
        // Capturing starts after the wait, so what it catches is the report made by Validate on
        // this thread.
        qwtest::LogCapture logCapture;
        texture.Validate();
        const std::string out = logCapture.Take();
        EXPECT_EQ(texture.GetWidth(), c.width);
        if (c.width != 0) {
            EXPECT_EQ(out, "");
            EXPECT_EQ(TextureLevel(texture.getID(), GL_TEXTURE_WIDTH), c.width);
        } else {
            // A position of 0 means the line starts with this text; the reason is then looked for
            // anywhere in it.
            EXPECT_EQ(out.find("Unable to load texture: " + path + " ("), 0u) << out;
            EXPECT_NE(out.find(c.why), std::string::npos) << out;
        }
    }
}
