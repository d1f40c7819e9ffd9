# make run    builds natively and plays the lab's tour
# make test   builds for all three targets, runs every test and scenario, and checks format and lint
# make lab    builds build/swarm-lab and the switches of all three builds
# make fuzz   fuzzes every target for FUZZ_SECONDS

BUILDS := native sanitize powerpc
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

NATIVE_PACKAGES := g++ cmake ninja-build ccache googletest libcli11-dev libfmt-dev
CROSS_PACKAGES := g++-powerpc-linux-gnu qemu-user
LINT_PACKAGES := clang-format clang-tidy

SOURCES = $(shell find src platform lab fuzz tests -name '*.cpp' -o -name '*.h')
LINTED = $(shell find src platform lab -name '*.cpp')

.PHONY: run test lab fuzz lint format clean native-packages all-packages
.NOTPARALLEL:

run: native-packages build/native/build.ninja
	cmake --build build/native -j $(JOBS) --target swarm-lab swarm-switch
	build/swarm-lab scenarios/tour.lab

lab: all-packages $(BUILDS:%=build/%/build.ninja)
	cmake --build build/native -j $(JOBS) --target swarm-lab
	for build in $(BUILDS); do cmake --build build/$$build -j $(JOBS) --target swarm-switch || exit; done

test: all-packages $(BUILDS:%=build/%/build.ninja)
	for build in $(BUILDS); do cmake --build build/$$build -j $(JOBS) || exit; done
	for build in $(BUILDS); do ctest --test-dir build/$$build -j $(JOBS) --output-on-failure --no-tests=error || exit; done
	$(MAKE) lint

fuzz: native-packages build/native/build.ninja
	@tools/need-packages clang libclang-rt-14-dev
	cmake --build build/native -j $(JOBS) --target swarm-lab swarm-switch
	cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target swarm-fuzz
	@ls fuzz/corpus | xargs -P $(JOBS) -I TARGET fuzz/run TARGET $(FUZZ_SECONDS)

lint: all-packages build/native/build.ninja
	@clang-format --dry-run --Werror $(SOURCES)
	@printf '%s\n' $(LINTED) | xargs -P $(JOBS) -n 4 clang-tidy --quiet -p build/native --extra-arg=-Wno-unknown-warning-option

format:
	@clang-format -i $(SOURCES)

clean:
	rm -rf build

native-packages:
	@tools/need-packages $(NATIVE_PACKAGES)

all-packages:
	@tools/need-packages $(NATIVE_PACKAGES) $(CROSS_PACKAGES) $(LINT_PACKAGES)

build/%/build.ninja:
	cmake --preset $*
