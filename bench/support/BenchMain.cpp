// The entry point of every benchmark program: the engine is wired as the launcher wires it.
#include <benchmark/benchmark.h>

#include "core/QWEngine.h"
#include "registration/Wiring.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Wire(QWEngine::Instance());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Unwire();
    return 0;
}
