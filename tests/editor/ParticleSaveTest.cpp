#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>

#include "ParticleEditorFixture.h"
#include "core/SaveFile.h"
#include "support/KillLoop.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

using ptest::ParticleEditorTest;

constexpr const char* kEffect = "Data/ParticleBehaviours/FireAura.json";
constexpr const char* kSprite = "Data/ParticleSprites/FlameSprite.json";

// A shipped effect and its sprite file, copied into the editor's folder.
class ParticleSaveTest : public ParticleEditorTest {
protected:
    void SetUp() override {
        ParticleEditorTest::SetUp();
        for (const char* file : {kEffect, kSprite})
            fs::copy_file(fs::path(qwtest::SourceDir()) / file, editor.dir.Path() / file,
                          fs::copy_options::overwrite_existing);
    }
    // The effect opened through "Open" > "Particle File"; the new emitter's id (0 when none) is selected.
    unsigned OpenEffect() {
        Menu("Open", "Particle File");
        Panel().Picker().Choose((editor.dir.Path() / kEffect).string());
        Frame();
        const unsigned id = Store().EManager().GetIDByName("FireAura");
        if (id != 0)
            Panel().Select(id);
        Frame();
        return id;
    }
    // The file with a trailing comma after its last member or element.
    std::string Damage(const char* file) {
        std::string text = Read(file);
        const size_t last = text.find_last_of('}');
        const size_t before = text.find_last_not_of(" \t\r\n", last - 1);
        text.insert(before + 1, ",");
        editor.dir.Write(file, text);
        return text;
    }
};

// Every sync of a file in the particle-file folder fails, as on a failing disk.
int FailInParticleFolder(int fd) {
    char target[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
    if (length > 0 &&
        std::string(target, static_cast<size_t>(length)).find("ParticleBehaviours") != std::string::npos) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

} // namespace

// A damaged effect does not open; neither it nor a damaged sprite file is ever written over by
// "Save", and the reason shows in the editor's console.
TEST_F(ParticleSaveTest, AFileThatDidNotLoadIsNeverWrittenOver) {
    struct Case {
        const char* damaged;
        bool opens; // the effect itself still loads
    };
    for (const Case& c : {Case{kEffect, false}, Case{kSprite, true}}) {
        SCOPED_TRACE(c.damaged);
        const std::string effect = Read(kEffect), sprite = Read(kSprite);
        const std::string damaged = Damage(c.damaged);
        editor.Host().mConsole.clear();
        qwtest::LogCapture logCapture;
        unsigned id = OpenEffect();
        if (!c.opens) {
            EXPECT_EQ(id, 0u);
            EXPECT_NE(editor.Host().mConsole.find("Unable to parse"), std::string::npos) << editor.Host().mConsole;
            // An emitter given the file's name instead.
            id = AddEmitter();
            Panel().Select(id);
            Frame();
            Type("Emitter Settings", "##name", "FireAura");
        }
        ASSERT_NE(id, 0u);
        EXPECT_FALSE(Panel().SaveSelected());
        const std::string out = logCapture.Take();
        EXPECT_EQ(Read(c.damaged), damaged);
        EXPECT_EQ(Read(kEffect), c.damaged == kEffect ? damaged : effect);
        EXPECT_EQ(Read(kSprite), c.damaged == kSprite ? damaged : sprite);
        EXPECT_NE(editor.Host().mConsole.find("did not load"), std::string::npos) << editor.Host().mConsole;
        EXPECT_NE(out.find("did not load"), std::string::npos) << out;
        // Mended on disk, for the next case.
        fs::copy_file(fs::path(qwtest::SourceDir()) / c.damaged, editor.dir.Path() / c.damaged,
                      fs::copy_options::overwrite_existing);
        Store().DestroyEntity(id);
        Panel().Select(0);
        Frame();
    }
}

// The effect and its sprite file are saved together: when the effect cannot be written, the sprite
// file is as it was; once the disk works, both are written.
TEST_F(ParticleSaveTest, BothFilesAreWrittenOrNeither) {
    const std::string effect = Read(kEffect), sprite = Read(kSprite);
    const unsigned id = OpenEffect();
    ASSERT_NE(id, 0u);
    ParticleEmitter& emitter = Store().GetComponent<ParticleEmitter>(id);
    ASSERT_EQ(emitter.GetSpriteFilename(), "FlameSprite");
    emitter.GetSprite().FrameIndex = emitter.GetSprite().FrameIndex + 3;
    emitter.GetSettings().EmitRate = emitter.GetSettings().EmitRate + 5.0f;

    editor.Host().mConsole.clear();
    qwtest::LogCapture logCapture;
    SaveFile::SetSyncForTests(&FailInParticleFolder);
    const bool saved = Panel().SaveSelected();
    SaveFile::SetSyncForTests(nullptr);
    const std::string out = logCapture.Take();
    EXPECT_FALSE(saved);
    EXPECT_EQ(Read(kEffect), effect);
    EXPECT_EQ(Read(kSprite), sprite) << out;
    EXPECT_NE(editor.Host().mConsole.find("could not write"), std::string::npos) << editor.Host().mConsole;

    logCapture.Take();
    EXPECT_TRUE(Panel().SaveSelected());
    logCapture.Take();
    EXPECT_NE(Read(kEffect), effect);
    EXPECT_NE(Read(kSprite), sprite);
}

// "Save" writes only what the editor changed: an effect saved untouched leaves its file and its
// sprite file byte for byte as they were; an edit of one value changes that value alone, in the
// file's own form (lists on one line, whole numbers whole, the final newline), and the sprite file,
// which was not changed, is not written.
TEST_F(ParticleSaveTest, OnlyAChangedFileIsWrittenAndInItsOwnForm) {
    const std::string effectFile = "Data/ParticleBehaviours/LandingDust.json";
    const std::string spriteFile = "Data/ParticleSprites/DustSprite.json";
    for (const std::string& file : {effectFile, spriteFile})
        fs::copy_file(fs::path(qwtest::SourceDir()) / file, editor.dir.Path() / file,
                      fs::copy_options::overwrite_existing);
    const std::string effect = Read(effectFile.c_str()), sprite = Read(spriteFile.c_str());
    ASSERT_NE(effect.find("\"EmitRate\": 30,"), std::string::npos);
    ASSERT_NE(sprite.find("\"Alpha\": 1.0,"), std::string::npos);
    const auto spriteWritten = fs::last_write_time(editor.dir.Path() / spriteFile);

    Menu("Open", "Particle File");
    Panel().Picker().Choose((editor.dir.Path() / effectFile).string());
    Frame();
    const unsigned id = Store().EManager().GetIDByName("LandingDust");
    ASSERT_NE(id, 0u);
    Panel().Select(id);
    Frame();
    ParticleEmitter& emitter = Store().GetComponent<ParticleEmitter>(id);
    ASSERT_EQ(emitter.GetSpriteFilename(), "DustSprite");

    auto save = [&] {
        qwtest::LogCapture logCapture;
        Menu("Save", "Selected Particle");
        const std::string out = logCapture.Take();
        EXPECT_EQ(out.find("not saved"), std::string::npos) << out;
    };
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    save();
    EXPECT_EQ(Read(effectFile.c_str()), effect);
    EXPECT_EQ(Read(spriteFile.c_str()), sprite);

    emitter.GetSettings().EmitRate = 31.0f;
    save();
    EXPECT_EQ(Read(effectFile.c_str()), replaced(effect, "\"EmitRate\": 30,", "\"EmitRate\": 31,"));
    EXPECT_EQ(Read(spriteFile.c_str()), sprite);
    EXPECT_EQ(fs::last_write_time(editor.dir.Path() / spriteFile), spriteWritten) << "the sprite file is not written";

    emitter.GetSprite().Alpha = 0.5f;
    save();
    EXPECT_EQ(Read(effectFile.c_str()), replaced(effect, "\"EmitRate\": 30,", "\"EmitRate\": 31,"));
    EXPECT_EQ(Read(spriteFile.c_str()), replaced(sprite, "\"Alpha\": 1.0,", "\"Alpha\": 0.5,"));
}

// A shipped effect laid out by hand (two spaces deep, a list on one line) keeps its layout through
// an edit and Save: only the changed line reads differently.
TEST_F(ParticleSaveTest, AnEditedFileKeepsItsOwnLayout) {
    // Half the indentation of every line, and the first component on one line.
    std::string text;
    std::istringstream lines(Read(kEffect));
    for (std::string line; std::getline(lines, line);) {
        const size_t indent = line.find_first_not_of(' ');
        text += (indent == std::string::npos ? line : line.substr(indent / 2)) + "\n";
    }
    const size_t first = text.find("{\n      \"type\": \"ParticleSettings\""), end = text.find('}', first);
    ASSERT_NE(first, std::string::npos);
    std::string component = text.substr(first, end + 1 - first);
    for (size_t at; (at = component.find("\n")) != std::string::npos;)
        component.replace(at, component.find_first_not_of(' ', at + 1) - at, " ");
    text.replace(first, end + 1 - first, component);
    ASSERT_NE(text.find("\"EmitRate\": "), std::string::npos);
    editor.dir.Write(kEffect, text);

    const unsigned id = OpenEffect();
    ASSERT_NE(id, 0u);
    ParticleEmitter& emitter = Store().GetComponent<ParticleEmitter>(id);
    const float rate = emitter.GetSettings().EmitRate;
    emitter.GetSettings().EmitRate = rate + 1.0f;
    Panel().SaveSelected();
    const std::string from = "\"EmitRate\": " + std::to_string(static_cast<int>(rate)) + ",";
    const std::string to = "\"EmitRate\": " + std::to_string(static_cast<int>(rate) + 1) + ",";
    ASSERT_NE(text.find(from), std::string::npos) << text;
    EXPECT_EQ(Read(kEffect), text.replace(text.find(from), from.size(), to));
}

// "Save" of the shipped effect over and over, each save giving the sprite's frame index and the
// emit rate its number, killed at random moments: after the next start the effect and its sprite
// file always come from one save.
TEST_F(ParticleSaveTest, EffectAndSpriteFileComeFromOneSaveWhereverAKillFalls) {
    const unsigned id = OpenEffect();
    ASSERT_NE(id, 0u);
    ParticleEmitter& emitter = Store().GetComponent<ParticleEmitter>(id);
    int last = 0;
    auto saves = [&] {
        for (int save = last + 1;; ++save) {
            emitter.GetSprite().FrameIndex = save;
            emitter.GetSettings().EmitRate = static_cast<float>(save);
            Panel().SaveSelected();
        }
    };
    auto number = [this](const char* file, const char* key) {
        rapidjson::Document doc;
        doc.Parse(Read(file).c_str());
        if (doc.HasParseError() || !doc.IsObject())
            return -1;
        if (doc.HasMember(key) && doc[key].IsNumber())
            return static_cast<int>(doc[key].GetDouble());
        for (const auto& component : doc["ParticleComponents"].GetArray())
            if (component.HasMember(key) && component[key].IsNumber())
                return static_cast<int>(component[key].GetDouble());
        return -1;
    };
    const int shippedFrame = number(kSprite, "FrameIndex");
    const int shippedRate = number(kEffect, "EmitRate");
    auto check = [&] {
        const int frame = number(kSprite, "FrameIndex"), rate = number(kEffect, "EmitRate");
        if (frame == shippedFrame && rate == shippedRate && last == 0)
            return 0;
        if (frame != rate || frame < 0)
            return -1;
        last = frame;
        return frame;
    };
    EXPECT_EQ(qwtest::KillLoop("particle and sprite file", qwtest::KillCount(30), 300, saves, check), 0);
}

// An emitter renamed after another effect and saved asks before that effect's file is replaced:
// Cancel keeps it, Replace writes it; once saved as that name the emitter saves without a question.
TEST_F(ParticleSaveTest, SavingOverAnotherEffectAsksFirst) {
    const std::string other = "Data/ParticleBehaviours/EarthAura.json";
    fs::copy_file(fs::path(qwtest::SourceDir()) / other, editor.dir.Path() / other,
                  fs::copy_options::overwrite_existing);
    const std::string earth = Read(other.c_str());
    const unsigned id = OpenEffect();
    ASSERT_NE(id, 0u);
    Store().EManager().UpdateName(id, "EarthAura");
    Panel().Select(id);
    Frame();

    const size_t before = QWMessageBoxRecord().size();
    Menu("Save", "Selected Particle");
    ASSERT_EQ(QWMessageBoxRecord().size(), before + 1);
    const MessageBoxRecord question = QWMessageBoxRecord().back();
    EXPECT_EQ(question.caption, ParticleEditorPannel::kReplaceCaption);
    EXPECT_NE(question.text.find("EarthAura.json"), std::string::npos) << question.text;
    EXPECT_EQ(Read(other.c_str()), earth) << "nothing is written before the answer";
    ASSERT_TRUE(editor.AnswerQuestion(ParticleEditorPannel::kReplaceCaption, "Cancel"));
    EXPECT_EQ(Read(other.c_str()), earth);

    // Saving every edited emitter (as on leaving) does not replace it either.
    qwtest::LogCapture logCapture;
    const std::vector<std::string> failed = Panel().SaveEdited();
    logCapture.Take();
    EXPECT_EQ(failed, std::vector<std::string>{"./" + other});
    EXPECT_EQ(Read(other.c_str()), earth);

    Menu("Save", "Selected Particle");
    ASSERT_TRUE(editor.AnswerQuestion(ParticleEditorPannel::kReplaceCaption, "Replace"));
    EXPECT_NE(Read(other.c_str()), earth);
    const size_t asked = QWMessageBoxRecord().size();
    Store().GetComponent<ParticleEmitter>(id).GetSettings().EmitRate += 1.0f;
    const std::string replaced = Read(other.c_str());
    Menu("Save", "Selected Particle");
    EXPECT_EQ(QWMessageBoxRecord().size(), asked);
    EXPECT_NE(Read(other.c_str()), replaced);
}
