/*
 * Drives scripts backed by a prebuilt fixture library through loading, per-frame calls, sharing,
 * release and unloading, and checks the editor's cleanup of leftover library copies. The fixture
 * puts a source and its library on disk first, because adding a script reads it by name and
 * expects the library to be there. Tests then step time with Frame and read back the log that the
 * library keeps of its own calls. Scripts of one name share one library and a use count, so
 * several tests compare handles and counts before and after one user goes away. The last test
 * stands apart: it starts a headless editor on its own folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

#include "core/Action.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
#include "ecs/Transform.h"
#include "world/Collider.h"
#include "HeadlessEditor.h"
#include "ScriptWorld.h"

namespace {

// Passes false for the editor flag, so the library must already be in place: Built copies it in
// after the source is written, and no test here waits for a build.
class ScriptLibraryTest : public ::testing::Test {
protected:
    ScriptLibraryTest() : world(false) {
        world.Source("Mover", "struct M {\npublic:\n publicFloat speed = 2.5f;\n};");
        world.Built("Mover");
    }
    edtest::ScriptWorld world;
};

TEST_F(ScriptLibraryTest, FirstUpdateRunsExitInitUpdateAndAStateChangeExitInit) {
    Script& script = world.AddScript(1, "Mover");
    ASSERT_TRUE(script.isValid());
    ASSERT_FALSE(script.mDetached);
    EXPECT_EQ(script.mVars.at("speed"), 2.5f);
    world.Frame();
    // The log grows for as long as the library stays loaded, and the number after each colon is
    // the entity id. A first frame therefore leaves one exit, one init and one update for entity
    // 1.
    EXPECT_EQ(edtest::FixtureCalls(*script.GetHProc()), "exit:1 init:1 update:1 ");
    world.Frame();
    // The second frame added only an update. This request is served in the third, where exit and
    // init run again before the update, giving seven entries in all.
    script.StateNext() = 4;
    world.Frame();
    EXPECT_EQ(edtest::FixtureCalls(*script.GetHProc()), "exit:1 init:1 update:1 update:1 exit:1 init:1 update:1 ");
    EXPECT_EQ(script.StateCurr(), 4);
}

// Overlapping squares: entity 1 moves, entity 2 stands.
Collider& Square(edtest::ScriptWorld& world, unsigned id) {
    world.Add<Transform>(id);
    Collider& collider = world.Add<Collider>(id);
    collider.Type() = ColliderType::Square;
    collider.SetCollisionscale({10, 10});
    collider.RidgidbodyType() = static_cast<RidgidBody>(id == 1 ? 1 : -1);
    return collider;
}

// Only entity 1 gets a script, so the log entry "collide:1-2" can come only from its handler.
// Neither transform is given a position, which leaves the two equal squares on top of each other.
TEST_F(ScriptLibraryTest, TheHandlerGoesOnTheEntitysColliderAndThePairPassCallsIt) {
    Collider& collider = Square(world, 1);
    Square(world, 2);
    Script& script = world.AddScript(1, "Mover");
    ASSERT_NE(script.GetCollisionHandler(), nullptr);
    EXPECT_EQ(collider.Handler(), nullptr) << "set only when the state changes";
    world.Frame();
    EXPECT_EQ(collider.Handler(), script.GetCollisionHandler());
    // The handler reached the collider during the first frame; this one starts with it in place,
    // so its pair pass has something to call.
    world.Frame();
    EXPECT_NE(edtest::FixtureCalls(*script.GetHProc()).find("collide:1-2"), std::string::npos)
        << edtest::FixtureCalls(*script.GetHProc());
}

TEST_F(ScriptLibraryTest, UnloadingANameClearsEveryUserTheirHandlersAndCallbacks) {
    Collider& collider = world.Add<Collider>(1);
    Script& first = world.AddScript(1, "Mover");
    Script& second = world.AddScript(2, "Mover");
    // Each script has its own handle slot, and both slots hold the same handle.
    EXPECT_EQ(first.GetHProc()[0], second.GetHProc()[0]) << "one library per name";
    EXPECT_EQ(ScriptLibraries::LoadCount("Mover"), 2);
    world.Frame();
    ASSERT_NE(collider.Handler(), nullptr);
    int called = 0;
    Action<int> event;
    // The third argument is the address of the first script's handle slot. Unload sets that slot
    // to null, after which Invoke skips the callback and called stays 0.
    event.Subscribe(Action<int>::Callback([&](int) { ++called; }, "script", first.GetHProc()));

    // One call by name ends both uses at once, whereas Detatch or destroying a script takes just
    // one off the count.
    ScriptLibraries::Unload("Mover");
    EXPECT_FALSE(ScriptLibraries::IsLoaded("Mover"));
    for (Script* script : {&first, &second}) {
        EXPECT_EQ(*script->GetHProc(), nullptr);
        EXPECT_EQ(script->ScriptObject(), nullptr);
    }
    EXPECT_EQ(collider.Handler(), nullptr) << "the collider must not call unloaded code";
    event.Invoke(1);
    EXPECT_EQ(called, 0) << "a callback owned by the library drops with it";
    world.Frame(); // nothing runs on the cleared scripts; the watcher loads the library again
    EXPECT_TRUE(first.isValid());
}

TEST_F(ScriptLibraryTest, DestroyingACopyLeavesTheOtherWorking) {
    Script& script = world.AddScript(1, "Mover");
    world.Frame();
    // The clone counts as a further use, taking the count from 1 to 2. Destroying it brings the
    // count back to 1, so the library stays loaded for the original.
    std::unique_ptr<Script> copy(script.Clone());
    EXPECT_EQ(*copy->GetHProc(), *script.GetHProc());
    EXPECT_EQ(copy->ScriptObject(), script.ScriptObject());
    EXPECT_EQ(ScriptLibraries::LoadCount("Mover"), 2);
    copy.reset();
    EXPECT_EQ(ScriptLibraries::LoadCount("Mover"), 1);
    const LibraryHandle library = *script.GetHProc();
    world.Frame();
    EXPECT_EQ(*script.GetHProc(), library) << "same load, no reload";
    // A reload would have started an empty log. One exit and init followed by two updates shows
    // that the same load served both frames.
    EXPECT_EQ(edtest::FixtureCalls(library), "exit:1 init:1 update:1 update:1 ");
}

TEST_F(ScriptLibraryTest, DetatchReleasesOnlyThisUseAndTheWatcherIdles) {
    Script& first = world.AddScript(1, "Mover");
    Script& second = world.AddScript(2, "Mover");
    first.Detatch();
    EXPECT_TRUE(first.mDetached);
    EXPECT_TRUE(first.mName.empty());
    EXPECT_EQ(*first.GetHProc(), nullptr);
    EXPECT_EQ(ScriptLibraries::LoadCount("Mover"), 1);
    // Three frames give the watcher the chance to load the library again for the detached script.
    // Entity 1 never ran, so the shared log holds entries for entity 2 alone.
    for (int i = 0; i < 3; ++i)
        world.Frame();
    EXPECT_EQ(*first.GetHProc(), nullptr) << "a detached script waits for a rebuild";
    EXPECT_FALSE(first.mFailed);
    EXPECT_EQ(edtest::FixtureCalls(*second.GetHProc()), "exit:2 init:2 update:2 update:2 update:2 ");
}

TEST_F(ScriptLibraryTest, RemovingALayerDetachesItsScripts) {
    Script& script = world.AddScript(1, "Mover");
    world.Frame();
    world.scenes.RemoveScene("Level");
    EXPECT_TRUE(script.mDetached);
    EXPECT_FALSE(ScriptLibraries::IsLoaded("Mover"));
    EXPECT_TRUE(world.scenes.GetSceneList().empty());
    // Deleted after the checks, because script refers to a component in this layer's store.
    delete world.layer; // the caller keeps a removed layer
    world.layer = nullptr;
}

} // namespace

// At start the editor removes the library copies that no running process holds (left by a killed
// editor, whatever its process id is given to later); a copy loaded or held by a live process stays.
TEST(ScriptLibraryCopies, TheEditorRemovesTheCopiesOfDeadProcessesAtStart) {
    namespace fs = std::filesystem;
    edtest::HeadlessEditor editor;
    const std::string ext(ScriptLibraries::kExtension);
    fs::create_directories(editor.dir.Path() / "Data/Scripts/dll/temp");
    fs::copy_file(edtest::FixtureLibrary(), editor.dir.Path() / ("Data/Scripts/dll/Fix" + ext));
    // Loading puts a copy named "Fix-..." in the temp folder, so the cleanup in Init meets a copy
    // that this process is using.
    LibraryHandle loaded = ScriptLibraries::Load("Fix");
    ASSERT_NE(loaded, nullptr);
    const std::string pid = std::to_string(getpid());
    // The name carries the id of this running process, yet nothing holds the file. A cleanup that
    // trusted the id in the name would wrongly keep it.
    const fs::path dead = editor.dir.Write("Data/Scripts/dll/temp/NewScript-" + pid + "-7" + ext, "old");
    const fs::path held = editor.dir.Write("Data/Scripts/dll/temp/Other-1-1" + ext, "live");
    const int fd = open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, so it also counts against a separate open
    // of the same file within this process. The descriptor must stay open until Init has run,
    // since closing it drops the lock.
    ASSERT_EQ(flock(fd, LOCK_SH), 0);

    editor.Host().Init(&editor.engine.Engine());
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(held));
    size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(editor.dir.Path() / "Data/Scripts/dll/temp"))
        copies += entry.path().filename().string().rfind("Fix-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(copies, 1u) << "the loaded copy stays";
    EXPECT_TRUE(ScriptLibraries::IsLoaded(loaded));
    close(fd);
    ScriptLibraries::Unload("Fix");
}
