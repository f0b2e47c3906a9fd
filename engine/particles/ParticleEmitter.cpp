/*
 * Runs an entity's particle effect from loading to drawing. Two JSON files feed it: the particle
 * file gives the component list and the sprite file gives the sheet and its look, and Init then
 * fills the pool from both. Each update ages live particles, runs the components over them in list
 * order, and only then emits, so a newborn is not aged in the update that spawns it. Draw turns
 * the pool into one instanced batch. The components are owned through raw pointers, so the copy,
 * switch and shutdown paths all go through DeleteComponents. Saving composes the files anew,
 * compares them with those on disk and writes what changed as one set.
 */
#include "particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <iostream>

#include <glm/gtc/matrix_transform.hpp>

#include "core/ContentName.h"
#include "core/EditorView.h"
#include "core/JsonForm.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/Report.h"
#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "core/SaveFile.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Mesh.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWShaderManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/RenderData.h"
#include "graphics/RenderMath.h"
#include "graphics/SpriteSource.h"
#include "particles/ParticleComponent.h"
#include "particles/ParticleSettings.h"
#include "particles/QWParticleComponentFactory.h"
#include "world/Physics.h"

namespace {

const std::string kParticleFolder = "./Data/ParticleBehaviours/";
const std::string kSpriteFolder = "./Data/ParticleSprites/";
// The most rows or columns a particle sheet is cut into.
constexpr int kMaxSheetSide = 4096;

// The whole file, or false, with the reason, when it cannot be read.
bool ReadWhole(const std::string& path, std::string& text, Report& report) {
    // The path is checked before the file is opened, so a refused path is never touched on disk.
    if (!ContentName::StaysInData(path, report))
        return false;
    // Binary mode keeps the line endings as they are on disk. ContentEdit patches this very text,
    // so a translated ending would show up as a change to the file.
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return report.Keep("Unable to open " + path);
    std::stringstream whole;
    // An empty file inserts no characters and leaves an empty text. That still counts as read; it
    // is the parser that then has to refuse it.
    whole << file.rdbuf();
    text = whole.str();
    return true;
}

// Reads and parses a particle or particle-sprite file that must hold an object (with an array at
// `listKey`, when given). False with the reason, one line ready to print, otherwise.
bool ReadJsonFile(const std::string& path, const char* listKey, rapidjson::Document& doc, Report& report) {
    std::string text;
    if (!ReadWhole(path, text, report))
        return false;
    if (Report why; !JsonHelper::ParseText(doc, text, why))
        return report.Keep("Unable to parse " + path + ": " + why.Text());
    if (!doc.IsObject() || (listKey != nullptr && JsonHelper::GetArray(doc, listKey) == nullptr))
        return report.Keep(
            path + (listKey != nullptr ? " has no \"" + std::string(listKey) + "\" list" : " does not hold an object"));
    return true;
}

// A file that is there but does not read as what it should hold is never written over: it did not
// load, and what it holds would be lost.
// The text to save for an edited content file: `now` (what the editor composes) merged into the file
// on disk against `base` (the same composed from the file). False when the file's meaning did not
// change: nothing is to be written. A file that is not there yet gets `now` in the content form.
bool ContentEdit(const std::string& path, const rapidjson::StringBuffer& base, const rapidjson::StringBuffer& now,
                 rapidjson::StringBuffer& out) {
    rapidjson::Document nowDoc, baseDoc, fileDoc, merged;
    Report why;
    // A text that does not parse goes on as it is, for the save to refuse.
    if (!JsonHelper::ParseText(nowDoc, std::string_view(now.GetString(), now.GetSize()), why)) {
        out.Clear();
        std::memcpy(out.Push(now.GetSize()), now.GetString(), now.GetSize());
        return true;
    }
    std::string text;
    // SaveParticleFile has already run MayReplace, which turns down a file that is there but does
    // not load, so this branch normally serves a file that does not exist yet.
    if (!ReadWhole(path, text, why) || !JsonHelper::ParseText(fileDoc, text, why)) {
        JsonForm::Text(nowDoc, out, true);
        return true;
    }
    // An empty base means that nothing could be composed from the file on disk. The merge then
    // gets a null base to compare against.
    if (base.GetSize() == 0 || !JsonHelper::ParseText(baseDoc, std::string_view(base.GetString(), base.GetSize()), why))
        baseDoc.SetNull();
    // A true result from the merge means that nothing changed, hence the inverted return: the
    // caller skips the write.
    if (JsonForm::Merge(fileDoc, baseDoc, nowDoc, merged, merged.GetAllocator()))
        return false;
    // The merged values are patched into the text read from disk instead of being printed afresh,
    // which is why the raw text was kept beside its parsed form.
    JsonForm::Patch(text, merged, out, true);
    return true;
}

// Whether a save may write to this path: yes when the file is absent or loads properly. A null
// `listKey` asks just for an object, as for sprite files.
bool MayReplace(const std::string& path, const char* listKey, Report& report) {
    std::error_code ec;
    // Absence counts only when the check itself raised no error. If the file system could not
    // answer, the file is read below, and a failure there refuses the save.
    if (!std::filesystem::exists(path, ec) && !ec)
        return true;
    rapidjson::Document doc;
    Report why;
    if (ReadJsonFile(path, listKey, doc, why))
        return true;
    return report.Keep(path + " did not load (" + why.Text() + "); it is left as it is");
}

// Reads the particle-sprite file `name` into `sprite` (no sheet, mesh or shader); false, with the
// reader's line in `report`, when the name is not plain or the file does not load.
bool ReadSpriteFile(const std::string& name, SpriteData& sprite, Report& report) {
    rapidjson::Document doc;
    const std::string path = kSpriteFolder + name + ".json";
    // The name is tested first and the test short-circuits, so a name that is not plain never
    // reaches the file reader.
    if (!ContentName::Accept(name, "particle sprite file", "", report) ||
        !JsonHelper::ReadContentFile(doc, path, report))
        return false;
    if (!doc.IsObject())
        return report.Fail("Particle sprite file " + path + " does not hold an object");
    // The present value serves as the default for each key, so a key missing from the file leaves
    // that setting as it was, not at some fixed default.
    sprite.Texture = JsonHelper::GetString(doc, "Texture", sprite.Texture);
    const std::string where = "Particle sprite file " + path;
    ParticleComponent::ReadInRange(doc, "Rows", sprite.Rows, 1, kMaxSheetSide, where);
    ParticleComponent::ReadInRange(doc, "Cols", sprite.Cols, 1, kMaxSheetSide, where);
    sprite.Alpha = JsonHelper::GetFloat(doc, "Alpha", sprite.Alpha);
    sprite.TintColor.r = JsonHelper::GetFloat(doc, "TintColorR", sprite.TintColor.r);
    sprite.TintColor.g = JsonHelper::GetFloat(doc, "TintColorG", sprite.TintColor.g);
    sprite.TintColor.b = JsonHelper::GetFloat(doc, "TintColorB", sprite.TintColor.b);
    sprite.TintColor.a = JsonHelper::GetFloat(doc, "TintColorA", sprite.TintColor.a);
    // A missing key keeps the current setting, but a key that is there with something other than a
    // boolean counts as false.
    if (const rapidjson::Value* transparent = JsonHelper::Find(doc, "Transparent"))
        sprite.Transparent = transparent->IsBool() && transparent->GetBool();
    ParticleComponent::ReadInRange(doc, "DrawOrder", sprite.DrawOrder, DrawOrderDefault, DrawOrderBack, where);
    // Rows and Cols have to be read before this, as they set the upper bound: a sheet of 4 rows
    // and 8 columns allows frames 0 to 31. With both sides at most 4096 the product is at most
    // 16777216, which fits an int.
    ParticleComponent::ReadInRange(doc, "FrameIndex", sprite.FrameIndex, 0, sprite.Rows * sprite.Cols - 1, where);
    sprite.DrawDepthOffset = JsonHelper::GetFloat(doc, "DrawDepthOffset", sprite.DrawDepthOffset);
    return true;
}

// The particle file's text for the components, and the first "ParticleSettings" among them.
bool ComposeParticleText(const std::vector<ParticleComponent*>& components, rapidjson::StringBuffer& text,
                         const ParticleSettings*& settings) {
    ParticleEmitter::Writer json(text);
    bool ok = json.StartObject();
    json.Key("ParticleComponents");
    json.StartArray();
    settings = nullptr;
    for (const ParticleComponent* component : components) {
        json.StartObject();
        // A component writes just its keys, as the braces around them are written here. It has to
        // write its "type" too, because AppendParticleFile skips an element without one.
        component->Write(json);
        json.EndObject();
        // The cast is unchecked and relies on the name belonging to that one class. The pointer
        // refers into `components` and is valid no longer than they are.
        if (settings == nullptr && component->Name() == ParticleSettings::TypeName())
            settings = static_cast<const ParticleSettings*>(component);
    }
    json.EndArray();
    ok = json.EndObject() && ok;
    // IsComplete confirms that the root object was closed, so a half-written text is not taken for
    // a good one.
    return ok && json.IsComplete();
}

} // namespace

ParticleEmitter::ParticleEmitter(unsigned entityId) : Component(entityId) {}

// Leaves the work to the assignment. The new object has no components yet, so the deletion there
// finds nothing to do.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other) : Component(other) { *this = other; }

// The update, destroyed and destroy-queued flags are not assigned: a newly built copy has their
// defaults, while an emitter assigned to keeps its own.
ParticleEmitter& ParticleEmitter::operator=(const ParticleEmitter& other) {
    // Without this test a self-assignment would delete the components and then clone from the
    // emptied list.
    if (this == &other)
        return *this;
    Component::operator=(other);
    mSprite = other.mSprite;
    mSettings = other.mSettings;
    mSpriteFilename = other.mSpriteFilename;
    mParticleFilename = other.mParticleFilename;
    mSpawnCount = other.mSpawnCount;
    mDestroyWhenDone = other.mDestroyWhenDone;
    DeleteComponents();
    mComponents = other.CloneComponents();
    // The clones act on this emitter, not on the one they were copied from.
    for (ParticleComponent* component : mComponents)
        component->SetOwner(this);
    return *this;
}

ParticleEmitter::~ParticleEmitter() { DeleteComponents(); }

bool ParticleEmitter::operator==(const ParticleEmitter& other) const {
    return mParticleFilename == other.mParticleFilename && mSpriteFilename == other.mSpriteFilename;
}

void ParticleEmitter::DeleteComponents() {
    for (ParticleComponent* component : mComponents)
        delete component;
    // Clearing the list makes a repeated call harmless, as when Shutdown is followed by the
    // destructor.
    mComponents.clear();
}

// The particle file goes first because ReadSprite looks up the shader by mSettings.ShaderName,
// which a component can set through its owner while it is read. A name missing from the object
// keeps the one already held.
void ParticleEmitter::Read(rapidjson::Value& object) {
    mParticleFilename = JsonHelper::GetString(object, "Particle Filename", mParticleFilename);
    mSpriteFilename = JsonHelper::GetString(object, "Sprite Filename", mSpriteFilename);
    LoadParticleFile();
    ReadSprite();
}

// Stores the two file names and nothing else. Changes to the components or the sprite are kept by
// SaveParticleFile, not here.
void ParticleEmitter::Write(Writer& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String("ParticleEmitter");
    writer.Key("Particle Filename");
    writer.String(mParticleFilename.c_str(), static_cast<rapidjson::SizeType>(mParticleFilename.size()));
    writer.Key("Sprite Filename");
    writer.String(mSpriteFilename.c_str(), static_cast<rapidjson::SizeType>(mSpriteFilename.size()));
    writer.EndObject();
}

// A failure is not passed on to the caller: its line is written and the emitter carries on with
// the components it holds.
void ParticleEmitter::LoadParticleFile() {
    // An emitter that names no particle file has no components yet (a new one in the editor).
    Report unread;
    if (mParticleFilename.empty() || !ContentName::Accept(mParticleFilename, "particle file", "", unread))
        return;
    AppendParticleFile(kParticleFolder + mParticleFilename + ".json", unread);
}

bool ParticleEmitter::AppendParticleFile(const std::string& path, Report& report) {
    rapidjson::Document doc;
    // ReadJsonFile merely keeps its reason; Fail also writes it, so a bad file gives one line, not
    // two.
    if (Report why; !ReadJsonFile(path, "ParticleComponents", doc, why))
        return report.Fail(why.Text());
    const rapidjson::Value* list = JsonHelper::GetArray(doc, "ParticleComponents");
    auto* factory = QWEngine::Instance().Get<QWParticleComponentFactory>();
    if (factory == nullptr) {
        Log::Line() << "No particle component factory: " << path << " gives no components";
        return true;
    }
    for (const rapidjson::Value& element : list->GetArray()) {
        if (!JsonHelper::IsString(element, "type")) {
            Log::Line() << "Skipped an element without a \"type\" in " << path;
            continue;
        }
        const std::string type = JsonHelper::GetString(element, "type");
        // Asked before Create because the created component is used below without a null test.
        if (!factory->Has(type)) {
            Log::Line() << "Skipped the unknown particle component \"" << type << "\" in " << path;
            continue;
        }
        ParticleComponent* component = factory->Create(type);
        // The owner is set before Read so that a component can reach the emitter's settings while
        // it reads its own values.
        component->SetOwner(this);
        component->Read(element);
        mComponents.push_back(component);
    }
    return true;
}

void ParticleEmitter::ReadSprite() {
    // With no sprite file named, the read is skipped and the fetch below works from the sprite
    // settings as they stand.
    if (Report unread; !mSpriteFilename.empty() && !ReadSpriteFile(mSpriteFilename, mSprite, unread)) {
        // The line is out; with no sheet the emitter draws nothing.
        mSprite.Source = nullptr;
        mSprite.Mesh = nullptr;
        return;
    }
    // Cleared before the lookups, so that a sprite without a texture, or a missing manager, does
    // not leave the previous sheet or mesh in use. Draw takes a null in either as nothing to draw.
    mSprite.Source = nullptr;
    mSprite.Mesh = nullptr;
    if (mSprite.Texture.empty())
        return;
    IEngine& engine = QWEngine::Instance();
    if (auto* sources = engine.Get<QWSpriteSourceManager>())
        mSprite.Source = sources->GetSpriteSource(mSprite.Texture, mSprite.Cols, mSprite.Rows);
    if (auto* meshes = engine.Get<QWMeshManager>())
        mSprite.Mesh = meshes->GetMesh(mSprite.Cols, mSprite.Rows);
    // The mesh is shared by every user of the same grid: they all see the shader change.
    if (auto* shaders = engine.Get<QWShaderManager>(); shaders != nullptr && mSprite.Mesh != nullptr)
        if (Shader* shader = shaders->Get(mSettings.ShaderName))
            mSprite.Mesh->SetShader(shader);
}

// All checks come before the first write: the name, the composed sprite text, and whether either
// existing file may be replaced. After that the disk versions are composed for comparison, and the
// changed texts are written together.
bool ParticleEmitter::SaveParticleFile(const std::string& name, Report& report) const {
    // The name checks write their own line.
    if (Report refused; !ContentName::Accept(name, "particle file", "", refused))
        return report.Keep("Particle file not saved: \"" + name + "\" is not a plain file name");
    rapidjson::StringBuffer buffer;
    const ParticleSettings* settings = nullptr;
    const bool ok = ComposeParticleText(mComponents, buffer, settings);
    const std::string path = kParticleFolder + name + ".json";

    // The particle file and its sprite file (written from the settings) go together: both or neither.
    rapidjson::StringBuffer sprite;
    std::string spritePath;
    if (Report refused; settings != nullptr && !settings->SpriteText(sprite, spritePath, refused))
        return report.Keep("Particle file not saved: the sprite file name \"" + mSpriteFilename +
                           "\" is not a plain file name");
    Report problem;
    if (!MayReplace(path, "ParticleComponents", problem) ||
        (settings != nullptr && !MayReplace(spritePath, nullptr, problem)))
        return report.Fail("Particle file not saved: " + problem.Text());

    // What the files on disk mean, composed the same way: only a file whose meaning changed is
    // written, and then in its own words.
    ParticleEmitter disk(0);
    // The scratch emitter owns the components loaded from disk and deletes them on return.
    // diskSettings points into them, so it must not outlive this function.
    rapidjson::StringBuffer diskParticle, diskSprite;
    const ParticleSettings* diskSettings = nullptr;
    if (Report unread; std::filesystem::exists(path) && disk.AppendParticleFile(path, unread))
        ComposeParticleText(disk.mComponents, diskParticle, diskSettings);
    // The settings read from disk compose the sprite text from their owner, the scratch emitter,
    // so it needs the sprite file name and the values of the sprite file before SpriteText is
    // called. If any of this fails, diskSprite stays empty and ContentEdit works without a base.
    disk.mSpriteFilename = mSpriteFilename;
    std::string ignored;
    Report unread;
    if (settings != nullptr && diskSettings != nullptr && std::filesystem::exists(spritePath) &&
        ReadSpriteFile(disk.mSpriteFilename, disk.mSprite, unread))
        diskSettings->SpriteText(diskSprite, ignored, unread);
    rapidjson::StringBuffer particleText, spriteText;
    const bool writeSprite = settings != nullptr && ContentEdit(spritePath, diskSprite, sprite, spriteText);
    const bool writeParticle = ContentEdit(path, diskParticle, buffer, particleText);
    // Saving an unchanged effect succeeds without touching either file.
    if (!writeSprite && !writeParticle)
        return true;

    // Changes are gathered first and handed to WriteSet in one call. If only one text changed, the
    // set holds just that one.
    std::vector<SaveFile::Change> set;
    Report written;
    if (writeSprite && !SaveFile::JsonChange(spritePath, spriteText, true, set, written))
        return report.Fail("Particle file not saved: could not write " + spritePath + ": " + written.Text());
    // `ok` goes along with the text so that an incomplete composition is refused here and not
    // written.
    if ((writeParticle && !SaveFile::JsonChange(path, particleText, ok, set, written)) ||
        !SaveFile::WriteSet(set, written))
        return report.Fail("Particle file not saved: could not write " + path + ": " + written.Text() +
                           (writeSprite ? "; " + spritePath + " is left as it was" : std::string()));
    return true;
}

void ParticleEmitter::SwitchParticle(std::string particle, std::string sprite) {
    mParticleFilename = std::move(particle);
    mSpriteFilename = std::move(sprite);
    // Loading appends to the list, so the old components have to go first. Init comes last because
    // it needs the new sprite's tint and frame as well as the new components.
    DeleteComponents();
    LoadParticleFile();
    ReadSprite();
    Init();
}

// Keeps the sprite file name but still reads the sprite again, since the new particle file may
// have changed the shader that ReadSprite gives to the mesh.
void ParticleEmitter::SwitchParticle(std::string_view particle) {
    mParticleFilename = std::string(particle);
    DeleteComponents();
    LoadParticleFile();
    ReadSprite();
    Init();
}

namespace {
// A pool has no fewer than no slots, and no more than the limit.
size_t PoolSize(const EmitterData& settings) {
    // Clamped while still an int: -5 gives 0 and 250000 gives 100000. A negative number cast
    // directly to size_t would become an enormous size.
    return static_cast<size_t>(std::clamp(settings.MaxParticles, 0, EmitterData::kMaxPoolSize));
}
} // namespace

// Works from MaxParticles, so the settings have to be loaded before the call.
void ParticleEmitter::ReservePool() { mSettings.ParticlePool.reserve(PoolSize(mSettings)); }

// Rebuilds the pool with all slots free. The accumulator and the spawn count are not touched;
// Restart clears both before it calls this.
void ParticleEmitter::Init() {
    const size_t slots = PoolSize(mSettings);
    mSettings.ParticlePool.assign(slots, Particle());
    // Starting with a full pause means that the first emission also waits for the cooldown, not
    // just the later ones.
    mSettings.CooldownTimer = mSettings.EmitCooldown;
    mSettings.CycleCount = 0;
    for (Particle& particle : mSettings.ParticlePool) {
        particle.enabled = true;
        // The sprite's values go in before the components run, so a component's Spawn can override
        // them.
        particle.tint = mSprite.TintColor;
        particle.position = glm::vec2(0.0f);
        particle.size = glm::vec2(10.0f);
        particle.rotation = 0.0f;
        particle.velocity = glm::vec2(0.0f);
        particle.frame = mSprite.FrameIndex;
        for (ParticleComponent* component : mComponents) {
            component->SetOwner(this);
            // Spawn runs here on slots that are not alive, and again in EmitPass when the slot is
            // revived, so a component has to cope with repeated calls for the same slot.
            component->Spawn(particle);
        }
    }
}

// Init alone does not bring the components back; they have to be loaded or added again first.
void ParticleEmitter::Shutdown() { DeleteComponents(); }

// The components and sprite are kept and no file is read, so this costs no more than filling the
// pool again.
void ParticleEmitter::Restart() {
    mDestroyed = false;
    mDestroyWhenDone = false;
    mSpawnCount = 0;
    mSettings.EmitAccumulator = 0.0f;
    mShouldUpdate = true;
    Init();
}

bool ParticleEmitter::EditorParticleWindowShown() {
    if (!QWEngine::editor)
        return false;
    auto* system = QWEngine::Instance().Get<QWSys>();
    EditorView* view = EditorView::slot.Get();
    const EditorLayerRef layer = system != nullptr ? system->GetGuiLayer() : nullptr;
    return layer != nullptr && view != nullptr && view->ParticleMode(layer);
}

// Uses the same test as Update, so that motion and aging change to the editor's clock together.
float ParticleEmitter::MotionStep() { return EditorParticleWindowShown() ? Time::EditorDt() : Time::DeltaTime(); }

void ParticleEmitter::Update(float dt) {
    if (!mShouldUpdate)
        return;
    if (EditorParticleWindowShown())
        dt = Time::EditorDt();

    bool anyLive = false;
    for (Particle& particle : mSettings.ParticlePool) {
        if (!particle.alive)
            continue;
        particle.life -= dt;
        // The frame is put back before the components run, so an animating component has to set
        // its frame again in every update.
        particle.frame = mSprite.FrameIndex;
        anyLive = true;
        for (ParticleComponent* component : mComponents)
            component->Update(particle);
        // Tested after the components have run, so one that raises `life` in its Update can still
        // keep the particle alive. A slot freed here can be revived by the emission further down
        // in the same update.
        if (particle.life <= 0.0f) {
            particle.alive = false;
            particle.life = 0.0f;
        }
    }

    // A particle that died just now still counted: the entity goes one update after the last one.
    if (!anyLive && mDestroyed && !mDestroyQueued) {
        // The queued flag is set only when there is an ECS to take the request; otherwise the next
        // update tries again.
        if (ECS* ecs = ParentECS()) {
            mDestroyQueued = true;
            ecs->QueueDestroy(ID());
        }
    }

    // Passes also build up while the cooldown holds emission back. At 5 per second, a pause of 1
    // second leaves about 5 passes, which then run together.
    mSettings.EmitAccumulator += dt * mSettings.EmitRate;
    if (mSettings.EmitLimit <= 0 || mSettings.CycleCount < mSettings.EmitLimit)
        Emit();

    // Comes after the emission so that particles spawned just now count as live. The entity is
    // queued for destruction in a later update, once the loop above has met no live particle.
    if (mDestroyWhenDone && !mDestroyed && IsDone())
        DestroyOnEmpty();
}

void ParticleEmitter::Emit() {
    EmitterData& s = mSettings;
    if (s.CooldownTimer != 0.0f) {
        // The pause follows the frame clock, not the dt given to Update, and goes on in editor
        // time while time is frozen. The update that brings the timer to zero still returns, so
        // emission resumes in the next one.
        s.CooldownTimer -= Time::IsFrozen() ? Time::EditorDt() : Time::DeltaTime();
        if (s.CooldownTimer < 0.0f)
            s.CooldownTimer = 0.0f;
        return;
    }
    // A NaN would fail every comparison and stay, so that no pass would run again, and an infinite
    // value would not shrink when a pass is taken off.
    if (!std::isfinite(s.EmitAccumulator))
        s.EmitAccumulator = 0.0f;
    const int slots = std::max(s.MaxParticles, 0);
    while (s.EmitAccumulator >= 1.0f) {
        const int spawned = EmitPass();
        s.EmitAccumulator -= 1.0f;
        // A burst into a partly filled pool can carry the count past the pool size: that still
        // completes the cycle, so a burst that is to finish really does.
        if (mSpawnCount >= slots) {
            // For example, with 200 slots a burst that revives 150 and a later one that revives
            // 100 bring the count to 250, which completes one cycle; the count then restarts at 0,
            // not at 50. The cycle count stops at the limit because IsDone tests for equality.
            if (s.CycleCount < s.EmitLimit)
                ++s.CycleCount;
            mSpawnCount = 0;
        }
        if (spawned == 0) {
            // Nothing frees a slot during emission, so the passes still owed revive nothing either;
            // an empty pool completes a cycle with each of them.
            const float owed = std::floor(s.EmitAccumulator);
            // The fraction is kept: from 3.4, one pass leaves 2.4, two owed passes are dropped and
            // 0.4 carries over.
            s.EmitAccumulator -= owed;
            // With no slots, a limit of 2 and an accumulator of 3.4, the pass above completes
            // cycle 1, and the 2 passes still owed would make 3, which is cut to 2.
            if (slots == 0 && s.CycleCount < s.EmitLimit)
                s.CycleCount = static_cast<int>(std::min<float>(static_cast<float>(s.EmitLimit), s.CycleCount + owed));
            break;
        }
    }
    // The pause is armed again even when no whole pass was owed in this update.
    s.CooldownTimer = s.EmitCooldown;
}

int ParticleEmitter::EmitPass() {
    int spawned = 0;
    for (Particle& particle : mSettings.ParticlePool) {
        if (particle.alive || !particle.enabled)
            continue;
        // A revived slot keeps the fields of its previous particle except where a component's
        // Spawn sets them. Without a component that gives it life, the particle is not drawn and
        // ends at the next update.
        particle.alive = true;
        for (ParticleComponent* component : mComponents)
            component->Spawn(particle);
        ++mSpawnCount;
        ++spawned;
        if (!mSettings.Burst)
            break;
    }
    return spawned;
}

void ParticleEmitter::Draw() const {
    if (!mShouldUpdate || mSprite.Source == nullptr || mSprite.Mesh == nullptr)
        return;
    Transform* transform = EntityTransform();
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    // The Transform is required even when the particles do not follow the entity, so an entity
    // without one draws nothing.
    if (transform == nullptr || gfx == nullptr)
        return;
    glm::vec2 origin(0.0f);
    if (mSettings.FollowParent) {
        const vector2D& translation = transform->Translation();
        origin = glm::vec2(translation.x, translation.y);
    }
    RenderData data;
    data.spriteSource = mSprite.Source;
    data.mesh = mSprite.Mesh;
    data.drawOrder = static_cast<DrawOrder>(mSprite.DrawOrder);
    data.transparent = mSprite.Transparent;
    data.shader = mSettings.ShaderName;
    data.uiLayer = mSettings.UILayer;
    data.depthOffset = mSprite.DrawDepthOffset;
    data.lit = false;
    data.isUI = false;
    std::size_t live = 0;
    // This condition must match the one in the filling loop below: the batch is requested for
    // exactly this many instances, and the pointer moves on by one for each particle written.
    for (const Particle& particle : mSettings.ParticlePool)
        live += (particle.alive && particle.life > 0.0f) ? 1 : 0;
    if (live == 0)
        return;
    // The live particles in index order, as one batch: each its own model, tint and frame.
    SpriteInstance* instance = gfx->AddInstancedRenderCall(data, live);
    const int cols = mSprite.Source->GetCols();
    const int rows = mSprite.Source->GetRows();
    for (const Particle& particle : mSettings.ParticlePool) {
        if (!particle.alive || particle.life <= 0.0f)
            continue;
        const glm::vec2 at = particle.position + particle.drawOffset + origin;
        const float c = std::cos(particle.rotation);
        const float s = std::sin(particle.rotation);
        // translation x scale x rotation about the screen normal, written out.
        glm::mat4& model = instance->model;
        // Scaling comes after rotation, so the size stays tied to the screen axes. With size 20 by
        // 10 and a quarter turn, the first column is (0, 10) and the second (-20, 0): the image
        // turns, but the quad still covers 20 across and 10 up.
        model = glm::mat4(1.0f);
        model[0][0] = c * particle.size.x;
        model[0][1] = s * particle.size.y;
        model[1][0] = -s * particle.size.x;
        model[1][1] = c * particle.size.y;
        model[3][0] = at.x;
        model[3][1] = at.y;
        instance->tint = glm::vec4(particle.tint.r, particle.tint.g, particle.tint.b, particle.alpha + 0.2f);
        instance->frameOffset = RenderMath::FrameOffset(cols, rows, particle.frame);
        ++instance;
    }
}

// Disabled slots are passed over by EmitPass while those alive run out normally. Init enables the
// slots again.
void ParticleEmitter::DestroyOnEmpty() {
    for (Particle& particle : mSettings.ParticlePool)
        particle.enabled = false;
    mDestroyed = true;
}

bool ParticleEmitter::IsDone() const {
    // Equality also covers an emitter without a limit: with a limit of 0 the count stays at 0, so
    // it is done whenever nothing is live. With a negative limit the two never match and it is
    // never done.
    if (mSettings.CycleCount != mSettings.EmitLimit)
        return false;
    return std::none_of(mSettings.ParticlePool.begin(), mSettings.ParticlePool.end(),
                        [](const Particle& p) { return p.alive; });
}

// Reviving a slot does not reset its tint, so one given to a free slot lasts into its next
// particle unless a component changes it. Init puts the sprite's tint back.
void ParticleEmitter::SetParticleTints(glm::vec4 tint, bool all) {
    for (Particle& particle : mSettings.ParticlePool)
        if (all || !particle.alive)
            particle.tint = tint;
}

ParticleComponent* ParticleEmitter::GetComponent(std::string name) const { return GetParticleComponent(name); }

ParticleComponent* ParticleEmitter::GetParticleComponent(std::string_view name) const {
    for (ParticleComponent* component : mComponents)
        if (component->Name() == name)
            return component;
    return nullptr;
}

// The component must come from `new` and be added once, since DeleteComponents deletes each
// pointer in the list. It runs after those already held.
void ParticleEmitter::AddParticleComponent(ParticleComponent* component) {
    if (component == nullptr)
        return;
    component->SetOwner(this);
    mComponents.push_back(component);
}

bool ParticleEmitter::RemoveParticleComponent(ParticleComponent* component) {
    // Found by address, without looking into the component, so a pointer the emitter does not hold
    // is neither used nor deleted.
    auto found = std::find(mComponents.begin(), mComponents.end(), component);
    if (found == mComponents.end())
        return false;
    mComponents.erase(found);
    delete component;
    return true;
}

// The caller owns the clones and has to set their owner, as the assignment operator does.
std::vector<ParticleComponent*> ParticleEmitter::CloneComponents() const {
    std::vector<ParticleComponent*> clones;
    clones.reserve(mComponents.size());
    for (const ParticleComponent* component : mComponents)
        clones.push_back(component->Clone());
    return clones;
}

// Gives null when there is no ECS, no Transform manager in it, or no Transform for this entity.
// The result is looked up on each call and not stored.
Transform* ParticleEmitter::EntityTransform() const {
    ECS* ecs = ParentECS();
    auto* transforms = ecs != nullptr ? ecs->FindComponentManager<Transform>() : nullptr;
    return transforms != nullptr ? transforms->Find(ID()) : nullptr;
}

Physics* ParticleEmitter::EntityPhysics() const {
    ECS* ecs = ParentECS();
    auto* bodies = ecs != nullptr ? ecs->FindComponentManager<Physics>() : nullptr;
    return bodies != nullptr ? bodies->Find(ID()) : nullptr;
}
