/*
 * Hands out sprite sources, creating each on first request and returning the same object
 * afterwards. Textured sources are kept apart from blank ones, which have no texture. The manager
 * owns both and deletes them at shutdown, so callers must not delete what they receive.
 */
#include "graphics/QWSpriteSourceManager.h"

#include <algorithm>

#include "core/ContentName.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

void QWSpriteSourceManager::Init() {}

void QWSpriteSourceManager::Update() {
    for (SpriteSource* source : mSources) {
        if (source->GetTexture() != nullptr)
            source->GetTexture()->Validate();
    }
}

void QWSpriteSourceManager::Shutdown() {
    // A texture still being decoded must outlive its task.
    for (SpriteSource* source : mSources) {
        if (source->GetTexture() != nullptr)
            source->GetTexture()->WaitForDecode();
        delete source;
    }
    mSources.clear();
    for (SpriteSource* blank : mBlanks)
        delete blank;
    mBlanks.clear();
}

// Name and grid together form the key: one image asked for as 4x1 and as 2x2 gets two sources,
// each with its own Texture. A refused name gives null.
SpriteSource* QWSpriteSourceManager::GetSpriteSource(std::string name, int cols, int rows) {
    if (Report refused; !ContentName::Accept(name, "texture", "", refused))
        return nullptr;
    // Clamped before the search, so 0x0 and 1x1 find the same source.
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    for (SpriteSource* source : mSources) {
        if (source->GetName() == name && source->GetCols() == cols && source->GetRows() == rows)
            return source;
    }
    auto* texture = new Texture("Data/Textures/" + name + ".png", glm::ivec2(cols, rows));
    auto* source = new SpriteSource(cols, rows, texture);
    source->SetName(name);
    mSources.push_back(source);
    return source;
}

// Keyed by the clamped grid alone.
SpriteSource* QWSpriteSourceManager::GetBlankSpriteSource(int cols, int rows) {
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    for (SpriteSource* blank : mBlanks) {
        if (blank->GetCols() == cols && blank->GetRows() == rows)
            return blank;
    }
    auto* blank = new SpriteSource(cols, rows, nullptr);
    mBlanks.push_back(blank);
    return blank;
}
