#pragma once
#include <string>

#include <rapidjson/document.h>

#include "core/Report.h"

class ECS;

// Archetype object files of the editor: "./Data/Objects/" + name + ".json", one object whose
// "components" array holds every component of one entity, written in full.
namespace ObjectFile {

// The object file of that archetype name (without folder or extension).
std::string PathOf(const std::string& name);

// Reads and parses the file. Its encoding is found from a byte-order mark, or else from the pattern
// of its first bytes (UTF-8, UTF-16 or UTF-32), and the text is parsed as UTF-8 with the content
// parser's depth limit. False, with one line in `report`, when it does not open, does not decode or
// does not parse; `doc` is then null.
bool Read(const std::string& path, rapidjson::Document& doc, Report& report);

// Writes the entity of `store` as an object file: "components" in the order of the entity's type
// list, each written by the component factory in full. Goes through the save helper (temporary file,
// sync, rename); on failure the old file stays and one line in `report` says why. True when written.
// A `keptChildren` element (or null) is written in place of the entity's Children component: a store
// of no layer (the archetype editor's) cannot hold the children an object file lists, so they are
// kept as read.
bool Write(ECS& store, unsigned id, const std::string& path, const rapidjson::Value* keptChildren, Report& report);
// Write, in place of the link at `path` (one that leads out of Data, which Write refuses): only the
// link goes, what it leads to stays. When the file is not written the link is put back.
bool WriteOverLink(ECS& store, unsigned id, const std::string& path, Report& report);
// The text Write would save for the entity; false, `report` keeping the reason, when it cannot be made.
bool Text(ECS& store, unsigned id, const rapidjson::Value* keptChildren, std::string& text, Report& report);

// What Write would write for the entity, as a document. False, with one line in `report`, when it
// cannot be built.
bool Compose(ECS& store, unsigned id, const std::string& path, rapidjson::Document& doc,
             const rapidjson::Value* keptChildren, Report& report);

enum class Saved { Unchanged, Written, Failed };
// Saves an edit of an object file that was read as `file` and, right after reading, composed as
// `base`: only what changed since is written, into the file as it was (a collider sized relative to
// its transform stays relative, keys the editor never writes stay), in the layer files' form. A file
// whose meaning did not change is not written. On success `file` and `base` become what was saved;
// Failed, with the line in `report`, when the edit is not saved.
Saved WriteEdit(ECS& store, unsigned id, const std::string& path, rapidjson::Document& file, rapidjson::Document& base,
                const rapidjson::Value* keptChildren, Report& report);

// Builds an entity named `name` in `store` from an object file's "components"; its id.
unsigned ReadEntity(ECS& store, const std::string& name, rapidjson::Value& components);

// Replaces the object file at `path` (archetype `name`) by the entity as it is now, as WriteEdit saves
// an edit: what the entity means as the file does stays as the file has it, word for word. A file
// that does not read as an object file is written anew in full. Failed, with the line in `report`,
// when it is not saved.
Saved Replace(ECS& store, unsigned id, const std::string& path, const std::string& name, Report& report);

// Builds an instance of archetype `name` in `ecs`, linked to its object file as the layers' entities
// are, in the layer that owns the store (named from the file's "name", else `name`). Its id, or 0 with one line when
// the name is not plain, the file does not open or parse, or the store belongs to no layer.
unsigned CreateObjectFromFile(const std::string& name, ECS* ecs);

} // namespace ObjectFile
