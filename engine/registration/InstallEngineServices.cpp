// Installs what the core asks of sound, graphics, the menus and the game when the library loads.
#include "core/EngineServices.h"

#include <functional>
#include <utility>

#include "audio/QWSound.h"
#include "core/IEngine.h"
#include "core/QWSys.h"
#include "game/ItemDrops.h"
#include "graphics/QWCameraController.h"
#include "graphics/Texture.h"
#include "ui/ButtonFunction.h"
#include "game/hud/UIFunction.h"

namespace {

// For both tables the instance is asked for first and Init follows.
void InitProcessTables() {
    ButtonFunction::Instance();
    ButtonFunction::Init();
    UIFunction::Instance();
    UIFunction::Init();
}

void SuspendSound(IEngine& engine) {
    if (QWSound* sound = engine.Get<QWSound>())
        sound->SuspendAudio();
}

void SetSoundParameter(const char* name, float value) { QWSound::SetRTPCValue(name, value, QWSound::GlobalObject, 0); }

void StartItemDrops() {
    ItemDrops::Instance();
    ItemDrops::Init();
}

// A null sys takes the runner away again. Otherwise the runner holds the bare pointer, so it has
// to be taken away before sys is destroyed.
void RunTexturesOn(QWSys* sys) {
    if (sys == nullptr) {
        Texture::SetTaskRunner(nullptr);
        return;
    }
    Texture::SetTaskRunner([sys](std::function<void()> task) { sys->AddTask(std::move(task)); });
}

// Without a camera controller the zoom is dropped, not kept for later. The main camera is marked
// dirty after the new base zoom is set.
void SetCameraZoom(IEngine& engine, glm::vec2 zoom) {
    QWCameraController* cameras = engine.Get<QWCameraController>();
    if (cameras == nullptr)
        return;
    cameras->SetBaseZoom(zoom);
    if (Camera* main = cameras->GetMainCamera())
        main->SetDirty();
}

void InitCameras(IEngine& engine) {
    if (QWCameraController* cameras = engine.Get<QWCameraController>())
        cameras->InitCameras();
}

// The pointers are matched to the members of EngineServices by position, so their order here has
// to follow the order of the members there.
const EngineServices kServices{
    &InitProcessTables, &SuspendSound,  &SetSoundParameter, &StartItemDrops,
    &RunTexturesOn,     &SetCameraZoom, &InitCameras,
};

// The constructor of the global below does the installing, before any code can ask this file for
// it.
struct InstallEngineServices {
    InstallEngineServices() { EngineServices::Install(&kServices); }
} sInstallEngineServices;

} // namespace
