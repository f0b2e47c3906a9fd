/*
 * Takes the options module through its life against a temporary home folder: reading a JSON file
 * at start-up, passing on changes in the frame update and writing the file at shut-down. A typical
 * test puts a text in place, calls Init and checks the fields, the log or the file left behind.
 * The options object stays registered with the engine throughout, so tests that load several texts
 * put it back to its defaults between loads. Cursor clip and sound state live outside the fixture,
 * and the tests that use them reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestHome.h"
#include "support/EngineHarness.h"
#include "support/FailingDisk.h"
#include "support/KillLoop.h"
#include "support/LogCapture.h"
#include "audio/QWSound.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "editor/ImGuiLayer.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"

#include <imgui.h>
#include <rapidjson/document.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the line endings as stored, which the byte-for-byte comparison needs. A file
// that cannot be opened gives an empty string, so the caller has to check for that.
std::string ReadGolden() {
    std::ifstream in(qwtest::SourceDir() + "/tests/core/golden/Editor.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The system and options modules registered with the engine under a temporary HOME.
class OptionsTest : public testing::Test {
protected:
    // Back to the defaults, still registered.
    void ResetOptions() {
        options = QWOptions();
        // The assignment puts a fresh object in place, one that has not been given the engine as
        // its parent, so the link is set again.
        options.SetParent(&QWEngine::Instance());
    }

    std::string IniPath() const { return home.DocPath() + "ini/Editor.ini"; }
    // Writes the same file that IniPath names, but by its path relative to the temporary home; the
    // two have to change together.
    void WriteIni(const std::string& text) const {
        home.Dir().Write(".local/share/Larkmoor/Mossgrave/ini/Editor.ini", text);
    }

    // The order of these members matters: the home has to exist before the engine and its modules
    // are set up, and the references are bound to modules that the engine already holds.
    qwtest::TestHome home;
    qwtest::EngineHarness engine{qwtest::Modules<QWSys, QWOptions>()};
    QWSys& sys = engine.Get<QWSys>();
    QWOptions& options = engine.Get<QWOptions>();
};

// Leaves out the style, which the tests check through the written text instead.
void ExpectDefaults(const QWOptions& o) {
    EXPECT_TRUE(o.compileLibOnStartup);
    EXPECT_FALSE(o.autoSave);
    EXPECT_EQ(o.saveTime, 60.0f);
    EXPECT_TRUE(o.showGrid);
    EXPECT_TRUE(o.screenShake);
    EXPECT_EQ(o.volumeAmbience, 100.0f);
    EXPECT_EQ(o.volumeSFX, 100.0f);
    EXPECT_EQ(o.volumeMusic, 100.0f);
    EXPECT_FALSE(o.debugOn);
}

} // namespace

TEST_F(OptionsTest, DefaultsWrittenInKeyOrder) {
    // Shutdown writes the file although no Init came before. The exact text pins down the key
    // order, the four-space indent, the decimal point on whole floats and the absence of a newline
    // at the end.
    options.Shutdown();
    std::ifstream in(IniPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\n    \"compileLibOnStartup\": true,\n    \"autoSave\": false,\n    \"saveTime\": 60.0,\n"
                          "    \"style\": 1,\n    \"showGrid\": true,\n    \"screenShake\": true,\n"
                          "    \"volumeAmbience\": 100.0,\n    \"volumeSFX\": 100.0,\n    \"volumeMusic\": 100.0,\n"
                          "    \"debugOn\": false\n}");
}

// Reading and writing must give back the same bytes, so a float such as 0.1f has to be written in
// its short form and not with the digits of its nearest double. For the second part the last two
// characters, the newline and the closing brace, are cut off to make room for one more key.
TEST_F(OptionsTest, GoldenFileRoundTrip) {
    const std::string golden = ReadGolden();
    ASSERT_FALSE(golden.empty());
    WriteIni(golden);
    options.Init();
    EXPECT_FALSE(options.compileLibOnStartup);
    EXPECT_TRUE(options.autoSave);
    EXPECT_EQ(options.saveTime, 12.5f);
    EXPECT_FALSE(options.showGrid);
    EXPECT_FALSE(options.screenShake);
    EXPECT_EQ(options.volumeAmbience, 30.0f);
    EXPECT_EQ(options.volumeSFX, 0.1f);
    EXPECT_EQ(options.volumeMusic, 70.0f);
    EXPECT_TRUE(options.debugOn);

    // Unknown keys are dropped by the next write; the rest comes back byte for byte.
    WriteIni(golden.substr(0, golden.size() - 2) + ",\n    \"extra\": 5\n}");
    options.Init();
    options.Shutdown();
    EXPECT_EQ(home.Dir().Read(".local/share/Larkmoor/Mossgrave/ini/Editor.ini"), golden);
    EXPECT_FALSE(fs::exists(IniPath() + ".tmp"));
}

TEST_F(OptionsTest, BadFilesKeepDefaults) {
    // In the truncated text debugOn is already complete before the break, so finding the default
    // there shows that nothing is taken over from a file that fails to parse.
    const char* cases[] = {
        "\xEF\xBB\xBF{\"debugOn\": true, \"volumeSFX\": 5}", // byte-order mark
        "[true, false]",                                     // root not an object
        "{\"debugOn\": true, \"volumeSFX\": ",               // truncated
        "",
        // Wrong JSON types: every value keeps its default.
        "{\"compileLibOnStartup\": 0, \"autoSave\": 1, \"saveTime\": \"10\", \"style\": \"dark\","
        " \"showGrid\": null, \"screenShake\": \"false\", \"volumeAmbience\": \"50\", \"volumeSFX\": [1],"
        " \"volumeMusic\": {}, \"debugOn\": \"true\"}",
    };
    for (const char* text : cases) {
        // Each text has to meet fresh defaults, or a value taken from an earlier one would show up
        // as a failure of this one.
        ResetOptions();
        WriteIni(text);
        options.Init();
        SCOPED_TRACE(text);
        ExpectDefaults(options);
    }
}

TEST_F(OptionsTest, ValuesAreCheckedOnRead) {
    struct Case {
        const char* text;
        float ambience, sfx, music, saveTime;
    };
    // Volumes are held between 0 and 100, so -5 becomes 0 and 250 becomes 100. 1e300 is a valid
    // JSON number but too large for a float: saveTime then keeps its default of 60, and the volume
    // ends at 100, which is both its default and its upper limit.
    const Case cases[] = {
        {"{\"volumeAmbience\": -5, \"volumeSFX\": 250, \"volumeMusic\": 42.5}", 0.0f, 100.0f, 42.5f, 60.0f},
        {"{\"volumeAmbience\": 1e300, \"saveTime\": 1e300}", 100.0f, 100.0f, 100.0f, 60.0f},
        // A key given twice is read from its first occurrence.
        {"{\"volumeMusic\": 20, \"volumeMusic\": 80, \"saveTime\": 5}", 100.0f, 100.0f, 20.0f, 5.0f},
    };
    for (const Case& c : cases) {
        ResetOptions();
        WriteIni(c.text);
        options.Init();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(options.volumeAmbience, c.ambience);
        EXPECT_EQ(options.volumeSFX, c.sfx);
        EXPECT_EQ(options.volumeMusic, c.music);
        EXPECT_EQ(options.saveTime, c.saveTime);
    }
}

// JSON has no way to write NaN or infinity, so those fields are written with their defaults, 100
// and 60, while the finite -20 is raised to the lower limit of 0. The fields are set directly here
// because the checks on reading would not let such values in.
TEST_F(OptionsTest, WriteClampsValuesThatCannotBeWritten) {
    options.volumeMusic = -20.0f;
    options.volumeSFX = std::numeric_limits<float>::quiet_NaN();
    options.saveTime = std::numeric_limits<float>::infinity();
    const std::string text = options.WriteText();
    EXPECT_NE(text.find("\"volumeMusic\": 0.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"volumeSFX\": 100.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"saveTime\": 60.0"), std::string::npos) << text;
}

TEST_F(OptionsTest, StyleNeedsTheEditorLayer) {
    // Without an editor layer the theme is kept as read, for the next run.
    WriteIni("{\"style\": 0}");
    options.Init();
    EXPECT_EQ(sys.GetGuiLayer(), nullptr);
    EXPECT_NE(options.WriteText().find("\"style\": 0,"), std::string::npos);
    options.Shutdown();
    ResetOptions();
    options.Init();
    // The reset put the style back to its default of 1, so a 0 here can only have come from the
    // file that Shutdown wrote.
    EXPECT_NE(options.WriteText().find("\"style\": 0,"), std::string::npos);

    // The stored theme is applied to the attached layer's ImGui style: light keeps black text.
    ImGuiContext* context = ImGui::CreateContext();
    // Starts from the dark colours, whose text is white, so that black text afterwards proves the
    // stored theme was applied. A context has to exist before any style call.
    ImGui::StyleColorsDark();
    ImGuiLayer layer;
    sys.GetGuiLayer() = &layer;
    options.Init();
    EXPECT_EQ(layer.mStyle, ImGuiLayer::Light);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, 0.0f);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].w, 1.0f);
    ImGui::DestroyContext(context);
    // With a layer attached, the number written is the layer's own, even one that names no theme.
    // The ImGui context is gone by now, so writing must not depend on it.
    layer.mStyle = static_cast<ImGuiLayer::Style>(7);
    EXPECT_NE(options.WriteText().find("\"style\": 7,"), std::string::npos);
    // The layer is a local variable, so the pointer has to be cleared before it goes out of scope.
    sys.GetGuiLayer() = nullptr;
}

TEST_F(OptionsTest, MissingIniFolderIsMade) {
    fs::remove_all(home.DocPath() + "ini");
    // Differs from the default, so finding it again after the reset proves that the file was
    // written in a new folder and read back.
    options.debugOn = true;
    options.Shutdown();
    ResetOptions();
    options.Init();
    EXPECT_TRUE(options.debugOn);
}

TEST_F(OptionsTest, WriteFailureIsReportedAndKeepsTheOldFile) {
    WriteIni("{\"debugOn\": true}");
    {
        // The disk fails: the new text never reaches it.
        qwtest::FailingDisk disk;
        qwtest::LogCapture logCapture;
        Report report;
        EXPECT_FALSE(options.WriteFile(IniPath(), report));
        const std::string out = logCapture.Take();
        EXPECT_NE(out.find("QWOptions: cannot write"), std::string::npos);
        EXPECT_EQ(home.Dir().Read(".local/share/Larkmoor/Mossgrave/ini/Editor.ini"), "{\"debugOn\": true}");
        // A single entry in the folder means that the failed write left no temporary file beside
        // the old one.
        EXPECT_EQ(std::distance(fs::directory_iterator(home.DocPath() + "ini"), fs::directory_iterator()), 1);
    }

    // No folder can be made below a plain file.
    qwtest::LogCapture logCapture;
    Report report;
    EXPECT_FALSE(options.WriteFile(IniPath() + "/sub/Editor.ini", report));
    EXPECT_NE(logCapture.Take().find("QWOptions: cannot write"), std::string::npos);
}

TEST_F(OptionsTest, UnreadableFileIsMovedAsideBeforeTheDefaultsAreWritten) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"{\"debugOn\": true, \"volumeSFX\": ", "is not a JSON object"},
        {"\xEF\xBB\xBF{\"debugOn\": true}", "starts with a byte-order mark"},
    };
    const std::string bad = IniPath() + ".bad";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Frees the plain .bad name for each case; with it taken, the file would be moved to a
        // numbered name and the expected message would not match.
        fs::remove(bad);
        ResetOptions();
        WriteIni(c.text);
        qwtest::LogCapture logCapture;
        options.Init();
        const std::string out = logCapture.Take();
        EXPECT_EQ(out, "QWOptions: \"" + IniPath() + "\" " + c.reason + "; moved to \"" + bad +
                           "\"; the defaults are used\n");
        ExpectDefaults(options);
        options.Shutdown();
        // The user's text is kept aside; the defaults take the options file's place.
        EXPECT_EQ(home.Dir().Read(".local/share/Larkmoor/Mossgrave/ini/Editor.ini.bad"), c.text);
        EXPECT_NE(home.Dir().Read(".local/share/Larkmoor/Mossgrave/ini/Editor.ini").find("\"debugOn\": false"),
                  std::string::npos);
    }
}

// A folder in the file's place is left where it is, not moved aside. Neither the read at start-up
// nor the write at shut-down may throw; both report to the log instead.
TEST_F(OptionsTest, OptionsFileThatIsAFolderGivesTheDefaults) {
    fs::create_directories(IniPath());
    qwtest::LogCapture logCapture;
    EXPECT_NO_THROW(options.Init());
    std::string out = logCapture.Take();
    EXPECT_EQ(out, "QWOptions: \"" + IniPath() + "\" is a folder, not an options file; the defaults are used\n");
    ExpectDefaults(options);
    logCapture.Take();
    EXPECT_NO_THROW(options.Shutdown());
    out = logCapture.Take();
    EXPECT_NE(out.find("QWOptions: cannot write \"" + IniPath() + "\""), std::string::npos) << out;
    EXPECT_TRUE(fs::is_directory(IniPath()));
}

TEST_F(OptionsTest, StickyKeysOnlyTouchedWhenTheFileWasRead) {
    options.Init();
    EXPECT_FALSE(options.StickyKeysSaved());
    EXPECT_FALSE(options.StickyKeysOff());

    // A file that exists counts as read here even if its text cannot be parsed, so the sticky keys
    // setting is saved and switched off; Shutdown switches it back.
    WriteIni("not json");
    options.Init();
    EXPECT_TRUE(options.StickyKeysSaved());
    EXPECT_TRUE(options.StickyKeysOff());
    options.Shutdown();
    EXPECT_FALSE(options.StickyKeysOff());
}

TEST_F(OptionsTest, FirstCursorClipWinsAndIsGivenBack) {
    CursorClip::Reset();
    options.ReturnToUserCursorClip();
    EXPECT_EQ(CursorClip::Get(), ClipRect{});

    const ClipRect first{1, 2, 3, 4}, second{5, 6, 7, 8};
    options.SaveUserCursorClip(&first);
    // A second save must not replace the first, or Shutdown would give back a clip set during the
    // run in place of the user's own.
    options.SaveUserCursorClip(&second);
    EXPECT_TRUE(options.UserCursorClipSaved());
    CursorClip::Set(second);
    options.Shutdown();
    EXPECT_EQ(CursorClip::Get(), first);
    CursorClip::Reset();
}

TEST_F(OptionsTest, VolumesAreSentOnTheFirstFrameThenOnlyWhenChanged) {
    QWSound::ResetForTests();
    options.Update();
    EXPECT_EQ(QWSound::GetRTPCValue("SETTINGS_AMBIENCE"), 100.0f);
    EXPECT_EQ(QWSound::GetRTPCValue("SETTINGS_MUSIC"), 100.0f);
    EXPECT_EQ(QWSound::GetRTPCValue("SETTINGS_SFX"), 100.0f);

    // Nothing changed, or changed to the same value: nothing is sent.
    QWSound::ResetForTests();
    options.volumeMusic = 100.0f;
    options.Update();
    EXPECT_FALSE(QWSound::GetRTPCValue("SETTINGS_MUSIC").has_value());

    options.volumeSFX = 40.0f;
    options.Update();
    EXPECT_EQ(QWSound::GetRTPCValue("SETTINGS_SFX"), 40.0f);
    EXPECT_FALSE(QWSound::GetRTPCValue("SETTINGS_AMBIENCE").has_value());
    EXPECT_FALSE(QWSound::GetRTPCValue("SETTINGS_MUSIC").has_value());

    // A NaN volume compares as unchanged.
    QWSound::ResetForTests();
    // A plain != is true for NaN, so a change test written that way would send the value.
    options.volumeAmbience = std::numeric_limits<float>::quiet_NaN();
    options.Update();
    EXPECT_FALSE(QWSound::GetRTPCValue("SETTINGS_AMBIENCE").has_value());
}

namespace {

// A setting changed through the settings pages is in the options file by the end of the next frame,
// so a crash later in the run loses nothing; frames without a change write nothing.
TEST_F(OptionsTest, ASettingChangedInAMenuIsWrittenInTheNextFrame) {
    ButtonFunction::Init();
    struct Case {
        const char* function;
        const char* written;
    };
    const Case cases[] = {
        {"MusicVolumeDown", "\"volumeMusic\": 90.0"},
        {"SFXVolumeDown", "\"volumeSFX\": 90.0"},
        {"ShakeOff", "\"screenShake\": false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        fs::remove(IniPath());
        ResetOptions();
        options.Init();
        options.Update();
        // A frame without a change must not create the file, so the one found after the button's
        // function has run is due to that function. Music and effects go from 100 to 90 in one
        // step.
        EXPECT_FALSE(fs::exists(IniPath())); // nothing changed yet
        Button button(0);
        ButtonFunction::GetFunc(c.function)(nullptr, button);
        options.Update();
        const std::string text = home.Dir().Read(".local/share/Larkmoor/Mossgrave/ini/Editor.ini");
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        // Removing the file makes another write visible: if the next frame saved again without a
        // change, the file would be back.
        fs::remove(IniPath());
        options.Update();
        EXPECT_FALSE(fs::exists(IniPath()));
    }
}

// Every unreadable options file is kept: a later one goes to the next free numbered name.
TEST_F(OptionsTest, EveryUnreadableFileIsKeptAside) {
    const std::string folder = ".local/share/Larkmoor/Mossgrave/ini/";
    const char* const texts[] = {"not json, first", "not json, second", "not json, third"};
    const char* const kept[] = {"Editor.ini.bad", "Editor.ini.bad.1", "Editor.ini.bad.2"};
    for (size_t i = 0; i < std::size(texts); ++i) {
        ResetOptions();
        WriteIni(texts[i]);
        qwtest::LogCapture logCapture;
        options.Init();
        const std::string out = logCapture.Take();
        // The 10 characters cut off are the name Editor.ini, which leaves the folder with its
        // closing slash.
        EXPECT_NE(out.find("moved to \"" + IniPath().substr(0, IniPath().size() - 10) + kept[i] + "\""),
                  std::string::npos)
            << out;
        options.Shutdown();
    }
    // Compared after the last move, so a later file that had replaced an earlier one would be
    // noticed.
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(home.Dir().Read(folder + kept[i]), texts[i]) << kept[i];
}

} // namespace

// The options file written over and over at shut-down, each write with its number as the autosave
// time, and killed at random moments: after the next start it reads whole, from one write, and no
// temporary file stays beside it.
TEST_F(OptionsTest, OptionsFileComesFromOneWriteWhereverAKillFalls) {
    // Puts a whole file with the number 0 in place, so the check has something to read even if the
    // first kill comes before any save has finished.
    options.saveTime = 0.0f;
    options.Shutdown();
    int last = 0;
    auto saves = [&] {
        // Runs until it is killed. Counting goes on from the last number the check found, so a
        // later round does not write numbers already seen; a float holds whole numbers exactly up
        // to 16777216.
        for (int save = last + 1;; ++save) {
            options.saveTime = static_cast<float>(save);
            options.Shutdown();
        }
    };
    // Parses the file directly instead of calling Init, which would fall back to the defaults and
    // hide a damaged file. It gives -1 for a file that is not whole and leaves last as it was;
    // otherwise it stores and returns the number found.
    auto check = [&] {
        std::ifstream in(IniPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("saveTime") || !doc["saveTime"].IsNumber())
            return -1;
        return last = static_cast<int>(doc["saveTime"].GetDouble());
    };
    EXPECT_EQ(qwtest::KillLoop("options file", qwtest::KillCount(24), 20, saves, check, home.DocPath()), 0);
}
