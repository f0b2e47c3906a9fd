#pragma once
#include <string>
#include <string_view>
#include <system_error>

#include <rapidjson/stringbuffer.h>

#include "core/CursorClip.h"
#include "core/EditorLayerRef.h"
#include "core/Module.h"
#include "core/Report.h"
#include "core/Slot.h"

// The user's editor and game options: read from the per-user "ini/Editor.ini" at start-up,
// volumes pushed to the sound engine when they change, the file written again in the frame after a
// setting changed (so a crash loses nothing) and once more at shut-down. An options file that cannot
// be read is kept aside as "Editor.ini.bad", or "Editor.ini.bad.1", ".bad.2", ... when earlier ones
// are there.
class SystemModule;

class QWOptions : public Module {
public:
    static std::string_view Name() { return "QWOptions"; }

    // Sets a global sound parameter (the settings' volumes).
    static Slot<void(const char* name, float value)> setSoundParameter;

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // Keeps the first rectangle it is given.
    void SaveUserCursorClip(const ClipRect* rect);
    bool UserCursorClipSaved() const { return mCursorClipSaved; }
    // Confines the cursor to the stored rectangle, when one is stored.
    void ReturnToUserCursorClip();

    // The options file: the system module's per-user folder + "ini/Editor.ini".
    std::string OptionsPath() const;
    // Reads the options from the JSON text; text that does not parse, or whose root is not an
    // object, changes nothing. Gives whether the text parsed.
    bool ReadText(const std::string& text);
    // The options as the JSON text of the options file.
    std::string WriteText() const;
    // Writes the options file through SaveFile (the old file stays when that fails, one line in
    // `report` saying why).
    bool WriteFile(const std::string& path, Report& report) const;

    bool StickyKeysSaved() const { return mStickyKeysSaved; }
    bool StickyKeysOff() const { return mStickyKeysOff; }

    bool compileLibOnStartup = true;
    float saveTime = 60.0f;
    bool autoSave = false;
    bool showGrid = true;
    bool screenShake = true;
    float volumeAmbience = 100.0f;
    float volumeSFX = 100.0f;
    float volumeMusic = 100.0f;
    bool debugOn = false;

private:
    SystemModule* System() const;
    // The editor layer the system module holds, or null.
    EditorLayerRef EditorLayer() const;
    // Reads the options file, or keeps the defaults with one line saying why.
    void ReadFile();
    // Writes the options into `buffer`; gives whether every write succeeded and the text is complete.
    bool WriteJson(rapidjson::StringBuffer& buffer) const;
    // Sends the volume to the sound engine when it differs from the value last sent.
    void SendVolume(const char* parameter, float volume, float& applied);

    // The settings the options file holds, to see a change by.
    struct Settings {
        bool compileLibOnStartup, autoSave, showGrid, screenShake, debugOn;
        float saveTime, volumeAmbience, volumeSFX, volumeMusic;
        int style;
        bool operator==(const Settings& other) const;
    };
    Settings Current() const;
    // The editor theme as written: the editor layer's while one is attached.
    int Style() const;
    // Moves the unreadable options file to the first free ".bad" name; the name, or "" (with the
    // reason in `ec`) when it could not be moved.
    static std::string MoveAside(const std::string& path, std::error_code& ec);

    // Set by Init: only options that were read are written back on a change.
    bool mRead = false;
    Settings mWritten{};

    float mAppliedAmbience = -1.0f;
    float mAppliedSFX = -1.0f;
    float mAppliedMusic = -1.0f;
    // The desktop has no sticky-keys setting here: only whether it was saved and switched off.
    bool mStickyKeysSaved = false;
    bool mStickyKeysOff = false;
    // The editor theme read from the file, written back while no editor layer is attached.
    int mStyle = 1;
    ClipRect mSavedCursorClip;
    bool mCursorClipSaved = false;
};
