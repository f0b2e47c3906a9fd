#pragma once
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../launcher/Modules.h"
#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "scene/QWSceneManager.h"

namespace benchsupport {

// The whole game as the launcher runs it (the 23 modules in their order) on the shipped content of
// the source tree, with a home folder of its own and a clock that moves 1/60 s a frame, so that every
// run plays the same frames. Prints nothing while it lives.
class ShippedGame {
public:
    ShippedGame()
        : mHome(std::filesystem::temp_directory_path() / ("qw_game_bench_" + std::to_string(::getpid()))),
          mPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(QW_SOURCE_DIR);
        std::filesystem::create_directories(mHome);
        setenv("XDG_DATA_HOME", mHome.c_str(), 1);
        // Without a sound card the sound module mixes into OpenAL Soft's null device.
        setenv("ALSOFT_DRIVERS", "null", 0);
        mOldOut = std::cout.rdbuf(&mQuiet);
        // Each game starts its clock at zero: the frame times of the game before are forgotten, or
        // the first frame would run backwards by the whole of the last run.
        sClock = 0.0;
        Time::ResetForTests();
        Time::SetClockSource(&Clock);
        QWEngine::ClearRegistryForTests();
        QWEngine::editor = false;
        RegisterModules(Engine(), [this]<class T>() -> Module* {
            mModules.push_back(std::make_unique<T>());
            return mModules.back().get();
        });
    }
    ~ShippedGame() {
        if (mStarted)
            Engine().Shutdown();
        QWEngine::ClearRegistryForTests();
        Time::SetClockSource(nullptr);
        std::cout.rdbuf(mOldOut);
        std::error_code ec;
        std::filesystem::current_path(mPrevious, ec);
        std::filesystem::remove_all(mHome, ec);
    }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    static IEngine& Engine() { return QWEngine::Instance(); }

    // The launcher's window with an OpenGL 4.4 context; null when none could be made.
    static QWSys* OpenWindow(int width, int height) {
        QWSys* sys = Engine().Get<QWSys>();
        QWSysInitInfo info;
        info.width = width;
        info.height = height;
        return sys != nullptr && sys->InitWindow(&info) != 0 ? sys : nullptr;
    }

    // Starts the modules, switches to `package` through the load screen and plays `settle` frames
    // more; false when the switch did not finish within 900 frames.
    bool Start(const std::string& package, int settle) {
        Engine().Init();
        mStarted = true;
        QWSceneManager* scenes = Engine().Get<QWSceneManager>();
        if (scenes == nullptr)
            return false;
        scenes->SwitchScene(package, false, -1.0f);
        for (int frame = 0; frame < 900 && scenes->SwitchPending(); ++frame)
            Frame();
        if (scenes->SwitchPending())
            return false;
        for (int frame = 0; frame < settle; ++frame)
            Frame();
        return true;
    }

    void Frame() {
        sClock += 1.0 / 60.0;
        Engine().Update(0.0f);
    }

private:
    struct NullBuffer : std::streambuf {
        int overflow(int c) override { return c; }
    };
    static double Clock() { return sClock; }
    static inline double sClock = 0.0;

    std::filesystem::path mHome;
    std::filesystem::path mPrevious;
    NullBuffer mQuiet;
    std::streambuf* mOldOut = nullptr;
    std::vector<std::unique_ptr<Module>> mModules;
    bool mStarted = false;
};

} // namespace benchsupport
