/*
 * Drives the particle editor through its menu, file picker and settings window, and compares the
 * store, the closing question and the file on disk at each stage. The stages build on each other:
 * the edit must reach the store before closing is tried, and the file is read again only after the
 * answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ParticleEditorFixture.h"
#include "core/JsonHelper.h"
#include "platform/MessageBox.h"
#include "editor/ExitGuard.h"

using ptest::ParticleEditorTest;

// EmberTrail opened in the particle editor and left running: closing asks nothing. Its maximum
// count typed anew: closing names its particle file, and Save writes the new count before closing.
TEST_F(ParticleEditorTest, ClosingNamesAnEditedParticleFileAndSaveWritesIt) {
    const std::string file = "Data/ParticleBehaviours/EmberTrail.json";
    const std::string shipped = Read(file);
    Menu("Open", "Particle File");
    Panel().Picker().Choose((editor.dir.Path() / file).string());
    Frame();
    ASSERT_EQ(Emitters(), 1u);
    const unsigned id = LastEmitter();
    Panel().Select(id);
    Place("Extra Settings", ImVec2(1550.0f, 60.0f), ImVec2(370.0f, 1000.0f));
    // Thirty frames of a running emitter, so that state changed by playing alone would show up
    // here as an unsaved file.
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_EQ(Panel().UnsavedFiles(), std::vector<std::string>());

    Type("Extra Settings", "##MaxParticles", "12");
    ASSERT_EQ(Store().GetComponent<ParticleEmitter>(id).GetSettings().MaxParticles, 12);
    EXPECT_FALSE(editor.layer.MayClose());
    ASSERT_FALSE(QWMessageBoxRecord().empty());
    const MessageBoxRecord question = QWMessageBoxRecord().back();
    EXPECT_EQ(question.caption, ExitGuard::kCaption);
    EXPECT_NE(question.text.find(file), std::string::npos) << question.text;
    // Asking must not write: the file still holds the text read at the start.
    EXPECT_EQ(Read(file), shipped);

    ASSERT_TRUE(AnswerQuestion(ExitGuard::kCaption, "Save"));
    EXPECT_TRUE(editor.layer.MayClose());
    rapidjson::Document saved;
    Report report;
    ASSERT_TRUE(JsonHelper::ParseContent(saved, Read(file), file, report));
    // The fallback of -1 makes a file without the field fail.
    EXPECT_EQ(JsonHelper::GetInt(saved["ParticleComponents"][0], "MaxParticles", -1), 12) << Read(file);
}
