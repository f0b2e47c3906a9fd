#pragma once

class IEngine;

// Base of every engine module. The engine calls Load and Init once at start-up, Update once a frame,
// then Unload and Shutdown.
class Module {
public:
    Module() = default;
    Module(const Module&) = default;
    Module& operator=(const Module&) = default;
    virtual ~Module() {}

    virtual void Load() {}
    virtual void Init() = 0;
    virtual void Update() = 0;
    virtual void Unload() {}
    virtual void Shutdown() = 0;

    void SetParent(IEngine* engine) { parent = engine; }
    IEngine* GetParent() const { return parent; }

protected:
    IEngine* parent = nullptr;
};
