/*
 * Checks the view a Camera computes, the controller that keeps cameras by name and picks the main
 * one, and the CameraHandler component that stores a placement in a layer. World points are sent
 * through the view and compared with worked results. InitCameras must run before there is a main
 * camera; pause and resume then reach the controller through EventList callbacks, and Shutdown
 * empties the names. The LayerCameras tests answer the main-game query with a store of their own,
 * so the cameras come from its handlers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/EventList.h"
#include "core/Input.h"
#include "core/ScriptedInputBackend.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "graphics/Camera.h"
#include "graphics/CameraHandler.h"
#include "graphics/QWCameraController.h"
#include "ecs/QWComponentFactory.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"

namespace {

// The w of 1 makes the camera's position count. Fetching the view also rebuilds it after a change,
// which the IsDirty checks rely on.
glm::vec2 ToView(Camera& camera, glm::vec2 world) {
    return glm::vec2(camera.GetViewTransform() * glm::vec4(world, 0.0f, 1.0f));
}

// The tolerance absorbs rounding from the rotation and the matrix inverse.
void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// The camera controller registered with the engine; no window.
class Cameras : public testing::Test {
protected:
    // Declared before controller, which is a reference obtained from it.
    qwtest::EngineHarness engine{qwtest::Modules<QWCameraController>()};
    QWCameraController& controller = engine.Get<QWCameraController>();
};

} // namespace

TEST_F(Cameras, ViewMapsWorldPointsByPositionZoomAndRotation) {
    struct Case {
        glm::vec2 zoom;
        float rotation;
        glm::vec2 world, view;
    };
    // Zoom 2 shows twice as much world, so a point 10 to the right comes out at 5. Turning the
    // camera by 90 degrees sends world +x to view -y and world +y to view +x.
    const Case cases[] = {
        {{1, 1}, 0, {100, 50}, {0, 0}},    {{1, 1}, 0, {110, 50}, {10, 0}},  {{2, 2}, 0, {110, 50}, {5, 0}},
        {{1, 1}, 90, {110, 50}, {0, -10}}, {{1, 1}, 90, {100, 60}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom.x << " rotation " << c.rotation);
        Camera camera(glm::vec2(100, 50), c.rotation, c.zoom);
        ExpectNear(ToView(camera, c.world), c.view);
        // The setters give the same view as the constructor.
        Camera set;
        set.SetTranslationXY(100, 50);
        set.SetZoomXY(c.zoom.x, c.zoom.y);
        set.SetRotationXY(c.rotation);
        ExpectNear(ToView(set, c.world), c.view);
    }
}

TEST_F(Cameras, IncrementsAddToThePlacement) {
    Camera camera;
    // The steps add up to position (100, 50), zoom 2 and rotation 90. The point (110, 50) is 10 to
    // the right, turns to (0, -10) and is halved to (0, -5).
    camera.IncrementTranslationXY(60, 20);
    camera.IncrementTranslationXY(40, 30);
    camera.IncrementZoomXY(1, 1);
    camera.IncrementRotationXY(45);
    camera.IncrementRotationXY(45);
    EXPECT_TRUE(camera.IsDirty());
    ExpectNear(ToView(camera, {110, 50}), {0, -5});
    // Fetching the view inside ToView cleared the flag.
    EXPECT_FALSE(camera.IsDirty());
    EXPECT_FLOAT_EQ(camera.GetRotation(), 90.0f);
}

TEST_F(Cameras, TranslationVec3AlwaysHasZOne) {
    Camera camera;
    camera.SetTranslationXY(3, 4);
    EXPECT_EQ(camera.GetTranslationVec3(), glm::vec3(3, 4, 1));
    // The 7 is dropped: only x and y are taken over.
    camera.SetTranslationVec3({5, 6, 7});
    EXPECT_EQ(camera.GetTranslationVec3(), glm::vec3(5, 6, 1));
}

TEST_F(Cameras, BaseZoomReachesOnlyTheMainCameraUntilOthersChange) {
    QWSys& sys = engine.Add<QWSys>();
    controller.InitCameras(); // no main-game layer: "other" is main
    Camera* main = controller.GetMainCamera();
    ASSERT_NE(main, nullptr);
    Camera other;
    main->SetTranslationXY(100, 50);
    other.SetTranslationXY(100, 50);
    ExpectNear(ToView(*main, {110, 50}), {10, 0});
    ExpectNear(ToView(other, {110, 50}), {10, 0});

    // Reaches the controller as a base zoom of 2, which multiplies a camera's own zoom: 10 units
    // now show as 5.
    sys.SetCameraZoom(glm::vec2(960, 540));
    EXPECT_EQ(controller.GetBaseZoom(), glm::vec2(2, 2));
    ExpectNear(ToView(*main, {110, 50}), {5, 0});
    // The controller does not know this camera, so nothing marks it as changed and it keeps the
    // view it computed earlier. Setting its zoom, even to the same value, forces a new view that
    // includes the base zoom.
    ExpectNear(ToView(other, {110, 50}), {10, 0});
    other.SetZoomXY(1, 1);
    ExpectNear(ToView(other, {110, 50}), {5, 0});
    // Only the zoom is applied, 10 * 2 and 4 * 2; the camera's position of (100, 50) is not added.
    ExpectNear(main->ScreenToWorld({10, 4}), {20, 8});
}

TEST_F(Cameras, GetTranslationIsTheInversePlacementWithBaseZoom) {
    controller.SetBaseZoom({2, 1});
    Camera camera(glm::vec2(10, 20), 90, glm::vec2(3, 1));
    // GetTranslation gives the world-to-view direction, so inverting it returns the placement
    // itself.
    const glm::mat4 placement = glm::inverse(camera.GetTranslation());
    // The placement takes the view origin to the camera position (z 1) and scales x by 3 * 2.
    const glm::vec4 origin = placement * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(origin.x, 10, 1e-4f);
    EXPECT_NEAR(origin.y, 20, 1e-4f);
    EXPECT_NEAR(origin.z, 1, 1e-4f);
    // A w of 0 makes this a direction, so the position drops out. Its length is 3 * 2 = 6, and the
    // 90 degrees turn it from x onto y.
    const glm::vec4 unitX = placement * glm::vec4(1, 0, 0, 0);
    EXPECT_NEAR(unitX.x, 0, 1e-4f);
    EXPECT_NEAR(unitX.y, 6, 1e-4f);
}

TEST_F(Cameras, InitCamerasMakesEachControllerCameraOnceAndKeepsItsAddress) {
    // With time frozen InitCameras makes "editor" and does not subscribe the pause callback; with
    // time running it makes "other" and does.
    Time::Freeze();
    controller.InitCameras();
    Camera* editor = controller.GetCamera("editor");
    ASSERT_NE(editor, nullptr);
    controller.InitCameras();
    EXPECT_EQ(controller.GetCamera("editor"), editor);
    EXPECT_FALSE(EventList::PauseGameEvent().HasCallback("PauseCamera"));
    // Update must settle on the editor camera too while time is frozen.
    controller.Update();
    EXPECT_EQ(controller.GetMainCamera(), editor);

    Time::Unfreeze();
    controller.InitCameras();
    controller.InitCameras();
    Camera* other = controller.GetCamera("other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(controller.GetMainCamera(), other);
    // The "uiCam" camera comes with a main-game layer, and this fixture provides none.
    EXPECT_EQ(controller.GetCamera("uiCam"), nullptr);

    // Run twice, each callback is subscribed once, and Shutdown removes them.
    auto count = [](Action<int>& event, const char* name) {
        // Counts by removing until the name is gone, so the event no longer has that callback
        // afterwards.
        int n = 0;
        while (event.HasCallback(name)) {
            event.Unsubscribe(name);
            ++n;
        }
        return n;
    };
    controller.Init();
    // A second subscription would run PauseCamera twice for one pause and save the centred values
    // over the real ones.
    EXPECT_EQ(count(EventList::PauseGameEvent(), "PauseCamera"), 1);
    EXPECT_EQ(count(EventList::ResumeGameEvent(), "ResumeCamera"), 1);

    // A package load empties the map; setting up again reuses the same camera, reset.
    other->SetTranslationXY(5, 5);
    controller.Shutdown();
    EXPECT_EQ(controller.GetMainCamera(), nullptr);
    EXPECT_EQ(controller.GetCamera("other"), nullptr);
    controller.InitCameras();
    EXPECT_EQ(controller.GetCamera("other"), other);
    EXPECT_EQ(other->GetTranslationVec3(), glm::vec3(0, 0, 1));
    controller.Shutdown();
}

TEST_F(Cameras, AddCameraKeepsATakenName) {
    Camera mine;
    // The controller keeps the pointer it is given, so mine has to outlive its use here. The
    // second call with the same name changes nothing.
    controller.AddCamera("x", &mine);
    controller.AddCamera("x", glm::vec2(1, 2), 0, glm::vec2(1, 1));
    EXPECT_EQ(controller.GetCamera("x"), &mine);
    controller.AddCamera("y", glm::vec2(1, 2), 0, glm::vec2(1, 1));
    ASSERT_NE(controller.GetCamera("y"), nullptr);
    EXPECT_EQ(controller.GetCamera("y")->GetTranslationVec3(), glm::vec3(1, 2, 1));
    EXPECT_EQ(controller.GetCamera("none"), nullptr);
}

TEST_F(Cameras, PauseCentresTheMainCameraAndResumeRestoresIt) {
    controller.PauseCamera(0); // no main camera: nothing happens
    controller.InitCameras();
    Camera* main = controller.GetMainCamera();
    ASSERT_NE(main, nullptr);
    // These values are exact in binary floating point, so the restored ones can be compared with
    // EXPECT_EQ.
    main->SetTranslationXY(123.5f, -40.25f);
    main->SetZoomXY(1.5f, 0.75f);
    // Taken before the pause, while the position has not yet been through a restore.
    const glm::mat4 before = main->GetViewTransform();

    // Invoking the event instead of the method also proves that the callback is subscribed.
    EventList::PauseGameEvent().Invoke(0);
    EXPECT_EQ(main->GetTranslationVec3(), glm::vec3(0, 0, 1));
    EXPECT_EQ(main->GetZoomMat2(), glm::mat2(1.0f));
    EventList::ResumeGameEvent().Invoke(0);
    EXPECT_EQ(main->GetTranslationVec3(), glm::vec3(123.5f, -40.25f, 1));
    EXPECT_EQ(main->GetZoomMat2(), glm::mat2(1.5f, 0, 0, 0.75f));
    // The restored position carries z 1 into the view.
    glm::mat4 expected = before;
    // glm indexes by column first: column 3 holds the translation and row 2 is its z.
    expected[3][2] += 1.0f;
    EXPECT_EQ(main->GetViewTransform(), expected);

    // Pausing twice saves the already centred values the second time.
    controller.PauseCamera(0);
    controller.PauseCamera(0);
    controller.ResumeCamera(0);
    EXPECT_EQ(main->GetTranslationVec3(), glm::vec3(0, 0, 1));
    EXPECT_EQ(main->GetZoomMat2(), glm::mat2(1.0f));
    controller.Shutdown();
}

namespace {

// The main-game layer's store the fake query answers.
ECS* gLayer = nullptr;

// Answers true even when gLayer is null, which gives a test the case of a layer that has no store.
bool FakeMainGame(ECS*& store) {
    store = gLayer;
    return true;
}

// A main-game layer store with camera handlers.
class LayerCameras : public Cameras {
protected:
    // The base part and the ecs member are complete before this body runs, so the pointer handed
    // out refers to a finished store.
    LayerCameras() {
        gLayer = &ecs;
        QWCameraController::mainGameQuery.Install(&FakeMainGame);
    }
    // Runs before ecs and the engine are destroyed, so the controller lets go of the handlers'
    // cameras while they still exist.
    ~LayerCameras() override { controller.Shutdown(); }

    // Each caller passes a different x when it needs to tell cameras apart; the camera is moved
    // directly, not through the handler's stored placement.
    unsigned AddHandler(float x) {
        const unsigned id = ecs.EManager().Create();
        CameraHandler& handler = ecs.AddComponent<CameraHandler>(id);
        ecs.EManager().Add(id, "Camera", CameraHandler::TypeName());
        handler.GetCamera().SetTranslationXY(x, 0);
        return id;
    }

    ECS ecs;
};

} // namespace

TEST_F(LayerCameras, DefaultIsTheFirstHandlerAndMainTheLastUntilUpdate) {
    const unsigned first = AddHandler(1);
    const unsigned second = AddHandler(2);
    controller.InitCameras();
    Camera* firstCamera = &ecs.GetComponent<CameraHandler>(first).GetCamera();
    Camera* secondCamera = &ecs.GetComponent<CameraHandler>(second).GetCamera();
    EXPECT_EQ(controller.GetCamera("default"), firstCamera);
    // InitCameras leaves the last handler's camera as main; the Update below changes that to the
    // first, the one named "default".
    EXPECT_EQ(controller.GetMainCamera(), secondCamera);
    Camera* ui = controller.GetCamera("uiCam");
    ASSERT_NE(ui, nullptr);
    EXPECT_NE(ui, firstCamera);
    controller.Update();
    EXPECT_EQ(controller.GetMainCamera(), firstCamera);

    // Loading again keeps the names and makes no second "uiCam".
    controller.InitCameras();
    EXPECT_EQ(controller.GetCamera("uiCam"), ui);
    // "other" is made only when there is no main-game layer.
    EXPECT_EQ(controller.GetCamera("other"), nullptr);
}

TEST_F(LayerCameras, LayerWithoutHandlersOrStoreKeepsTheMainCamera) {
    // The store exists but holds no handler, so there is nothing to make main.
    controller.InitCameras();
    EXPECT_EQ(controller.GetMainCamera(), nullptr);
    EXPECT_EQ(controller.GetCamera("default"), nullptr);
    // The query still reports a layer, now with a null store, and InitCameras has to cope with
    // that.
    gLayer = nullptr;
    controller.InitCameras();
    EXPECT_EQ(controller.GetMainCamera(), nullptr);
    // The callbacks are subscribed even without a main camera, so PauseCamera must accept having
    // none.
    EXPECT_TRUE(EventList::PauseGameEvent().HasCallback("PauseCamera"));
}

TEST_F(LayerCameras, DestroyingTheMainCameraEntityLeavesNoDanglingCamera) {
    const unsigned id = AddHandler(1);
    controller.InitCameras();
    controller.Update();
    ASSERT_EQ(controller.GetMainCamera(), &ecs.GetComponent<CameraHandler>(id).GetCamera());

    // The camera lives inside the handler, so destroying the entity has to take it out of the
    // controller, or both lookups below would return a pointer to a dead object.
    ecs.DestroyEntity(id);
    EXPECT_EQ(controller.GetMainCamera(), nullptr);
    EXPECT_EQ(controller.GetCamera("default"), nullptr);
    // Update must not bring the removed camera back.
    controller.Update();
    EXPECT_EQ(controller.GetMainCamera(), nullptr);
    EXPECT_NO_FATAL_FAILURE(EventList::PauseGameEvent().Invoke(0));
    // This camera does not belong to the destroyed entity, so it stays.
    EXPECT_NE(controller.GetCamera("uiCam"), nullptr);
}

TEST_F(LayerCameras, ACopiedHandlerGoingAwayKeepsTheOriginalRegistered) {
    const unsigned id = AddHandler(1);
    controller.InitCameras();
    { CameraHandler copy(ecs.GetComponent<CameraHandler>(id)); }
    // The copy has a camera of its own. If its destructor dropped the name without checking whose
    // camera is registered, this lookup would fail.
    EXPECT_EQ(controller.GetCamera("default"), &ecs.GetComponent<CameraHandler>(id).GetCamera());
}

namespace {

// Flattens the written JSON into name=value; pairs in output order, so one string comparison
// covers keys, order and values.
std::string Written(CameraHandler& handler) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    handler.Write(writer);
    rapidjson::Document doc;
    doc.Parse(buffer.GetString());
    std::string out;
    for (auto& member : doc.GetObject()) {
        out += member.name.GetString();
        out += "=";
        // Anything but a string has to be a number here, since GetDouble asserts otherwise.
        // std::to_string prints six decimals, so 1.5 becomes 1.500000.
        out += member.value.IsString() ? member.value.GetString() : std::to_string(member.value.GetDouble());
        out += ";";
    }
    return out;
}

} // namespace

TEST_F(Cameras, HandlerReadsPresentKeysAndWritesItsStoredPlacement) {
    struct Case {
        const char* json;
        const char* written;
    };
    // Keys that are absent keep their defaults: position 0, zoom 1, rotation 0.
    const Case cases[] = {
        {R"({"PosX": 1.5})",
         "type=CameraHandler;PosX=1.500000;PosY=0.000000;ZoomX=1.000000;ZoomY=1.000000;Rotation=0.000000;"},
        {R"({"PosX": 2, "PosY": -3, "ZoomX": 2, "ZoomY": 0.5, "Rotation": 90})",
         "type=CameraHandler;PosX=2.000000;PosY=-3.000000;ZoomX=2.000000;ZoomY=0.500000;Rotation=90.000000;"},
        // A value that is not a number keeps the current one.
        {R"({"PosX": "far", "ZoomY": null, "Rotation": [1]})",
         "type=CameraHandler;PosX=0.000000;PosY=0.000000;ZoomX=1.000000;ZoomY=1.000000;Rotation=0.000000;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        CameraHandler handler(1);
        rapidjson::Document doc;
        doc.Parse(c.json);
        handler.Read(doc);
        EXPECT_EQ(Written(handler), c.written);
    }

    CameraHandler handler(1);
    rapidjson::Document doc;
    doc.Parse(R"({"PosX": 100, "PosY": 50})");
    handler.Read(doc);
    // The position is placed with z 1.
    EXPECT_EQ(handler.GetCamera().GetTranslationVec3(), glm::vec3(100, 50, 1));
    EXPECT_EQ(handler.GetCamera().GetViewTransform()[3][2], 1.0f);
    ExpectNear(ToView(handler.GetCamera(), {110, 50}), {10, 0});
    // Moves only the live camera. The handler must still write the position it read, or playing
    // would change the saved layer.
    handler.GetCamera().SetTranslationXY(0, 0);
    // 40 characters end right after "PosY=": 19 for the type, 16 for PosX and 5 for the next key.
    EXPECT_EQ(Written(handler).substr(0, 40), "type=CameraHandler;PosX=100.000000;PosY=");
}

TEST_F(Cameras, HandlerRaisesAZeroZoomWithOneLine) {
    struct Case {
        const char* json;
        glm::vec2 zoom;
    };
    // Each axis is treated on its own. Both 0 and the tiny 1e-30 are raised to 0.01, while an axis
    // that is not given stays at 1.
    for (const Case& c : {Case{R"({"ZoomX": 0})", {0.01f, 1.0f}}, Case{R"({"ZoomX": 0, "ZoomY": 0})", {0.01f, 0.01f}},
                          Case{R"({"ZoomY": 1e-30})", {1.0f, 0.01f}}}) {
        SCOPED_TRACE(c.json);
        CameraHandler handler(1);
        rapidjson::Document doc;
        doc.Parse(c.json);
        qwtest::LogCapture logCapture;
        handler.Read(doc);
        const std::string out = logCapture.Take();
        EXPECT_EQ(handler.Zoom(), c.zoom);
        // The view is the inverse of the placement. A zoom of 0 has no inverse and would fill the
        // matrix with infinities or NaN.
        const glm::mat4 view = handler.GetCamera().GetViewTransform();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(std::isfinite(view[i][j])) << i << "," << j;
        EXPECT_NE(out.find("zoom"), std::string::npos) << out;
        // One line even when both axes are raised.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

// Handlers compare by the placement their layer stores, not by where their cameras have got to.
TEST_F(Cameras, HandlersCompareByTheirStoredPlacement) {
    // The entity ids differ and the handlers are still equal, so the id is not compared.
    CameraHandler a(1), b(2);
    EXPECT_TRUE(a == b);
    // Changes the live camera only, which must not affect the comparison; the Read below changes
    // the stored zoom and does.
    b.GetCamera().SetZoomXY(2, 2);
    b.GetCamera().SetTranslationXY(40.0f, 8.0f);
    EXPECT_TRUE(a == b);
    rapidjson::Document zoomed;
    zoomed.Parse(R"({"ZoomX": 2, "ZoomY": 2})");
    b.Read(zoomed);
    EXPECT_FALSE(a == b);
    a.Read(zoomed);
    EXPECT_TRUE(a == b);
    // Clone returns a reference to a new heap object, so the caller has to delete it.
    CameraHandler& clone = a.Clone();
    EXPECT_TRUE(clone == a);
    delete &clone;
}

TEST_F(Cameras, FactoryCreatesCameraHandlers) {
    QWComponentFactory factory;
    factory.Init();
    ASSERT_TRUE(factory.Has("CameraHandler"));
    ECS ecs;
    Entity entity(ecs.EManager().Create(), "Camera", &ecs);
    Component& created = factory.Create("CameraHandler", entity);
    EXPECT_EQ(created.Name(), "CameraHandler");
    // The same address, so the factory returns the component in the store and not a copy.
    EXPECT_EQ(&created, &ecs.GetComponent<CameraHandler>(entity.ID()));
    EXPECT_FALSE(ecs.GetComponentManager<CameraHandler>()->Updates());
    EXPECT_FALSE(ecs.GetComponentManager<CameraHandler>()->Draws());
}

TEST_F(Cameras, MouseInWorldFollowsTheMainCamera) {
    qwtest::InputFixtureBase input;
    input.backend.width = 1920;
    input.backend.height = 1080;
    // The window centre is (960, 540). The cursor is 10 to the right and 20 above it, and since
    // window y grows downwards, the world offset is (10, 20).
    input.backend.cursorX = 960 + 10;
    input.backend.cursorY = 540 - 20;
    controller.Init();
    // With no main camera the offset from the centre is itself the answer.
    ExpectNear(Input::MouseTranslationInWorld(), {10, 20});
    controller.InitCameras();
    controller.GetMainCamera()->SetTranslationXY(100, -50);
    // The camera's position is added: 100 + 10 and -50 + 20.
    ExpectNear(Input::MouseTranslationInWorld(), {110, -30});
    EXPECT_FALSE(controller.GetMainCamera()->IsDirty());
    controller.Shutdown();
    // After Shutdown there is no main camera, so the plain offset comes back.
    ExpectNear(Input::MouseTranslationInWorld(), {10, 20});
}

TEST_F(Cameras, LayerWritesAHandlerOnlyWhenItsViewDiffersFromTheArchetype) {
    QWComponentFactory factory;
    factory.Init();
    ECS live;
    ECSArchetype archetypes;
    const unsigned templateId = archetypes.EManager().Create();
    // Left at its defaults, so a live handler differs only by what is read into it.
    archetypes.AddComponent<CameraHandler>(templateId);
    archetypes.RegisterArchetype(templateId, "Cam", {"CameraHandler"});
    const unsigned id = live.EManager().Create();
    CameraHandler& handler = live.AddComponent<CameraHandler>(id);
    live.EManager().AddArchtype(id, "Cam");

    // Returns whether the handler was written at all, judged by its type name in the output.
    auto write = [&] {
        rapidjson::StringBuffer buffer;
        PrettyWriter json(buffer);
        Writer writer{&live, &archetypes};
        // The enclosing array gives the component's object a valid place in the JSON and keeps the
        // output well formed when nothing is written.
        json.StartArray();
        factory.write("CameraHandler", &writer, json, id, templateId);
        json.EndArray();
        return std::string(buffer.GetString()).find("CameraHandler") != std::string::npos;
    };
    // Both handlers hold default values, so there is nothing to save beyond the archetype.
    EXPECT_FALSE(write());
    rapidjson::Document doc;
    doc.Parse(R"({"ZoomX": 2})");
    handler.Read(doc);
    // A single differing field, ZoomX 2 against 1, is enough to have the handler written.
    EXPECT_TRUE(write());
}
