# Two commands for a fresh machine:
#   make test   install what is missing, build with sanitizers, run every test
#   make run    install what is missing, build Release, run the main job

PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev mold pkg-config python3 libgtest-dev libgmock-dev libbenchmark-dev libcsv-dev ccache libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libpng-dev libopenal-dev libsndfile1-dev libsdl2-dev xvfb xdotool x11-utils openbox libx11-dev libwxgtk3.2-dev
JOBS ?= $(shell nproc)
# Compiles go through ccache when it is there (make deps installs it).
CCACHE := $(shell command -v ccache 2>/dev/null)
CMAKE_LAUNCHER := $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE))
# One cache serves every clone: paths inside the clone are hashed relative to
# it, and the build folder is not hashed (CI builds in a fresh clone elsewhere).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Precompiled headers (VLTR_PCH) are cached too, for every clone: their users
# may define macros of their own, and no file reads __DATE__ or __TIME__.
export CCACHE_SLOPPINESS := pch_defines,time_macros
# Both sanitizer builds fit, unless a size is configured already.
ifeq ($(if $(CCACHE),$(shell $(CCACHE) -k max_size 2>/dev/null)),5.0G)
export CCACHE_MAXSIZE := 12G
endif

# The test programs whose code runs on several threads: built and run under
# ThreadSanitizer as well. Add a program here to put it under the sanitizer.
# Each holds only a folder's threaded tests (THREADS of vltr_test), so this
# stage compiles little beyond the libraries those tests need.
TSAN_TESTS := test_platform_threads test_zqmisc_threads test_engine_core_threads test_platform_d3d9_threads test_niextensions_threads test_engine_render_threads test_city_threads test_city_agents_threads test_gbui_threads test_national_map_threads test_game_ui_loading_threads
# The sanitizer builds (and the fuzz targets) are made with clang, which
# compiles them in half the time GCC takes; Release and the benchmarks stay
# with GCC. Its sanitizer runtimes and libFuzzer are in libclang-rt-14-dev.
SAN_COMPILERS := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# Both share precompiled headers (their default with clang, set here all the
# same), a quarter less compile time on a cold cache.
SAN_OPTIONS := $(SAN_COMPILERS) -DVLTR_PCH=ON
# cmake keeps the compiler a build folder was first configured with: a folder
# configured with another (GCC, by an older checkout) is configured afresh.
san_folder = if [ -f $(1)/CMakeCache.txt ] && ! grep -Eq '^CMAKE_CXX_COMPILER:[A-Z]+=(.*/)?clang\+\+$$' $(1)/CMakeCache.txt; then \
  echo "$(1): configured with another compiler, configuring it afresh"; rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles; fi
# The AddressSanitizer and UBSan build, which the data targets' tools use too.
# Its libraries and programs are optimised at -O1 and the test files are not
# (VLTR_SANITIZE_O1, named here so a folder configured earlier follows too).
ASAN_CONFIGURE = cmake -S . -B build/test -G Ninja $(CMAKE_LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DVLTR_SANITIZE=ON -DVLTR_SANITIZE_O1=ON $(SAN_OPTIONS)
# Runs a stage of `make test` and prints its wall and CPU time.
STAGE := tools/ci/stage.sh
empty :=
space := $(empty) $(empty)
# A fresh clone has no record of the tests' times, and ctest would start them
# in the order they are declared: a long test started last leaves one job
# idle at the end. tools/ci/test_costs.txt (ctest's own cost file, copied from
# build/test/Testing/Temporary/CTestCostData.txt after a full run) lets the
# longest start first, in both builds that run tests; a build folder with a
# record of its own keeps it.
cost_file = $(1)/Testing/Temporary/CTestCostData.txt
seed_costs = mkdir -p $(dir $(call cost_file,$(1))) && { [ -f $(call cost_file,$(1)) ] || cp tools/ci/test_costs.txt $(call cost_file,$(1)); }
# The sanitizer tests run through tools/ci/run_tests.py: a test whose only
# fault is the leak checker's own crash at its exit ("Tracer caught signal
# 11" in ScanRangeForPointers, "LeakSanitizer has encountered a fatal
# error", while it scans the GL driver's thread-local blocks) runs once more,
# and the log says so; any other failure fails the stage at once.
RUN_TESTS := tools/ci/run_tests.py
# The same for every test, also those that set an environment of their own
# (cmake/Vltr.cmake says why). Scratch files go under this clone's build
# folder: tests name their folders after themselves, and two clones testing
# on one machine would otherwise share them.
TEST_ENV := ALSOFT_DRIVERS=null LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true TMPDIR=$(CURDIR)/build/tmp

.PHONY: deps test run build-release bench fuzz clean transcript

# The sample scenario's folder under data/Scenarios/.
SAMPLE_SCENARIO := Sample

deps:
	@missing=$$(tools/ci/missing_packages.sh $(PACKAGES) $(EXTRA_PACKAGES)); \
	if [ -n "$$missing" ]; then \
	  echo "installing: $$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

test: deps bench-deps
	@rm -f build/stages.txt
	@rm -rf build/tmp && mkdir -p build/tmp
	@tools/ci/tree_check.sh save build/tree_before.txt
	# The programs whose code runs on several threads, under ThreadSanitizer.
	@$(call san_folder,build/tsan)
	$(STAGE) configure-tsan cmake -S . -B build/tsan -G Ninja $(CMAKE_LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DVLTR_TSAN=ON $(SAN_OPTIONS)
	$(STAGE) build-tsan cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	$(STAGE) tests-tsan env $(TEST_ENV) ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -R '^($(subst $(space),|,$(strip $(TSAN_TESTS))))$$'
	# What a user builds: make run's configuration (GCC, Release, no unity
	# batches, no precompiled headers), every header compiled on its own,
	# a short headless game; the benchmarks; and the tests that drive the
	# game and the editor through whole screens.
	$(STAGE) configure-release $(RELEASE_TEST_CONFIGURE)
	$(STAGE) build-release cmake --build build/release -j $(JOBS) --target all vltr_header_check vltr_screen_tests
	$(STAGE) play-release tools/ci/play_check.sh build/release/tools/vltrsim/vltrsim data $(SAMPLE_SCENARIO)
	@$(call seed_costs,build/release)
	$(STAGE) tests-release env $(TEST_ENV) $(RUN_TESTS) --test-dir build/release --jobs $(JOBS) -L '^screens'
	# Everything else, and one short run of each program's screens, under
	# AddressSanitizer and UBSan; and every test file, which this build
	# compiles in unity batches, compiled once more on its own (syntax
	# only, with clang and the precompiled header: a quarter of GCC's time,
	# about half an hour of processor time from an empty compiler cache),
	# as make fuzz's build compiles it.
	@$(call san_folder,build/test)
	$(STAGE) configure-asan $(ASAN_CONFIGURE)
	$(STAGE) build-asan cmake --build build/test -j $(JOBS) --target all vltr_test_alone_check
	@$(call seed_costs,build/test)
	$(STAGE) tests-asan env $(TEST_ENV) $(RUN_TESTS) --test-dir build/test --jobs $(JOBS) -LE '^screens$$'
	$(STAGE) tree-check tools/ci/tree_check.sh compare build/tree_before.txt
	@cat build/stages.txt

# `make test` from a fresh clone of HEAD with an empty compiler cache, timed
# by stage, with the slowest compile units and tests (tools/ci/time_ci.sh).
.PHONY: ci-time
ci-time:
	tools/ci/time_ci.sh --jobs $(JOBS)

# `make test` three times from fresh clones with empty compiler caches, JOBS=2
# on two cores each while the others are kept busy; passes when all three
# pass (tools/ci/stress_ci.sh, which prints the times and the longest tests).
# On six cores or more the three run side by side, each on two of its own.
STRESS_MODE = $(shell [ "$$(nproc)" -ge 6 ] && echo --together || echo --cold)
.PHONY: ci-stress
ci-stress:
	tools/ci/stress_ci.sh $(STRESS_MODE)

# make run's build: GCC, Release, no tests. Each file compiles on its own
# here (no unity batches), as `make test` checks too.
RELEASE_CONFIGURE = cmake -S . -B build/release -G Ninja $(CMAKE_LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DVLTR_TESTS=OFF -DVLTR_BENCH=OFF
# make test's Release build: the same folder and flags, so its programs and
# libraries are make run's; with the benchmarks, whose build would compile
# nothing else, and the whole-screen tests alone (VLTR_SCREEN_TESTS in
# CMakeLists.txt), which run here instead of under the sanitizers.
RELEASE_TEST_CONFIGURE = cmake -S . -B build/release -G Ninja $(CMAKE_LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DVLTR_TESTS=ON -DVLTR_SCREEN_TESTS=ONLY -DVLTR_BENCH=ON
# make bench's build: the same flags, so the compiler cache hands it the
# libraries the Release build compiled.
BENCH_CONFIGURE = cmake -S . -B build/bench -G Ninja $(CMAKE_LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DVLTR_TESTS=OFF -DVLTR_BENCH=ON

build-release: deps
	$(RELEASE_CONFIGURE)
	cmake --build build/release -j $(JOBS)

# A game year of the sample scenario, headless, with its summary.
run: build-release
	build/release/tools/vltrsim/vltrsim --data data --scenario $(SAMPLE_SCENARIO) --seed 1 --days 365

# Writes tests/data/transcript/sample_year.txt again: the sample year as the
# vltrsim_transcript test runs it, with the test build's vltrsim.
transcript: deps
	@$(call san_folder,build/test)
	$(ASAN_CONFIGURE)
	cmake --build build/test -j $(JOBS) --target vltrsim
	cmake -DVLTRSIM=$(CURDIR)/build/test/tools/vltrsim/vltrsim -DDATA=$(CURDIR)/data \
	  -DWORK=$(CURDIR)/build/transcript -DTRANSCRIPT=$(CURDIR)/tests/data/transcript/sample_year.txt \
	  -DUPDATE=ON -P tools/vltrsim/Transcript.cmake

# The benchmarks' peer libraries, installed only for them.
BENCH_PACKAGES := libfcl-dev libstb-dev libtiff-dev libboost-graph-dev

# make test builds the benchmarks too.
.PHONY: bench-deps
bench-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"

bench: deps bench-deps
	$(BENCH_CONFIGURE)
	cmake --build build/bench -j $(JOBS)

# Fuzzing needs clang with libFuzzer (Debian's clang and libclang-rt-14-dev,
# installed with the rest). Every entry in build/fuzz/fuzz/ then runs as a libFuzzer target, e.g.
#   build/fuzz/fuzz/fuzz_csv -max_len=1048576 fuzz/corpus/fuzz_csv
fuzz: deps
	@$(call san_folder,build/fuzz)
	cmake -S . -B build/fuzz -G Ninja $(CMAKE_LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DVLTR_FUZZ=ON $(SAN_COMPILERS)
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build

# The script interpreter is unpacked from Debian's source package (lua/):
# its debian tarball is xz-compressed, and its patches and ours are applied.
PACKAGES += xz-utils patch

# The cell-font tool needs FreeType; the shipped font is made from DejaVu Sans.
PACKAGES += libfreetype-dev fonts-dejavu-core

# Makes data/Fonts/DejaVuSans.cel and its page (with their copies beside the
# layouts in data/GUI/Layouts), the national map's three engine fonts and
# the organisation screen's font in data/GUI/Images and the 9-pixel font
# beside the layouts, again with celfont.
.PHONY: fonts
fonts: deps
	@$(call san_folder,build/test)
	$(ASAN_CONFIGURE)
	cmake --build build/test -j $(JOBS) --target celfont
	build/test/tools/celfont/celfont --size 16 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf data/Fonts/DejaVuSans
	mkdir -p data/GUI/Layouts
	cp data/Fonts/DejaVuSans.cel data/Fonts/DejaVuSans_Image_0.tga data/GUI/Layouts/
	mkdir -p data/GUI/Images
	build/test/tools/celfont/celfont --nff --size 16 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf data/GUI/Images/FontHandWritten16.nff
	build/test/tools/celfont/celfont --nff --size 16 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf data/GUI/Images/HandwrittenFont16.nff
	build/test/tools/celfont/celfont --nff --size 20 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf data/GUI/Images/HandwrittenFont20.nff
	build/test/tools/celfont/celfont --nff --size 14 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf data/GUI/Images/HandWrittenFont14.nff
	build/test/tools/celfont/celfont --nff --size 9 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf data/GUI/Layouts/PS9.NFF

# Makes the sample country's map (data/Scenarios/Sample/Kestria.ntl) again
# from its text form, and the map's images in data/GUI/Images, with maptool.
.PHONY: mapdata
mapdata: deps
	@$(call san_folder,build/test)
	$(ASAN_CONFIGURE)
	cmake --build build/test -j $(JOBS) --target maptool
	build/test/tools/maptool/maptool build tools/maptool/sample/Kestria.txt data/Scenarios/$(SAMPLE_SCENARIO)/Kestria.ntl
	mkdir -p data/GUI/Images
	build/test/tools/maptool/maptool images data/GUI/Images

# Makes the city's tiles and models (data/CityTiles/Default), its border
# texture (data/Border.tga) and the sample city's layout again from their text sources with citytool and nifscene;
# the model texts come from the tile texts first.
.PHONY: citydata
citydata: deps
	@$(call san_folder,build/test)
	$(ASAN_CONFIGURE)
	cmake --build build/test -j $(JOBS) --target citytool nifscene
	python3 tools/citytool/make_city_models.py
	python3 tools/citytool/make_border.py
	cmake -DCITYTOOL=build/test/tools/citytool/citytool -DNIFSCENE=build/test/tools/nifscene/nifscene \
	      -DSAMPLE=tools/citytool/sample -DOUT=data -P tools/citytool/MakeCityData.cmake

# Draws the front end's pictures (data/GUI/Layouts/FrontEnd*.tga) again.
.PHONY: uiimages
uiimages:
	python3 tools/uiimages/make_ui_images.py

# Builds the game's layouts (data/GUI/Layouts/*.uil) again from the texts
# beside them with uiltool (their fonts and pictures lie beside them too, so
# run it after fonts and uiimages).
.PHONY: layouts
layouts: deps
	@$(call san_folder,build/test)
	$(ASAN_CONFIGURE)
	cmake --build build/test -j $(JOBS) --target uiltool
	for t in data/GUI/Layouts/*.txt; do \
	  build/test/tools/uiltool/uiltool build $$t $${t%.txt}.uil --data data/GUI/Layouts || exit 1; \
	done
	build/test/tools/uiltool/uiltool build data/Tooltip.txt data/Tooltip.uil --data data

# Makes the game's sounds (data/Sounds) and their list (data/SoundAssetList.csv).
.PHONY: sounds
sounds:
	python3 tools/sounds/make_sounds.py

# Makes the sample crowd data (data/Characters, data/Vehicles,
# data/Animations) again from the tables in tools/crowdtool/sample with
# make_crowd_data.py, nifscene and crowdtool actor (the figures drawn on
# Mesa's software rasteriser).
.PHONY: crowd
crowd: deps
	@$(call san_folder,build/test)
	$(ASAN_CONFIGURE)
	cmake --build build/test -j $(JOBS) --target nifscene crowdtool crowdbake
	rm -rf build/test/crowd_texts data/Characters data/Vehicles data/Animations
	LP_NUM_THREADS=0 python3 tools/crowdtool/make_crowd_data.py build/test/tools/nifscene/nifscene \
	      build/test/tools/crowdtool/crowdtool build/test/crowd_texts data
	LP_NUM_THREADS=0 build/test/tools/crowdtool/crowdtool check data > /dev/null

# Every shipped file that a tool makes.
.PHONY: data
data: fonts mapdata citydata crowd sounds uiimages
	$(MAKE) layouts
