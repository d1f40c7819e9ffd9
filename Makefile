# make run    builds natively and plays the lab's tour
# make test   builds for all three targets and the thread check, runs every test and scenario, and checks format and lint
# make lab    builds build/swarm-lab and the switches of all three builds and of the thread check
# make soak   plays faults for each of SEEDS, on switches of the SOAK_CPU build
# make bench  measures the figures in the README
# make fuzz   fuzzes every target for FUZZ_SECONDS, FUZZ_JOBS of them at a time

BUILDS := native sanitize powerpc tsan
JOBS ?= $(shell nproc)
SEEDS ?= 1-1000
SOAK_CPU ?= native
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= $(JOBS)

NATIVE_PACKAGES := g++ cmake ninja-build ccache googletest libcli11-dev libfmt-dev
CROSS_PACKAGES := g++-powerpc-linux-gnu qemu-user
LINT_PACKAGES := clang clang-format clang-tidy python3

SOURCES = $(shell find src platform lab fuzz bench tests -name '*.cpp' -o -name '*.h')
LINTED = $(shell find src platform lab -name '*.cpp')

.PHONY: run test lab native-lab soak bench fuzz lint format clean native-packages all-packages
.NOTPARALLEL:

run: native-lab
	build/swarm-lab scenarios/tour.lab

native-lab: native-packages build/native/build.ninja
	cmake --build build/native -j $(JOBS) --target swarm-lab swarm-switch

lab: all-packages $(BUILDS:%=build/%/build.ninja)
	cmake --build build/native -j $(JOBS) --target swarm-lab
	for build in $(BUILDS); do cmake --build build/$$build -j $(JOBS) --target swarm-switch || exit; done

test: all-packages $(BUILDS:%=build/%/build.ninja)
	for build in $(BUILDS); do cmake --build build/$$build -j $(JOBS) || exit; done
	@# The thread check plays its scenarios in real time, mostly waiting, so it runs beside the other builds' tests.
	ctest --test-dir build/tsan -j 4 --output-on-failure --no-tests=error >build/tsan/threads.log 2>&1 & threads=$$!; \
	for build in $(filter-out tsan,$(BUILDS)); do \
	  ctest --test-dir build/$$build -j $(JOBS) --output-on-failure --no-tests=error || { wait $$threads; exit 1; }; \
	done; \
	wait $$threads; status=$$?; cat build/tsan/threads.log; exit $$status
	$(MAKE) lint

soak: native-lab build/$(SOAK_CPU)/build.ninja
	cmake --build build/$(SOAK_CPU) -j $(JOBS) --target swarm-switch
	@JOBS=$(JOBS) tools/soak --cpu $(SOAK_CPU) $(SEEDS)

bench: native-lab
	@tools/need-packages libbenchmark-dev
	cmake --preset native
	cmake --build build/native -j $(JOBS) --target bench-packets bench-stacks
	build/native/bench/bench-packets
	build/bench-stacks >build/bench-stacks.log

fuzz: native-lab
	@tools/need-packages clang libclang-rt-14-dev
	cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target swarm-fuzz
	@ls fuzz/corpus | xargs -P $(FUZZ_JOBS) -I TARGET fuzz/run TARGET $(FUZZ_SECONDS)

lint: all-packages build/native/build.ninja
	@tests/tools/layers_test.py
	@tests/tools/tidy_test.py
	@tools/layers
	@clang-format --dry-run --Werror $(SOURCES)
	@printf '%s\n' $(LINTED) | xargs -P $(JOBS) -n 4 tools/tidy --quiet -p build/native --extra-arg=-Wno-unknown-warning-option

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
