/*
 * Carries option values between the public fields, the options file and the sound engine. Init
 * loads the file and takes a snapshot in mWritten; Update compares the fields with that snapshot,
 * so other code changes an option by plain assignment and the write follows from it. Init has to
 * run first, since Update writes nothing until mRead is set. The theme is the one option without a
 * public field: it lives in the editor layer while one is attached and in mStyle otherwise.
 * Volumes are clamped both when read and when written.
 */
#include "core/QWOptions.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/EditorView.h"
#include "core/IEngine.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "core/SystemModule.h"

namespace fs = std::filesystem;

namespace {

// Written when a field holds no usable number; the same values as the field initializers in the
// header.
constexpr float kDefaultSaveTime = 60.0f;
constexpr float kDefaultVolume = 100.0f;

// Volumes live in 0..100; a value that is not a number keeps `fallback`.
float ClampVolume(float value, float fallback) {
    // Tested first because clamp would hand a NaN back unchanged. Infinities need no test: they
    // clamp to 0 or 100.
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, 0.0f, 100.0f);
}

// The shortest text that reads back to the same float, always with a fraction or an exponent.
std::string NumberText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, result.ptr);
    // to_chars gives "60" for 60.0f, which becomes "60.0"; "0.5" and "1e+10" stay as they are.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

// RawValue copies the text unchecked, so `value` must be finite: "inf" or "nan" would break the
// JSON. WriteJson replaces such values before calling.
bool WriteNumber(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, float value) {
    const std::string text = NumberText(value);
    return writer.RawValue(text.c_str(), text.size(), rapidjson::kNumberType);
}

} // namespace

SystemModule* QWOptions::System() const { return parent != nullptr ? parent->Get<SystemModule>() : nullptr; }

// A non-null result means that EditorView::slot holds a view; ReadText and Style rely on this when
// they use the slot without testing it.
EditorLayerRef QWOptions::EditorLayer() const {
    EditorView* view = EditorView::slot.Get();
    return view != nullptr && parent != nullptr ? view->Attached(*parent) : nullptr;
}

std::string QWOptions::OptionsPath() const {
    SystemModule* sys = System();
    // Plain concatenation: the folder has to end in a separator. Without a system module the path
    // is relative to the working directory.
    return (sys != nullptr ? sys->getDocPath() : std::string()) + "ini/Editor.ini";
}

// A new option must be added to Settings, to Current and to this comparison; one left out here
// would change without Update writing the file.
bool QWOptions::Settings::operator==(const Settings& other) const {
    // Floats compare by their bits: a NaN setting is no change from itself.
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    return compileLibOnStartup == other.compileLibOnStartup && autoSave == other.autoSave &&
           showGrid == other.showGrid && screenShake == other.screenShake && debugOn == other.debugOn &&
           same(saveTime, other.saveTime) && same(volumeAmbience, other.volumeAmbience) &&
           same(volumeSFX, other.volumeSFX) && same(volumeMusic, other.volumeMusic) && style == other.style;
}

QWOptions::Settings QWOptions::Current() const {
    // Filled by position in the declaration order of Settings: five flags, four floats, the style.
    // Two swapped fields of the same type would still compile.
    return {compileLibOnStartup, autoSave,  showGrid,    screenShake, debugOn, saveTime,
            volumeAmbience,      volumeSFX, volumeMusic, Style()};
}

// Initialised at compile time, so a static initializer in another source file can fill the slot
// whatever order they run in.
constinit Slot<void(const char*, float)> QWOptions::setSoundParameter{"sound parameter"};

void QWOptions::Init() {
    ReadFile();
    mRead = true;
    // Taken after the read, so loading alone does not count as a change and the first Update
    // leaves the file as it is.
    mWritten = Current();
}

void QWOptions::ReadFile() {
    const std::string path = OptionsPath();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // An absent file is no fault: the defaults stay and nothing is logged.
    if (!fs::exists(status))
        return;
    // Without this check a folder of that name would fail to read as options and be moved aside
    // below.
    if (fs::is_directory(status)) {
        Log::Line() << "QWOptions: \"" << path << "\" is a folder, not an options file; the defaults are used";
        return;
    }

    std::string text;
    std::string reason;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        reason = std::string("cannot be opened: ") + std::strerror(errno);
    } else {
        try {
            // The iterators take bytes straight from the stream buffer, so an exception thrown by
            // a failing read arrives in the catch below instead of becoming stream state.
            text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            if (file.bad())
                reason = "cannot be read";
        } catch (const std::exception& error) {
            reason = std::string("cannot be read: ") + error.what();
        }
        file.close();
        // Sticky keys: the user's setting is saved and switched off for the run.
        mStickyKeysSaved = true;
        mStickyKeysOff = true;
    }
    // Parsed only when the read raised no complaint. ReadText applies the options itself, and
    // refused text has changed none of them.
    if (reason.empty() && !ReadText(text))
        reason = text.starts_with("\xEF\xBB\xBF") ? "starts with a byte-order mark" : "is not a JSON object";
    if (reason.empty())
        return;

    // The user's file is kept aside, so the defaults written later never replace it unseen.
    const std::string aside = MoveAside(path, ec);
    Log::Line() << "QWOptions: \"" << path << "\" " << reason << "; "
                << (ec ? "it could not be moved aside (" + ec.message() + ")" : "moved to \"" + aside + "\"")
                << "; the defaults are used";
}

std::string QWOptions::MoveAside(const std::string& path, std::error_code& ec) {
    constexpr int kMostAside = 1000;
    // Tries ".bad", then ".bad.1" up to ".bad.999". With the first two taken, n = 2 gives
    // "Editor.ini.bad.2".
    for (int n = 0; n < kMostAside; ++n) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O2 reports a false -Wrestrict in the inlined string copy here: the two cannot overlap.
        const std::string aside = path + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
#pragma GCC diagnostic pop
        // An earlier file kept aside is never replaced.
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found)
            continue;
        // Looking up a free name can leave "not found" in `ec`; from here it must tell only how
        // the rename went, as the caller decides by it.
        ec.clear();
        fs::rename(path, aside, ec);
        return ec ? std::string() : aside;
    }
    ec = std::make_error_code(std::errc::file_exists);
    return std::string();
}

bool QWOptions::ReadText(const std::string& text) {
    // The file is plain UTF-8: text that starts with a byte-order mark is not an options file.
    if (text.starts_with("\xEF\xBB\xBF"))
        return false;
    rapidjson::Document doc;
    Report problem;
    // No option is assigned before this test, which is what lets refused text change nothing.
    if (!JsonHelper::ParseText(doc, text, problem) || !doc.IsObject())
        return false;

    compileLibOnStartup = JsonHelper::GetBool(doc, "compileLibOnStartup", compileLibOnStartup);
    autoSave = JsonHelper::GetBool(doc, "autoSave", autoSave);
    const float time = JsonHelper::GetFloat(doc, "saveTime", saveTime);
    // An infinite or NaN time keeps the earlier one; no other limit is put on it.
    if (std::isfinite(time))
        saveTime = time;

    const rapidjson::Value* style = JsonHelper::Find(doc, "style");
    if (style != nullptr && style->IsInt()) {
        // Kept even when a layer takes the style, so that Style has a value once no layer is
        // attached. A "style" that is not an integer is ignored.
        mStyle = style->GetInt();
        if (EditorLayerRef layer = EditorLayer())
            EditorView::slot.Get()->SetStyle(layer, mStyle);
    }

    showGrid = JsonHelper::GetBool(doc, "showGrid", showGrid);
    screenShake = JsonHelper::GetBool(doc, "screenShake", screenShake);
    // A stored 250 becomes 100 and -5 becomes 0; a NaN keeps the current volume.
    volumeAmbience = ClampVolume(JsonHelper::GetFloat(doc, "volumeAmbience", volumeAmbience), volumeAmbience);
    volumeSFX = ClampVolume(JsonHelper::GetFloat(doc, "volumeSFX", volumeSFX), volumeSFX);
    volumeMusic = ClampVolume(JsonHelper::GetFloat(doc, "volumeMusic", volumeMusic), volumeMusic);
    debugOn = JsonHelper::GetBool(doc, "debugOn", debugOn);
    return true;
}

void QWOptions::Update() {
    // Volumes go out before the mRead test, so they are sent even if Init has not run.
    SendVolume("SETTINGS_AMBIENCE", volumeAmbience, mAppliedAmbience);
    SendVolume("SETTINGS_MUSIC", volumeMusic, mAppliedMusic);
    SendVolume("SETTINGS_SFX", volumeSFX, mAppliedSFX);
    // Before Init the fields hold defaults, and writing them would replace a user's file that was
    // not read yet.
    if (!mRead)
        return;
    const Settings now = Current();
    if (now == mWritten)
        return;
    // Tried once per change: a failure is reported by the write and not retried every frame.
    mWritten = now;
    // Not looked at afterwards: WriteFile has already logged the reason through Fail.
    Report unwritten;
    WriteFile(OptionsPath(), unwritten);
}

void QWOptions::SendVolume(const char* parameter, float volume, float& applied) {
    // A NaN on either side compares as unchanged: nothing is sent.
    if (!(volume < applied || volume > applied))
        return;
    if (auto setParameter = setSoundParameter.Get())
        setParameter(parameter, volume);
    // Counts as applied even when the slot is empty, so the slot must be filled before the first
    // Update for the starting volumes to arrive. The initial -1 lies outside 0..100, which makes
    // that first call send every volume in range.
    applied = volume;
}

int QWOptions::Style() const {
    // Without an editor layer the theme read from the file is kept.
    EditorLayerRef layer = EditorLayer();
    return layer ? EditorView::slot.Get()->Style(layer) : mStyle;
}

bool QWOptions::WriteJson(rapidjson::StringBuffer& buffer) const {
    const int style = Style();

    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    // After the first failed call `ok` short-circuits the rest. The keys must match those in
    // ReadText.
    bool ok = writer.StartObject();
    ok = ok && writer.Key("compileLibOnStartup") && writer.Bool(compileLibOnStartup);
    ok = ok && writer.Key("autoSave") && writer.Bool(autoSave);
    // JSON has no NaN or infinity, so the default is written instead; the field itself is not
    // changed.
    ok = ok && writer.Key("saveTime") && WriteNumber(writer, std::isfinite(saveTime) ? saveTime : kDefaultSaveTime);
    ok = ok && writer.Key("style") && writer.Int(style);
    ok = ok && writer.Key("showGrid") && writer.Bool(showGrid);
    ok = ok && writer.Key("screenShake") && writer.Bool(screenShake);
    ok = ok && writer.Key("volumeAmbience") && WriteNumber(writer, ClampVolume(volumeAmbience, kDefaultVolume));
    ok = ok && writer.Key("volumeSFX") && WriteNumber(writer, ClampVolume(volumeSFX, kDefaultVolume));
    ok = ok && writer.Key("volumeMusic") && WriteNumber(writer, ClampVolume(volumeMusic, kDefaultVolume));
    ok = ok && writer.Key("debugOn") && writer.Bool(debugOn);
    ok = ok && writer.EndObject();
    return ok && writer.IsComplete();
}

std::string QWOptions::WriteText() const {
    rapidjson::StringBuffer buffer;
    WriteJson(buffer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool QWOptions::WriteFile(const std::string& path, Report& report) const {
    const fs::path target(path);
    std::error_code ec;
    // An error left in `ec` by this test is harmless, as create_directories sets it anew.
    if (target.has_parent_path() && !fs::is_directory(target.parent_path(), ec)) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return report.Fail("QWOptions: cannot write \"" + path + "\": " + ec.message());
    }

    rapidjson::StringBuffer buffer;
    const bool complete = WriteJson(buffer);
    // A separate report takes SaveFile's bare reason, so that `report` and the log get one full
    // line with the path.
    Report written;
    if (!SaveFile::WriteJson(path, buffer, complete, written))
        return report.Fail("QWOptions: cannot write \"" + path + "\": " + written.Text());
    return true;
}

void QWOptions::Shutdown() {
    Report unwritten;
    // Written without comparing against mWritten, so a change whose earlier write failed gets
    // another try here.
    WriteFile(OptionsPath(), unwritten);
    // Give the user's sticky-keys setting and cursor clip back.
    if (mStickyKeysSaved)
        mStickyKeysOff = false;
    ReturnToUserCursorClip();
}

void QWOptions::SaveUserCursorClip(const ClipRect* rect) {
    // Later rectangles are ignored, so a clip set during the run cannot replace the one to be
    // restored.
    if (mCursorClipSaved || rect == nullptr)
        return;
    mSavedCursorClip = *rect;
    mCursorClipSaved = true;
}

void QWOptions::ReturnToUserCursorClip() {
    if (mCursorClipSaved)
        CursorClip::Set(mSavedCursorClip);
}
