# make run: build the game and its data only, and start it on the demo data.
# make build: build everything of the optimised build, benchmarks included.
# make test: build with sanitizers and run the in-process tests and the
# fuzz-corpus replays there; then build the optimised build and run every test
# there, those that drive the built program under an X server included.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# ccache hits across clones in other folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: deps build game test run fuzz clean

deps:
	@bash tools/build/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target all benchmarks

# The program needs only itself and the packed demo data beside it.
game: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target Quarnel

test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan-in-process -j $(JOBS)
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

run: game
	@bash tools/build/run.sh

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

clean:
	rm -rf build
