#include "core/QWOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/IEngine.h"
#include "core/JsonHelper.h"
#include "core/QWSys.h"
#include "audio/QWSound.h"
#include "editor/ImGuiLayer.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDefaultSaveTime = 60.0f;
constexpr float kDefaultVolume = 100.0f;

// Volumes live in 0..100; a value that is not a number keeps `fallback`.
float ClampVolume(float value, float fallback) {
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, 0.0f, 100.0f);
}

// The shortest text that reads back to the same float, always with a fraction or an exponent.
std::string NumberText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

void WriteNumber(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, float value) {
    const std::string text = NumberText(value);
    writer.RawValue(text.c_str(), text.size(), rapidjson::kNumberType);
}

} // namespace

QWSys* QWOptions::System() const { return parent != nullptr ? parent->Get<QWSys>() : nullptr; }

std::string QWOptions::OptionsPath() const {
    QWSys* sys = System();
    return (sys != nullptr ? sys->getDocPath() : std::string()) + "ini/Editor.ini";
}

void QWOptions::Init() {
    std::ifstream file(OptionsPath(), std::ios::binary);
    if (!file.is_open())
        return;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    ReadText(text);

    // Sticky keys: the user's setting is saved and switched off for the run.
    mStickyKeysSaved = true;
    mStickyKeysOff = true;
}

bool QWOptions::ReadText(const std::string& text) {
    // The file is plain UTF-8: text that starts with a byte-order mark is not an options file.
    if (text.starts_with("\xEF\xBB\xBF"))
        return false;
    rapidjson::Document doc;
    std::string problem;
    if (!JsonHelper::ParseText(doc, text, problem) || !doc.IsObject())
        return false;

    compileLibOnStartup = JsonHelper::GetBool(doc, "compileLibOnStartup", compileLibOnStartup);
    autoSave = JsonHelper::GetBool(doc, "autoSave", autoSave);
    const float time = JsonHelper::GetFloat(doc, "saveTime", saveTime);
    if (std::isfinite(time))
        saveTime = time;

    const rapidjson::Value* style = JsonHelper::Find(doc, "style");
    QWSys* sys = System();
    if (style != nullptr && style->IsInt() && sys != nullptr && sys->GetGuiLayer() != nullptr) {
        ImGuiLayer* layer = sys->GetGuiLayer();
        layer->style = static_cast<ImGuiLayer::Style>(style->GetInt());
        layer->setColors(layer->style, 1.0f);
    }

    showGrid = JsonHelper::GetBool(doc, "showGrid", showGrid);
    screenShake = JsonHelper::GetBool(doc, "screenShake", screenShake);
    volumeAmbience = ClampVolume(JsonHelper::GetFloat(doc, "volumeAmbience", volumeAmbience), volumeAmbience);
    volumeSFX = ClampVolume(JsonHelper::GetFloat(doc, "volumeSFX", volumeSFX), volumeSFX);
    volumeMusic = ClampVolume(JsonHelper::GetFloat(doc, "volumeMusic", volumeMusic), volumeMusic);
    debugOn = JsonHelper::GetBool(doc, "debugOn", debugOn);
    return true;
}

void QWOptions::Update() {
    SendVolume("SETTINGS_AMBIENCE", volumeAmbience, mAppliedAmbience);
    SendVolume("SETTINGS_MUSIC", volumeMusic, mAppliedMusic);
    SendVolume("SETTINGS_SFX", volumeSFX, mAppliedSFX);
}

void QWOptions::SendVolume(const char* parameter, float volume, float& applied) {
    // A NaN on either side compares as unchanged: nothing is sent.
    if (!(volume < applied || volume > applied))
        return;
    QWSound::SetRTPCValue(parameter, volume, QWSound::GlobalObject, 0);
    applied = volume;
}

std::string QWOptions::WriteText() const {
    QWSys* sys = System();
    const int style = sys != nullptr && sys->GetGuiLayer() != nullptr ? static_cast<int>(sys->GetGuiLayer()->style) : 1;

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("compileLibOnStartup");
    writer.Bool(compileLibOnStartup);
    writer.Key("autoSave");
    writer.Bool(autoSave);
    writer.Key("saveTime");
    WriteNumber(writer, std::isfinite(saveTime) ? saveTime : kDefaultSaveTime);
    writer.Key("style");
    writer.Int(style);
    writer.Key("showGrid");
    writer.Bool(showGrid);
    writer.Key("screenShake");
    writer.Bool(screenShake);
    writer.Key("volumeAmbience");
    WriteNumber(writer, ClampVolume(volumeAmbience, kDefaultVolume));
    writer.Key("volumeSFX");
    WriteNumber(writer, ClampVolume(volumeSFX, kDefaultVolume));
    writer.Key("volumeMusic");
    WriteNumber(writer, ClampVolume(volumeMusic, kDefaultVolume));
    writer.Key("debugOn");
    writer.Bool(debugOn);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool QWOptions::WriteFile(const std::string& path) const {
    const fs::path target(path);
    const fs::path temp(path + ".tmp");
    std::error_code ec;
    if (target.has_parent_path() && !fs::is_directory(target.parent_path(), ec)) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            std::cout << "QWOptions: cannot write \"" << path << "\": " << ec.message() << std::endl;
            return false;
        }
    }

    const std::string text = WriteText();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::cout << "QWOptions: cannot write \"" << temp.string() << "\"" << std::endl;
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::cout << "QWOptions: cannot write \"" << path << "\": " << ec.message() << std::endl;
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void QWOptions::Shutdown() {
    WriteFile(OptionsPath());
    // Give the user's sticky-keys setting and cursor clip back.
    if (mStickyKeysSaved)
        mStickyKeysOff = false;
    ReturnToUserCursorClip();
}

void QWOptions::SaveUserCursorClip(const ClipRect* rect) {
    if (mCursorClipSaved || rect == nullptr)
        return;
    mSavedCursorClip = *rect;
    mCursorClipSaved = true;
}

void QWOptions::ReturnToUserCursorClip() {
    if (mCursorClipSaved)
        CursorClip::Set(mSavedCursorClip);
}
