/*
 * Drives the game's layers through loading, frame stepping, pausing and package switching. Init
 * builds the first listed package; afterwards Update steps the layers inside the graphics frame,
 * then advances any switch that SwitchScene recorded. A switch takes stages: the load screen
 * replaces the old layers, then LoadScene with an empty name builds mTarget. Both stages run
 * Shutdown and LeavePackage before building, so the old layers are gone before new ones are read.
 * mScenes holds raw pointers that Shutdown deletes, so a Scene pointer kept elsewhere does not
 * survive a load.
 */
#include "scene/QWSceneManager.h"

#include <algorithm>
#include <optional>

#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/QWControllerInput.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "graphics/CameraHandler.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWTileLightManager.h"
#include "scene/QWEntityFactory.h"
#include "scene/Scene.h"
#include "scene/SceneEditorHooks.h"
#include "scene/ScenePackage.h"
#include "scene/SceneSwitch.h"
#include "scene/SwitchModules.h"
#include "scene/WorldStep.h"
#include "world/QWNavigationMesh.h"

namespace {
constexpr int kNextSceneKey = 296; // F7

template <class T>
T* Registered() {
    return QWEngine::Instance().Get<T>();
}

// A case-sensitive search anywhere in the name: "HUD_UI" and "BUILD" both count, "Gui" does not.
// The layer must not be null.
bool HasUI(const Scene* layer) { return layer->GetName().find("UI") != std::string::npos; }

// Runs a function the game installed, if there is one.
void RunInstalled(const Slot<void(IEngine&)>& slot) {
    if (auto* run = slot.Get())
        run(QWEngine::Instance());
}
} // namespace

int QWSceneManager::sSwitchFrameCounter = SceneSwitch::kInitialCounter;

QWSceneManager* QWSceneManager::Instance() { return Registered<QWSceneManager>(); }

// The callbacks are subscribed before the empty-list return, so a pause is still recorded when no
// package is listed. Names are appended, so an entry added earlier with AddPackage stays in front
// and is the one loaded.
void QWSceneManager::Init() {
    mSwitchDelay = SceneSwitch::kNoDelay;
    mRestart = false;
    mStop = false;
    std::vector<std::string> listed;
    Report unread;
    mListLoaded = ScenePackage::ReadPackageList(listed, unread);
    for (std::string& package : listed)
        mScenePackages.push_back(std::move(package));
    mSaving.MarkListRead();
    // Unload removes these by the same two names, so a changed name has to change in both places.
    EventList::PauseGameEvent().SubscribeMethod<&QWSceneManager::PauseLayers>(this, "PauseSceneLayers");
    EventList::ResumeGameEvent().SubscribeMethod<&QWSceneManager::ResumePausedLayers>(this, "ResumeSceneLayers");
    if (mScenePackages.empty()) {
        Log::Line() << "No scene packages in " << ScenePackage::ListPath() << ": running with no layers";
        return;
    }
    LoadLayers(mScenePackages[0]);
}

// The debug key and the switch come after EndRender, so no layer is deleted by a switch while the
// frame is still stepping or drawing it.
void QWSceneManager::Update() {
    QWGfx* gfx = Registered<QWGfx>();
    if (gfx != nullptr)
        gfx->BeginRender();

    // restartMainGame and stopMainGame, when asked for since the last frame.
    SceneSwitch::RaiseRequests(mRestart, mStop);
    WorldStep::StepLayers(mScenes);
    // The navigation grid's debug view, over every layer.
    if (auto* navigation = Registered<QWNavigationMesh>())
        navigation->Draw();
    if (gfx != nullptr)
        gfx->EndRender();

    // After the frame: the debug key to the next package, then the package switch.
    if (auto* options = Registered<QWOptions>())
        if (options->debugOn && Input::KeyPressed(kNextSceneKey, -1))
            NextScene();

    // The switch machine is held while the delay is zero or more. The test comes before the
    // countdown, so a delay that falls below zero in this frame lets the machine step in the next
    // one.
    if (mSwitchDelay < 0.0f)
        StepSwitch();
    UpdateSceneSwitchDelay();
}

// Hands the recorded request to SceneSwitch::Advance and carries out the step it answers.
// mSwitchPending and mRestarting stay set through the load screen and are cleared only after
// LoadScene("") returns, so code that runs during the final build still sees the switch as
// pending.
void QWSceneManager::StepSwitch() {
    SceneSwitch::Request request;
    request.pending = mSwitchPending;
    request.restarting = mRestarting;
    request.onLoadScreen = mCurrent == SceneSwitch::kLoadScreen;
    switch (SceneSwitch::Advance(request, sSwitchFrameCounter, Alpha(), Time::EditorDt())) {
    case SceneSwitch::Step::None:
        break;
    case SceneSwitch::Step::LoadLoadScreen:
        LoadScene(SceneSwitch::kLoadScreen);
        if (QWGfx* gfx = Registered<QWGfx>())
            gfx->ResumeLighting(1);
        break;
    case SceneSwitch::Step::Complete:
        LoadScene("");
        mRestarting = false;
        mSwitchPending = false;
        break;
    }
}

void QWSceneManager::UpdateSceneSwitchDelay() { SceneSwitch::CountDown(mSwitchDelay, Time::DeltaTime()); }

// The reference points into the render settings when graphics is registered, so a write through it
// reaches them directly.
float& QWSceneManager::Alpha() {
    if (QWGfx* gfx = Registered<QWGfx>())
        return gfx->GetRenderSettings().alpha;
    return mOwnAlpha;
}

void QWSceneManager::Unload() {
    EventList::PauseGameEvent().Unsubscribe("PauseSceneLayers", this);
    EventList::ResumeGameEvent().Unsubscribe("ResumeSceneLayers", this);
}

void QWSceneManager::Shutdown() {
    // Each layer leaves the list before it is deleted: a later layer's components may look layers up
    // by name while they shut down.
    while (!mScenes.empty()) {
        // The layer's components shut down while it is still listed. With layers A and B, A can
        // find both by name as it shuts down, and B then finds only itself.
        Scene* layer = mScenes.front();
        if (layer != nullptr)
            layer->GetECS()->Shutdown();
        mScenes.erase(mScenes.begin());
        delete layer;
    }
    mLayerNames.clear();
}

void QWSceneManager::LoadLayers(std::string package) {
    mCurrent = std::move(package);
    BuildLayers(false);
}

// Works in passes over the layers of mCurrent: list them, read them, set up the cameras,
// initialise the stores, then record the texts that later edits are compared with. With `temp` a
// held play copy is used if there is one; otherwise `temp` makes SceneDeserialize read the temp
// layer files. Layers are appended, so the old ones must have been shut down before.
void QWSceneManager::BuildLayers(bool temp) {
    std::optional<PackageSave::PlayCopy> copy;
    if (temp)
        copy = mSaving.TakePlayCopy(mCurrent);
    if (copy.has_value()) {
        BuildFromPlayCopy(*copy);
    } else {
        // All names and flags are set before the first file is read, so a lookup made during
        // reading already finds layers further down the list. `first` keeps layers listed earlier
        // from being read again.
        const size_t first = mScenes.size();
        std::vector<ScenePackage::LayerEntry> entries;
        Report unread;
        mPackageLoaded = ScenePackage::ReadPackage(mCurrent, entries, unread);
        for (const ScenePackage::LayerEntry& entry : entries) {
            mLayerNames.push_back(entry.path);
            auto* layer = new Scene();
            layer->AddName(entry.path);
            layer->mActive = entry.active;
            if (entry.hasMainGame)
                layer->mMainGame = entry.mainGame;
            mScenes.push_back(layer);
        }
        for (size_t i = first; i < mScenes.size() && i < mLayerNames.size(); ++i) {
            Report unread;
            mScenes[i]->SceneDeserialize(mLayerNames[i], temp, unread);
        }
    }
    if (auto* cameras = QWEngine::Instance().Get<QWCameraController>())
        cameras->InitCameras();
    // Every layer is read before any component is initialised.
    for (Scene* layer : mScenes)
        if (layer != nullptr)
            layer->GetECS()->Init();
    // A layer that did not load is never saved: what it holds now is the mark against which an edit
    // to it shows (a play copy brings its mark along).
    // A loaded layer's text as it is now is what an edit is told from: a file in another layout than a
    // save writes is not an edit.
    for (Scene* layer : mScenes) {
        // A layer that already has the mark for its state is skipped: saved text if it loaded,
        // refused text if it did not. Marks from a play copy thus survive, and edits made before
        // play still show.
        if (layer == nullptr || (layer->Loaded() ? !layer->SavedText().empty() : !layer->RefusedText().empty()))
            continue;
        std::string text;
        if (Report reason; !layer->WriteText(text, reason))
            continue;
        if (layer->Loaded())
            layer->SetSavedText(std::move(text));
        else
            layer->SetRefusedText(std::move(text));
    }
    if (!copy.has_value())
        mSaving.MarkPackageRead();
    ++mLoadCount;
    UpdateEditorSelection();
}

void QWSceneManager::BuildFromPlayCopy(PackageSave::PlayCopy& copy) {
    const size_t first = mScenes.size();
    for (const PackageSave::HeldLayer& held : copy.layers) {
        mLayerNames.push_back(held.name);
        auto* layer = new Scene();
        layer->AddName(held.name);
        layer->mActive = held.active;
        layer->mMainGame = held.mainGame;
        mScenes.push_back(layer);
    }
    for (size_t i = 0; i < copy.layers.size(); ++i) {
        PackageSave::HeldLayer& held = copy.layers[i];
        // The copy's layers sit at the end of mScenes: with two layers listed before, entry 0 of
        // the copy is mScenes[2].
        Scene* layer = mScenes[first + i];
        Report unread;
        layer->ReadText(held.name, held.text, "the play copy of " + held.name, unread);
        // A layer whose file did not load stays one: its file is still not to be written over.
        layer->SetLoaded(held.loaded);
        layer->SetRefusedText(std::move(held.refusedText));
        // ReadText sets the layer's name but not its file name. Putting the old file name back
        // lets Scene::Edited still see a rename that was not saved.
        layer->SetFileName(std::move(held.fileName));
        layer->SetSavedText(std::move(held.savedText));
        layer->SetDiskText(std::move(held.diskText));
    }
    mPackageLoaded = copy.packageLoaded;
    mSaving.KeepPackageMark(std::move(copy.packageSaved), std::move(copy.packageDisk));
}

// The editor keeps a raw layer pointer that a load leaves dangling, so the selection is looked up
// again by name in the new list.
void QWSceneManager::UpdateEditorSelection() {
    SceneEditorHooks* editor = SceneEditorHooks::slot.Get();
    const SceneEditorHooks::Selection host =
        editor != nullptr ? editor->EditorSelection() : SceneEditorHooks::Selection{};
    if (host.packageName == nullptr || host.layerName == nullptr || host.layer == nullptr)
        return;
    *host.packageName = mCurrent;
    const int index = host.layerName->empty() ? -1 : GetSceneIndex(*host.layerName);
    *host.layer = index >= 0 ? mScenes[static_cast<size_t>(index)] : nullptr;
    // The load screen shown on the way to another package keeps the name for that package.
    const bool onTheWay = mSwitchPending && mCurrent == SceneSwitch::kLoadScreen;
    if (*host.layer == nullptr && !onTheWay)
        host.layerName->clear();
}

// The non-empty branch leaves mTarget, mPrevious and mKeepTemp alone, because the later call with
// the empty name still needs them to finish the switch.
void QWSceneManager::LoadScene(std::string name) {
    if (!name.empty()) {
        if (auto* lights = Registered<QWTileLightManager>())
            lights->Shutdown();
        QWSceneManager::Shutdown();
        LeavePackage();
        LoadLayers(std::move(name));
        ApplyVignette();
        return;
    }

    QWNavigationMesh* navigation = Registered<QWNavigationMesh>();
    // GetPolymap gives the pointer by reference, so the null lands in the navigation module
    // itself, which would otherwise hold freed memory.
    if (navigation != nullptr && navigation->GetPolymap() != nullptr) {
        delete navigation->GetPolymap();
        navigation->GetPolymap() = nullptr;
    }
    QWSceneManager::Shutdown();
    LeavePackage();
    if (auto* lights = Registered<QWTileLightManager>())
        lights->Shutdown();
    RunInstalled(SwitchModules::endCutscenes);
    if (!mTarget.empty()) {
        mCurrent = mTarget;
        BuildLayers(mKeepTemp);
    } else {
        // A switch to the empty name leaves no package: the load screen is not current any more, so
        // nothing writes it over with an empty layer list.
        mCurrent.clear();
        // No layers now: the editor's selection must not keep a deleted one.
        UpdateEditorSelection();
    }
    // A reload of the same package keeps the navigation data.
    if (navigation != nullptr && (!navigation->GetInit() || (SceneHasMainGame() && mTarget != mPrevious))) {
        // RestartScene makes mTarget and mPrevious equal, so a restart comes here only while the
        // module is uninitialised. Going from "A" to "B" comes here when "B" has a main-game
        // layer. mTarget must not be cleared before this test.
        navigation->Shutdown();
        navigation->Init();
    }
    // The factory stays uninitialised without a main-game layer, so it is tried again after each
    // completed switch until a package has one. The layers must already be built.
    if (auto* factory = Registered<QWEntityFactory>())
        if (!factory->GetInit()) {
            factory->Shutdown();
            factory->Init();
        }
    if (!SceneHasMainGame())
        RunInstalled(SwitchModules::restartCheckpoints);
    if (navigation != nullptr)
        navigation->ResetInfluenceData();
    mTarget.clear();
    mKeepTemp = false;
    // A one-shot flag that starts true: it clears a pause set since LeavePackage, then needs
    // ResetGamePausedOnSceneSwitch to act again.
    if (mResetPausedOnSwitch) {
        mGamePaused = false;
        mResetPausedOnSwitch = false;
    }
    ApplyVignette();
}

// Resuming works by name, so names left here would switch on layers of the next package that
// happen to share them.
void QWSceneManager::LeavePackage() {
    mPausedLayers.clear();
    mGamePaused = false;
    QWSound::StopAll();
}

void QWSceneManager::ApplyVignette() {
    QWGfx* gfx = Registered<QWGfx>();
    if (gfx == nullptr)
        return;
    if (SceneHasMainGame()) {
        gfx->SetVignetteValue(15.0f);
        gfx->SetVignetteColor(glm::vec3(0.0f));
    } else if (!mScenes.empty()) {
        gfx->SetVignetteValue(0.0f);
    }
}

// A second call before the switch completes replaces the first one's target and delay. mPrevious
// is taken now because the load screen overwrites mCurrent before the target is built.
void QWSceneManager::SwitchScene(std::string package, bool keepTemp, float delay) {
    QWControllerInput::ResetButttonState();
    mSwitchDelay = delay;
    mTarget = std::move(package);
    mPrevious = mCurrent;
    mSwitchPending = true;
    mKeepTemp = keepTemp;
}

void QWSceneManager::RestartScene() {
    SwitchScene(mCurrent, false, SceneSwitch::kNoDelay);
    mRestarting = true;
}

// A current package that is not listed counts as entry 0, so entry 1 follows. With three packages,
// entry 2 leads to (2 + 1) % 3 = 0; a single package is loaded again.
void QWSceneManager::NextScene() {
    if (mScenePackages.empty())
        return;
    auto found = std::find(mScenePackages.begin(), mScenePackages.end(), mCurrent);
    size_t index = found == mScenePackages.end() ? 0 : static_cast<size_t>(found - mScenePackages.begin());
    SwitchScene(mScenePackages[(index + 1) % mScenePackages.size()], false, SceneSwitch::kNoDelay);
}

// Entry 0 is handled apart because the index is unsigned and 0 - 1 would wrap to a huge number.
// With three packages it leads to entry 2, as does an unlisted current package.
void QWSceneManager::PreviousScene() {
    if (mScenePackages.empty())
        return;
    auto found = std::find(mScenePackages.begin(), mScenePackages.end(), mCurrent);
    size_t index = found == mScenePackages.end() ? 0 : static_cast<size_t>(found - mScenePackages.begin());
    SwitchScene(mScenePackages[index == 0 ? mScenePackages.size() - 1 : index - 1], false, SceneSwitch::kNoDelay);
}

void QWSceneManager::FirstScene() {
    if (mScenePackages.empty())
        return;
    SwitchScene(mScenePackages.front(), false, SceneSwitch::kNoDelay);
}

void QWSceneManager::SetActive(const std::string& name, bool active) {
    for (Scene* layer : mScenes) {
        if (layer == nullptr)
            continue;
        const bool matches = name == "Main Game" ? layer->mMainGame
                             : name == "UI"      ? HasUI(layer)
                                                 : layer->GetName() == name;
        if (matches)
            layer->mActive = active;
    }
}

void QWSceneManager::activateScene(std::string name) { SetActive(name, true); }

void QWSceneManager::deactivateScene(std::string name) { SetActive(name, false); }

// Layers that are already off are not remembered. A second pause therefore adds nothing for the
// layers the first one switched off, and the first list stays intact.
void QWSceneManager::PauseLayers(int) {
    for (Scene* layer : mScenes)
        if (layer != nullptr && layer->mActive) {
            mPausedLayers.push_back(layer->GetName());
            layer->mActive = false;
        }
    mGamePaused = true;
}

// Names are kept instead of pointers, so a layer removed during the pause is simply not found.
void QWSceneManager::ResumePausedLayers(int) {
    for (const std::string& name : mPausedLayers)
        activateScene(name);
    mPausedLayers.clear();
    mGamePaused = false;
}

int QWSceneManager::GetSceneIndex(std::string name) {
    for (size_t i = 0; i < mScenes.size(); ++i)
        if (mScenes[i] != nullptr && mScenes[i]->GetName() == name)
            return static_cast<int>(i);
    return -1;
}

Scene* QWSceneManager::GetSceneWithCamera() {
    for (Scene* layer : mScenes)
        if (layer != nullptr && layer->GetECS()->HasComponentManager<CameraHandler>())
            return layer;
    return nullptr;
}

bool QWSceneManager::SceneIsMainGame(std::string name) {
    Scene* layer = GetScene(std::move(name));
    return layer != nullptr && layer->mMainGame;
}

bool QWSceneManager::SceneHasMainGame() {
    for (Scene* layer : mScenes)
        if (layer != nullptr && layer->mMainGame)
            return true;
    return false;
}

Entity QWSceneManager::GetPlayer() {
    ECS* store = FirstMainGameStore();
    return store != nullptr ? store->GetEntity("Player") : Entity();
}

ECS* QWSceneManager::FirstMainGameStore() {
    for (Scene* layer : mScenes)
        if (layer != nullptr && layer->mMainGame)
            return layer->GetECS();
    return nullptr;
}

// A special name that matches no flag or substring falls through to the exact comparison: a layer
// called "Main Game" is found here even without the flag, while SetActive would pass it over.
Scene* QWSceneManager::GetScene(std::string name) {
    Scene* special = nullptr;
    if (name == "Main Game") {
        for (Scene* layer : mScenes)
            if (layer != nullptr && layer->mMainGame) {
                special = layer;
                break;
            }
    } else if (name == "UI") {
        for (Scene* layer : mScenes)
            if (layer != nullptr && HasUI(layer)) {
                special = layer;
                break;
            }
    }
    if (special != nullptr)
        return special;
    for (Scene* layer : mScenes)
        if (layer != nullptr && layer->GetName() == name)
            return layer;
    return nullptr;
}

// The list takes ownership: Shutdown deletes the layer, so it must come from new and not be freed
// by the caller.
void QWSceneManager::AddScene(Scene* layer) { mScenes.push_back(layer); }

// The layer is listed even when its file could not be read; only a loaded one gets the saved text
// that edits are compared with. Its store is not initialised here.
Scene& QWSceneManager::ImportLayer(const std::string& name) {
    auto* layer = new Scene();
    Report unread;
    layer->SceneDeserialize(name, false, unread);
    std::string text;
    if (Report reason; layer->Loaded() && layer->WriteText(text, reason))
        layer->SetSavedText(std::move(text));
    AddScene(layer);
    return *layer;
}

bool QWSceneManager::ReloadLayers(const std::vector<std::string>& names) {
    // The package is built again as play's stop builds it, from the layers as they are, but for these,
    // which are read from their files: the other layers keep their edits.
    Report report;
    if (!mSaving.HoldWithFilesOf(names, report))
        return false;
    // keepTemp makes BuildLayers take the copy just held. The layers are replaced only when Update
    // steps the switch, so their pointers stay valid on return.
    SwitchScene(mCurrent, true, -1.0f);
    return true;
}

bool QWSceneManager::RenamePackageEntry(const std::string& from, const std::string& to) {
    auto found = std::find(mScenePackages.begin(), mScenePackages.end(), from);
    if (found == mScenePackages.end())
        return false;
    *found = to;
    if (mCurrent == from)
        mCurrent = to;
    return true;
}

void QWSceneManager::RemovePackageEntry(const std::string& package) {
    auto found = std::find(mScenePackages.begin(), mScenePackages.end(), package);
    if (found != mScenePackages.end())
        mScenePackages.erase(found);
}

// Shutdown no longer reaches a layer taken out here, so the caller needs its own pointer
// beforehand to delete it. The editor detaches its scripts while the layer is still listed.
void QWSceneManager::RemoveScene(std::string layerName) {
    auto found = std::find_if(mScenes.begin(), mScenes.end(),
                              [&](Scene* layer) { return layer != nullptr && layer->GetName() == layerName; });
    if (found == mScenes.end())
        return;
    if (SceneEditorHooks* editor = SceneEditorHooks::slot.Get())
        editor->DetachScripts(*(*found)->GetECS());
    mScenes.erase(found);
}

// An index past the end does nothing, so the list never grows here. The layer replaced is not
// deleted.
void QWSceneManager::AddSceneAtIndex(Scene* layer, unsigned index) {
    if (index < mScenes.size())
        mScenes[index] = layer;
}

// NextScene, PreviousScene and FirstScene follow this order, so a move changes where they lead.
// The first entry stays put.
void QWSceneManager::moveUp(std::string package) {
    auto found = std::find(mScenePackages.begin(), mScenePackages.end(), package);
    if (found != mScenePackages.end() && found != mScenePackages.begin())
        std::iter_swap(found - 1, found);
}

void QWSceneManager::moveDown(std::string package) {
    auto found = std::find(mScenePackages.begin(), mScenePackages.end(), package);
    // end() is ruled out before found + 1 is formed, since stepping past the end is undefined.
    if (found != mScenePackages.end() && found + 1 != mScenePackages.end())
        std::iter_swap(found, found + 1);
}
