#pragma once
#include <cstdlib>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace qwtest {

// Sets an environment variable (or unsets it with nullopt) for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : mName(name) {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// A temporary HOME with XDG_DATA_HOME unset: the per-user folder lands below it.
class TestHome {
public:
    TestHome() : mHome("HOME", mDir.Path().string()), mXdg("XDG_DATA_HOME", std::nullopt) {}

    const TempDir& Dir() const { return mDir; }
    std::string DocPath() const { return mDir.Path().string() + "/.local/share/Larkmoor/Mossgrave/"; }

private:
    TempDir mDir;
    ScopedEnv mHome;
    ScopedEnv mXdg;
};

} // namespace qwtest
