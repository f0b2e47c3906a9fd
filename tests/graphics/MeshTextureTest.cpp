// Meshes and sprite sheets without an OpenGL context, as the ECS and scene tests use them.
#include <gtest/gtest.h>

#include "graphics/Mesh.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

namespace {

// Vertices takes the half extents, then rows before columns, the reverse of GetMesh. With 2 rows
// and 4 columns one frame spans 1/4 = 0.25 in u and 1/2 = 0.5 in v. The corner order matters too,
// because the expected table is compared index by index.
TEST(SquareMesh, CornersAndTextureCoordinatesSpanOneFrame) {
    const auto v = SquareMesh::Vertices(0.5f, 2.0f, 2, 4, {1, 2, 3, 4});
    ASSERT_EQ(v.size(), 4u);
    const float expected[4][4] = {
        {0.5f, 2.0f, 0.25f, 0.0f}, {0.5f, -2.0f, 0.25f, 0.5f}, {-0.5f, -2.0f, 0.0f, 0.5f}, {-0.5f, 2.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]);
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]);
        // The last component of the colour passed in, which every corner must carry.
        EXPECT_FLOAT_EQ(v[i].a, 4.0f);
    }
    // A broken sheet shape from content counts as one frame instead of dividing by zero.
    for (const auto& q : SquareMesh::Vertices(0.5f, 0.5f, 0, -3, {})) {
        EXPECT_TRUE(q.u == 0.0f || q.u == 1.0f);
        EXPECT_TRUE(q.v == 0.0f || q.v == 1.0f);
    }
}

// GetUV turns a frame number into the offset of its cell, counting along the rows, with 1 added to
// v. On a 4 x 2 sheet frame 5 is column 5 % 4 = 1 and row 5 / 4 = 1, giving u = 1/4 = 0.25 and v =
// 1 + 1/2 = 1.5.
TEST(SpriteSource, FrameOffsetsAndCounts) {
    SpriteSource sheet(4, 2, nullptr);
    EXPECT_STREQ(sheet.GetLabel(), "default");
    EXPECT_EQ(sheet.GetName(), "~default~");
    EXPECT_EQ(sheet.FrameCount(), 8);
    struct Case {
        int frame;
        float u, v;
    };
    for (const Case& c : {Case{0, 0.0f, 1.0f}, Case{5, 0.25f, 1.5f}, Case{3, 0.75f, 1.0f}, Case{7, 0.75f, 1.5f}}) {
        // Starting at -1, which no case expects, shows that GetUV wrote both values.
        float u = -1, v = -1;
        sheet.GetUV(c.frame, &u, &v);
        EXPECT_FLOAT_EQ(u, c.u) << c.frame;
        EXPECT_FLOAT_EQ(v, c.v) << c.frame;
    }
    EXPECT_EQ(SpriteSource().FrameCount(), 1);

    SpriteSource broken(0, -2, nullptr);
    EXPECT_EQ(broken.GetCols(), 1);
    EXPECT_EQ(broken.GetRows(), 1);
    float u = -1, v = -1;
    // Columns and rows below 1 become 1, but the frame number is not limited to the sheet: frame 3
    // of a 1 x 1 sheet is column 0, row 3, so v = 1 + 3 = 4.
    broken.GetUV(3, &u, &v);
    EXPECT_FLOAT_EQ(u, 0.0f);
    EXPECT_FLOAT_EQ(v, 4.0f);
}

// Meshes are cached under columns and rows, so 4 x 2 and 2 x 4 are different meshes, while bad
// values are raised to 1 before the lookup and share the 1 x 1 mesh.
TEST(MeshManagerNoContext, SharesMeshesByShapeAndDrawsNothing) {
    QWMeshManager meshes;
    Mesh* a = meshes.GetMesh(4, 2);
    EXPECT_EQ(a, meshes.GetMesh(4, 2));
    EXPECT_EQ(a->GetName(), "4x2");
    Mesh* b = meshes.GetMesh(2, 4);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->GetName(), "2x4");
    EXPECT_EQ(meshes.GetMesh(0, -1), meshes.GetMesh(1, 1));
    EXPECT_EQ(meshes.GetMesh(1, 1)->GetName(), "1x1");
    EXPECT_EQ(a->GetVAO(), nullptr);
    EXPECT_EQ(a->GetShader(), nullptr);
    // With no vertex array or shader the draw calls must return quietly, even when given a null
    // sprite source.
    a->render(nullptr, false);
    a->renderMesh();
    a->renderTextureID(1, 2);
    meshes.Shutdown();
    // Shutdown empties the manager without retiring it: a later request builds a mesh again, and a
    // second Shutdown must cope with that.
    EXPECT_NE(meshes.GetMesh(4, 2), nullptr);
    meshes.Shutdown();
}

// The cache key is the name, compared with case, together with the sheet shape. The same image in
// another shape gets its own SpriteSource and its own Texture, and a 0 x 0 request shares the 1 x
// 1 entry.
TEST(SpriteSourceManagerNoContext, CachesByNameAndShapeAndShutsDownCleanly) {
    QWSpriteSourceManager sources;
    SpriteSource* player = sources.GetSpriteSource("Player", 4, 2);
    EXPECT_EQ(player, sources.GetSpriteSource("Player", 4, 2));
    EXPECT_EQ(player->GetName(), "Player");
    EXPECT_EQ(player->GetTexture()->GetPath(), "Data/Textures/Player.png");
    SpriteSource* other = sources.GetSpriteSource("Player", 2, 4);
    EXPECT_NE(other, player);
    EXPECT_NE(other->GetTexture(), player->GetTexture());
    EXPECT_EQ(sources.GetSpriteSource("player", 4, 2) == player, false);
    EXPECT_EQ(sources.GetSpriteSource("Player", 0, 0), sources.GetSpriteSource("Player", 1, 1));

    // Without a context nothing is uploaded; decodes still in flight are waited for at shutdown.
    for (int i = 0; i < 50; ++i)
        sources.GetSpriteSource(i % 2 ? "Player" : "nothere", i + 1, 1);
    sources.Update();
    EXPECT_EQ(player->GetTexture()->GetWidth(), 0);
    EXPECT_EQ(player->GetTexture()->getID(), 0u);
    sources.Shutdown();
}

TEST(TextureNoContext, RunsItsDecodeThroughTheInstalledRunner) {
    std::vector<std::function<void()>> queued;
    // The runner only stores each task, so the test decides when a decode happens. It holds
    // `queued` by reference and must therefore be removed before that vector goes out of scope.
    Texture::SetTaskRunner([&](std::function<void()> task) { queued.push_back(std::move(task)); });
    {
        Texture texture("Data/Textures/debugRect.png");
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_FALSE(texture.IsDecoded());
        queued.front()();
        EXPECT_TRUE(texture.IsDecoded());
        queued.clear();
        texture.WaitForDecode(); // the dropped task counts as finished
    }
    {
        // A texture deleted before its task runs leaves the task harmless.
        auto* early = new Texture("Data/Textures/debugRect.png");
        delete early;
        queued.front()();
        queued.clear();
    }
    Texture::SetTaskRunner(nullptr);
}

// A sheet cut into more frames than the image has texels is bad content: the image still decodes,
// with no frame's coverage worked out.
TEST(TextureNoContext, ASheetOfMoreFramesThanTexelsStillDecodes) {
    std::vector<std::function<void()>> queued;
    Texture::SetTaskRunner([&](std::function<void()> task) { queued.push_back(std::move(task)); });
    {
        // 2^20 x 2^20 is 2^40 frames, a count too large for 32 bits and far above the number of
        // texels in the image.
        Texture texture("Data/Textures/debugRect.png", glm::ivec2(1 << 20, 1 << 20));
        ASSERT_EQ(queued.size(), 1u);
        queued.front()();
        EXPECT_TRUE(texture.IsDecoded());
        queued.clear();
    }
    Texture::SetTaskRunner(nullptr);
}

} // namespace
