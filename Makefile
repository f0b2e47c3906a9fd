# make run   - install what is missing, build (Release) and run the game
# make test  - install what is missing, build (Debug, ASan + UBSan) and run every test, then the
#              threaded tests (core, ecs, world) again under ThreadSanitizer
# make bench - build (Release) and run the benchmarks
# make tsan  - build with ThreadSanitizer and run the threaded tests (core, ecs, world) and the
#              windowed, game and audio programs (GL, game, audio, tree leaves)
#              (races inside Mesa and OpenAL Soft, which are not instrumented: tools/tsan.supp)

JOBS ?= $(shell nproc)
XVFB := xvfb-run -a -s "-screen 0 1920x1080x24"
CMAKE_GEN := -G Ninja

.PHONY: deps run test bench tsan build-release build-test build-bench build-tsan build-tsan-tests clean

deps:
	@bash tools/install-deps.sh

build-release: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQW_BUILD_TESTS=OFF
	cmake --build build/release -j $(JOBS)

run: build-release
	@if [ -z "$$DISPLAY" ]; then \
	  $(XVFB) ./build/release/Editor; \
	else \
	  ./build/release/Editor; \
	fi

build-test: deps
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQW_SANITIZE=ON -DQW_WERROR=ON
	cmake --build build/test -j $(JOBS)

# GL tests share one virtual display (the editor's run each on one of its own); one whose display
# cannot make it a context under heavy load runs again (tools/gl-retry.sh), no other failure does.
test: build-test build-tsan-tests
	cd build/test && $(XVFB) ctest --output-on-failure -j $(JOBS) -LE GL
	cd build/test && $(XVFB) ctest --output-on-failure -j $(JOBS) -L GL
	cd build/tsan && TSAN_OPTIONS="$(QW_TSAN_OPTIONS)" $(XVFB) ctest --output-on-failure -j $(JOBS) $(QW_TSAN_TESTS)

build-bench: deps
	cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQW_BUILD_TESTS=OFF -DQW_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)

bench: build-bench
	@for b in build/bench/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

QW_TSAN_OPTIONS := halt_on_error=1 suppressions=$(CURDIR)/tools/tsan.supp
QW_TSAN_TESTS := -L '^(core|ecs|world)$$' -LE GL
# make tsan runs these too: the programs with a window, the game's and the sound's.
QW_TSAN_ALL_TESTS := -L '^(core|ecs|world|game|audio|GL)$$'

build-tsan: deps
	cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQW_TSAN=ON
	cmake --build build/tsan -j $(JOBS)

# Only the programs of the threaded tests, for make test.
build-tsan-tests: deps
	cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQW_TSAN=ON
	cmake --build build/tsan -j $(JOBS) --target tests_core tests_ecs tests_world

tsan: build-tsan
	cd build/tsan && TSAN_OPTIONS="$(QW_TSAN_OPTIONS)" $(XVFB) ctest --output-on-failure -j $(JOBS) $(QW_TSAN_ALL_TESTS)

clean:
	rm -rf build
