# make run    builds natively and plays the lab's tour
# make test   builds the three targets and the thread check, and runs every test and scenario in one ctest, lint beside
# make lab    builds build/swarm-lab and the switches of all three builds and of the thread check
# make soak   plays faults for each of SEEDS, on switches of the SOAK_CPU build
# make bench  measures the figures in the README
# make fuzz   fuzzes every target for FUZZ_SECONDS, FUZZ_JOBS of them at a time

BUILDS := native sanitize powerpc tsan
JOBS ?= $(shell nproc)
# By default the soak plays the newest kind of seed, which begins at the highest threshold in the head of tools/soak:
# as many of them as a round plays natively.
NEWEST_SEED = $(shell grep -oE '\[ "\$$1" -ge [0-9]+ \]' tools/soak | grep -oE '[0-9]+' | sort -n | tail -1)
SEEDS ?= $(NEWEST_SEED)-$(shell expr $(NEWEST_SEED) + 299)
SOAK_CPU ?= native
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= $(JOBS)
LINT_BESIDE ?= 0

NATIVE_PACKAGES := g++ cmake ninja-build ccache googletest libcli11-dev libfmt-dev
CROSS_PACKAGES := g++-powerpc-linux-gnu qemu-user
LINT_PACKAGES := clang clang-format clang-tidy python3

# Every suffix of C and C++ that the tree uses: clang-format reads them all, and clang-tidy each translation unit of the
# library, the platform's stand-in and the lab (their headers through the header filter of .clang-tidy).
SOURCES = $(shell find src platform lab fuzz bench tests tools -name '*.cpp' -o -name '*.h' -o -name '*.c')
LINTED = $(shell find src platform lab -name '*.cpp' -o -name '*.c')

.PHONY: run test resources lab native-lab soak bench fuzz lint format clean native-packages all-packages
.NOTPARALLEL:

run: native-lab
	build/swarm-lab scenarios/tour.lab

native-lab: native-packages build/native/build.ninja
	cmake --build build/native -j $(JOBS) --target swarm-lab swarm-switch

lab: all-packages $(BUILDS:%=build/%/build.ninja)
	cmake --build build/native -j $(JOBS) --target swarm-lab
	for build in $(BUILDS); do cmake --build build/$$build -j $(JOBS) --target swarm-switch || exit; done

# The tests of every build run in one ctest over build/all, so that one scheduler packs them all onto the cores: run
# one build after another, each run ended on a few long tests (real-time scenarios, seeds) while the other cores stood
# idle. The four builds run at once, for the same reason: one after another, each ended on its last compiles and links
# while the other cores stood idle (their links go a few at a time, see CMakeLists.txt); each build's output is kept
# in build/build-BUILD.log, and printed when it fails. Every test takes a core, in thirds of a core (ctest's resource
# "cores"), but a real-time scenario, which mostly waits, takes less, and the thread check of a scenario whose readers
# never pause two; those of the sanitizers' switches take memory as well (see cmake/scenarios.cmake), from
# build/resources.json, which `resources` writes. Lint starts first and runs beside the builds and the tests at the
# lowest priority, on the cores that they leave idle, and keeps its clang-tidy results between runs (tools/tidy).
test: all-packages $(BUILDS:%=build/%/build.ninja)
	mkdir -p build/all
	printf '%s\n' 'set(CTEST_RESOURCE_SPEC_FILE $(CURDIR)/build/resources.json)' 'subdirs($(BUILDS:%="../%"))' \
	  >build/all/CTestTestfile.cmake
	$(MAKE) --no-print-directory resources LINT_BESIDE=$(JOBS)
	@# (MAKE_COMMAND, not MAKE, so that make -n prints this line instead of running the tests. Lint and each build run
	@# in a process group of their own, which an interrupt ends too: the shell has them ignore the terminal's interrupt.)
	setsid -w nice -n 19 $(MAKE_COMMAND) --no-print-directory lint >build/lint.log 2>&1 & lint=$$!; builds=; \
	trap 'for group in $$lint $$builds; do kill -TERM -$$group; done 2>/dev/null' INT TERM; \
	for build in $(BUILDS); do \
	  setsid -w cmake --build build/$$build -j $(JOBS) >build/build-$$build.log 2>&1 & builds="$$builds $$!"; \
	done; \
	status=0; set -- $$builds; for build in $(BUILDS); do \
	  if wait $$1; then echo "build/$$build built"; else cat build/build-$$build.log; status=1; fi; shift; \
	done; \
	[ $$status != 0 ] || ctest --test-dir build/all -j $$((6 * $(JOBS))) --output-on-failure --no-tests=error || \
	  status=1; \
	wait $$lint || status=1; cat build/lint.log; exit $$status

# The memory that tests may ask for, as ctest's resource "memory" in MB: what the machine has available now, less 3 GB
# for the tests that ask for none (a switch holds under 10 MB natively, some 30 MB under qemu) and the rest of the
# machine, and less 300 MB for each of LINT_BESIDE clang-tidy runs beside the tests (430 MB at most); but never less
# than the largest test asks for, which then runs alone. And the cores, as the resource "cores" in thirds of a core:
# JOBS of them, but never fewer than the two that the largest asks for, each an id of three slots, numbered from 0, so
# that a run in simulated time, which takes a whole core, keeps to a processor of its own (lab/runner/main.cpp). Beside
# them as many thirds again, as the resource "waits", for the tests that mostly wait (cmake/cores.cmake). A build's own
# ctest reads it too.
resources: $(BUILDS:%=build/%/build.ninja)
	@available=$$(awk '/^MemAvailable:/ {print int($$2 / 1024)}' /proc/meminfo); \
	largest=$$(grep -rhoE --include=CTestTestfile.cmake 'memory:[0-9]+' $(BUILDS:%=build/%) | cut -d: -f2 | \
	  sort -n | tail -1); \
	slots=$$((available - 3072 - 300 * $(LINT_BESIDE))); \
	[ "$$slots" -ge "$${largest:-0}" ] || slots=$${largest:-0}; \
	ids=$(JOBS); [ "$$ids" -ge 2 ] || ids=2; \
	cores=$$(seq -s ', ' -f '{"id": "%g", "slots": 3}' 0 $$((ids - 1))); \
	layout='{"version": {"major": 1, "minor": 0}, "local": [{"memory": [{"id": "0", "slots": %d}], '; \
	printf "$$layout"'"cores": [%s], "waits": [{"id": "0", "slots": %d}]}]}\n' "$$slots" "$$cores" $$((3 * ids)) \
	  >build/resources.json; \
	echo "build/resources.json: $$slots MB for the tests that ask for memory"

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
	@tests/tools/threads_test.py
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
