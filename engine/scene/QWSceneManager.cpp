#include "scene/QWSceneManager.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "core/QWControllerInput.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "graphics/QWCameraController.h"
#include "scene/Scene.h"
#include "scene/SceneFiles.h"
#include "scene/ScenePackage.h"

namespace {
// The camera controller's view of the main-game layer, through the registered scene manager.
bool MainGameStore(ECS*& store) {
    auto* scenes = QWEngine::Instance().Get<QWSceneManager>();
    Scene* layer = scenes != nullptr ? scenes->GetScene("Main Game") : nullptr;
    if (layer == nullptr)
        return false;
    store = layer->GetECS();
    return true;
}
} // namespace

void QWSceneManager::Init() {
    mSwitchDelay = -1.0f;
    QWCameraController::SetMainGameQuery(&MainGameStore);
    for (std::string& package : ScenePackage::ReadPackageList())
        mScenePackages.push_back(std::move(package));
    if (!mScenePackages.empty())
        LoadLayers(mScenePackages[0]);
}

void QWSceneManager::Update() {}

void QWSceneManager::Shutdown() {
    for (Scene* layer : mScenes) {
        if (layer == nullptr)
            continue;
        layer->GetECS()->Shutdown();
        delete layer;
    }
    mScenes.clear();
    mLayerNames.clear();
}

void QWSceneManager::LoadLayers(std::string package) {
    mCurrent = std::move(package);
    const size_t first = mScenes.size();
    for (const ScenePackage::LayerEntry& entry : ScenePackage::ReadPackage(mCurrent)) {
        mLayerNames.push_back(entry.path);
        auto* layer = new Scene();
        layer->AddName(entry.path);
        layer->mActive = entry.active;
        if (entry.hasMainGame)
            layer->mMainGame = entry.mainGame;
        mScenes.push_back(layer);
    }
    for (size_t i = first; i < mScenes.size() && i < mLayerNames.size(); ++i)
        mScenes[i]->SceneDeserialize(mLayerNames[i], false);
    if (auto* cameras = QWEngine::Instance().Get<QWCameraController>())
        cameras->InitCameras();
    // Every layer is read before any component is initialised.
    for (Scene* layer : mScenes)
        if (layer != nullptr)
            layer->GetECS()->Init();
}

void QWSceneManager::SwitchScene(std::string package, bool keepTemp, float delay) {
    QWControllerInput::ResetButttonState();
    mSwitchDelay = delay;
    mTarget = std::move(package);
    mPrevious = mCurrent;
    mSwitchPending = true;
    mKeepTemp = keepTemp;
}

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
            if (layer != nullptr && layer->GetName().find("UI") != std::string::npos) {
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

int QWSceneManager::SerializePaths() {
    int result = 0;
    if (!SceneFiles::ValidName(mCurrent)) {
        std::cout << "Package not saved: invalid package name \"" << mCurrent << "\"" << std::endl;
        result = 1;
    } else if (!ScenePackage::WritePackage(mCurrent, mScenes)) {
        std::cout << "Package not saved: could not write " << ScenePackage::PackagePath(mCurrent) << std::endl;
        result = 1;
    }
    if (!ScenePackage::WritePackageList(mScenePackages)) {
        std::cout << "Package list not saved: could not write " << ScenePackage::ListPath() << std::endl;
        result = 1;
    }
    return result;
}

void QWSceneManager::NewScene(std::string package) {
    if (!SceneFiles::ValidName(package)) {
        std::cout << "New scene refused: invalid package name \"" << package << "\"" << std::endl;
        return;
    }
    const std::string target = ScenePackage::PackagePath(package);
    std::error_code ec;
    if (!std::filesystem::exists(target, ec)) {
        std::filesystem::copy_file(ScenePackage::TemplatePath(), target, ec);
        if (ec) {
            std::cout << "New scene refused: could not copy " << ScenePackage::TemplatePath() << " to " << target
                      << ": " << ec.message() << std::endl;
            return;
        }
    }
    if (std::find(mScenePackages.begin(), mScenePackages.end(), package) == mScenePackages.end())
        mScenePackages.push_back(package);
    SwitchScene(package, false, -1.0f);
    SerializePaths();
}

void QWSceneManager::AddScene(Scene* layer) { mScenes.push_back(layer); }

void QWSceneManager::RemoveScene(std::string layerName) {
    auto found = std::find_if(mScenes.begin(), mScenes.end(),
                              [&](Scene* layer) { return layer != nullptr && layer->GetName() == layerName; });
    if (found != mScenes.end())
        mScenes.erase(found);
}

void QWSceneManager::AddSceneAtIndex(Scene* layer, unsigned index) {
    if (index < mScenes.size())
        mScenes[index] = layer;
}

void QWSceneManager::moveUp(std::string package) {
    auto found = std::find(mScenePackages.begin(), mScenePackages.end(), package);
    if (found != mScenePackages.end() && found != mScenePackages.begin())
        std::iter_swap(found - 1, found);
}

void QWSceneManager::moveDown(std::string package) {
    auto found = std::find(mScenePackages.begin(), mScenePackages.end(), package);
    if (found != mScenePackages.end() && found + 1 != mScenePackages.end())
        std::iter_swap(found, found + 1);
}
