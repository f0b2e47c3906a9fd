// The entry point of every test program: the engine is wired as the launcher wires it, before the
// first test, and unwired after the last.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/QWEngine.h"
#include "registration/Wiring.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    Wire(QWEngine::Instance());
    const int result = RUN_ALL_TESTS();
    Unwire();
    return result;
}
