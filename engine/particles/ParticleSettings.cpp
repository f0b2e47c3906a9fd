/*
 * Moves particle settings between JSON and the owning ParticleEmitter; the component holds no copy
 * of them. Read fills the owner's EmitterData and sometimes its sprite name, and Write puts the
 * same keys back. The look of the sprite goes to a file of its own: SpriteText builds the text and
 * path, then WriteSpriteFile saves them. Without an owner, Read and SetTint do nothing and both
 * sprite file methods fail.
 */
#include "particles/ParticleSettings.h"

#include <algorithm>

#include "core/ContentName.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "particles/ParticleEmitter.h"

void ParticleSettings::Read(const rapidjson::Value& object) {
    ParticleEmitter* owner = Owner();
    if (owner == nullptr)
        return;
    EmitterData& settings = owner->GetSettings();
    // Rate and cooldown may keep a fraction.
    ReadNumber(object, "EmitRate", settings.EmitRate);
    ReadInteger(object, "MaxParticles", settings.MaxParticles);
    // A negative count becomes 0 without a message, so -5 ends as 0; only a count above the limit
    // is logged.
    settings.MaxParticles = std::max(settings.MaxParticles, 0);
    if (settings.MaxParticles > EmitterData::kMaxPoolSize) {
        // Logged before the clamp below, because the line prints the count that was asked for.
        Log::Line() << "ParticleSettings: \"MaxParticles\" " << settings.MaxParticles << " is above the limit of "
                    << EmitterData::kMaxPoolSize << "; the pool gets " << EmitterData::kMaxPoolSize << " slots";
        settings.MaxParticles = EmitterData::kMaxPoolSize;
    }
    ReadInteger(object, "EmitLimit", settings.EmitLimit);
    ReadNumber(object, "EmitCooldown", settings.EmitCooldown);
    ReadBool(object, "Burst", settings.Burst);
    ReadString(object, "ShaderName", settings.ShaderName);
    ReadInteger(object, "UILayer", settings.UILayer);
    // The emitter's own sprite name wins, unless it names none or the placeholder.
    std::string& sprite = owner->GetSpriteFilename();
    // `sprite` is a reference into the owner, so the read changes the emitter itself. An emitter
    // that already names "Smoke" ignores the "Texture" key.
    if (sprite.empty() || sprite == kTemplateSprite)
        ReadString(object, "Texture", sprite);
}

void ParticleSettings::Write(Writer& writer) const {
    // The type goes out before the owner check, so a component without an owner still writes its
    // type, but no settings.
    WriteType(writer);
    ParticleEmitter* owner = Owner();
    if (owner == nullptr)
        return;
    const EmitterData& settings = owner->GetSettings();
    WriteNumber(writer, "EmitRate", settings.EmitRate);
    WriteInteger(writer, "MaxParticles", settings.MaxParticles);
    WriteInteger(writer, "EmitLimit", settings.EmitLimit);
    WriteNumber(writer, "EmitCooldown", settings.EmitCooldown);
    WriteString(writer, "ShaderName", settings.ShaderName);
    WriteBool(writer, "Burst", settings.Burst);
    WriteInteger(writer, "UILayer", settings.UILayer);
    WriteString(writer, "Texture", owner->GetSpriteFilename());
}

bool ParticleSettings::WriteSpriteFile(Report& report) const {
    rapidjson::StringBuffer buffer;
    std::string path;
    // SpriteText has already put its reason in `report`, so nothing is added here.
    if (!SpriteText(buffer, path, report))
        return false;
    // The save reports into its own object, so that its text can be joined with the path into one
    // message for the caller.
    Report written;
    if (!SaveFile::WriteJson(path, buffer, true, written))
        return report.Fail("Could not save the particle sprite file " + path + ": " + written.Text());
    return true;
}

bool ParticleSettings::SpriteText(rapidjson::StringBuffer& buffer, std::string& path, Report& report) const {
    ParticleEmitter* owner = Owner();
    if (owner == nullptr)
        return report.Keep("the settings belong to no emitter");
    const std::string& name = owner->GetSpriteFilename();
    // The name becomes part of a path below, so it must pass as a plain file name before anything
    // is built.
    if (!ContentName::Accept(name, "particle sprite file", "", report))
        return false;
    const SpriteData& sprite = owner->GetSprite();
    Writer json(buffer);
    json.SetIndent(' ', 4);
    bool ok = json.StartObject();
    WriteString(json, "Texture", sprite.Texture);
    WriteInteger(json, "Rows", sprite.Rows);
    WriteInteger(json, "Cols", sprite.Cols);
    WriteNumber(json, "Alpha", sprite.Alpha);
    WriteNumber(json, "TintColorR", sprite.TintColor.r);
    WriteNumber(json, "TintColorG", sprite.TintColor.g);
    WriteNumber(json, "TintColorB", sprite.TintColor.b);
    WriteNumber(json, "TintColorA", sprite.TintColor.a);
    WriteBool(json, "Transparent", sprite.Transparent);
    WriteInteger(json, "DrawOrder", sprite.DrawOrder);
    WriteInteger(json, "FrameIndex", sprite.FrameIndex);
    // Kept, so that saving an effect does not lose the depth offset its sprite file had.
    WriteNumber(json, "DrawDepthOffset", sprite.DrawDepthOffset);
    // EndObject stands first in the expression so that it runs even when `ok` is already false;
    // the other way round, && would skip it and leave the object open.
    ok = json.EndObject() && ok;
    // Relative to the working directory: the name "Smoke" gives
    // "./Data/ParticleSprites/Smoke.json".
    path = "./Data/ParticleSprites/" + name + ".json";
    // IsComplete holds only once the root object is closed, so a half-built text is not reported
    // as good.
    return ok && json.IsComplete();
}

glm::vec4 ParticleSettings::GetTint() const {
    return Owner() != nullptr ? Owner()->GetSprite().TintColor : glm::vec4(1.0f);
}

void ParticleSettings::SetTint(glm::vec4 tint) {
    if (Owner() != nullptr)
        Owner()->GetSprite().TintColor = tint;
}
