#pragma once
#include <string>

class ECS;

// A value handle on an entity of one store: copying it owns nothing.
class Entity {
public:
    Entity() = default;
    Entity(unsigned id, std::string name, ECS* ecs) : mID(id), mName(std::move(name)), mECS(ecs) {}

    unsigned ID() const { return mID; }
    const std::string& GetName() const { return mName; }
    ECS* GetECS() const { return mECS; }
    bool IsValid() const { return mID != 0; }

private:
    unsigned mID = 0;
    std::string mName;
    ECS* mECS = nullptr;
};
