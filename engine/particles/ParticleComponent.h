#pragma once
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "particles/ParticleData.h"

class ParticleEmitter;

// One rule of a particle effect: how a particle starts (Spawn) and how it changes while it lives
// (Update). An emitter owns its components and runs them in list order.
class ParticleComponent {
public:
    using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    ParticleComponent() = default;
    ParticleComponent(const ParticleComponent&) = default;
    ParticleComponent& operator=(const ParticleComponent&) = default;
    virtual ~ParticleComponent() = default;

    // Writes "type" and the component's keys into the object the caller has opened.
    virtual void Write(Writer& writer) const = 0;
    // Reads the keys present in one element of a particle file; absent keys change nothing.
    virtual void Read(const rapidjson::Value& object) = 0;
    virtual std::string_view Name() const = 0;
    // Runs when a slot is revived, and once per slot when the emitter starts.
    virtual void Spawn(Particle& particle) = 0;
    // Runs once per live particle per emitter update, after its life was lowered.
    virtual void Update(Particle& particle) = 0;
    // A new component of the same type with the same values and owner.
    virtual ParticleComponent* Clone() const = 0;

    ParticleEmitter* Owner() const { return mOwner; }
    void SetOwner(ParticleEmitter* owner) { mOwner = owner; }

    // A count or an index that must lie in [low, high]: a number outside is taken at the nearer end,
    // with one line naming `where` and the key. Absent, or no number: `out` stays as it is.
    static void ReadInRange(const rapidjson::Value& object, const char* key, int& out, int low, int high,
                            std::string_view where);

protected:
    // Readers of the value kinds of particle files. A present key of the wrong kind reads as the
    // kind's zero (false, (0, 0), (0, 0, 0, 0)); a number or integer of the wrong kind is ignored.
    static void ReadNumber(const rapidjson::Value& object, const char* key, float& out);
    static void ReadInteger(const rapidjson::Value& object, const char* key, int& out);
    static void ReadBool(const rapidjson::Value& object, const char* key, bool& out);
    static void ReadVec2(const rapidjson::Value& object, const char* key, glm::vec2& out);
    static void ReadVec4(const rapidjson::Value& object, const char* key, glm::vec4& out);
    static void ReadString(const rapidjson::Value& object, const char* key, std::string& out);

    void WriteType(Writer& writer) const;
    // Numbers are written finite (a value that is not is written as 0, with one line).
    void WriteNumber(Writer& writer, const char* key, float value) const;
    static void WriteInteger(Writer& writer, const char* key, int value);
    static void WriteBool(Writer& writer, const char* key, bool value);
    void WriteVec2(Writer& writer, const char* key, glm::vec2 value) const;
    void WriteVec4(Writer& writer, const char* key, glm::vec4 value) const;
    static void WriteString(Writer& writer, const char* key, const std::string& value);

private:
    ParticleEmitter* mOwner = nullptr;
};

// Name and Clone of a concrete component type T, which gives its name as T::TypeName().
template <class T>
class ParticleComponentOf : public ParticleComponent {
public:
    std::string_view Name() const override { return T::TypeName(); }
    ParticleComponent* Clone() const override { return new T(static_cast<const T&>(*this)); }
};
