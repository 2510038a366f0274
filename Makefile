# Olvenar: everyday commands. `make setup run` sets up and starts the program; `make test` runs
# every test.

BUILD_DIR ?= build/release
TEST_BUILD_DIR ?= build/test
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
SOAK_MINUTES ?= 10
SCENARIO ?= sim/demo.json
WERROR := $(if $(CI),ON,OFF)

CMAKE_FLAGS := -G Ninja -DOLVENAR_WERROR=$(WERROR)

.PHONY: setup build test soak run demo screenshots package fuzz format clean

setup:
	bash scripts/install-deps.sh

CONFIGURE_RELEASE := cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOLVENAR_TESTS=OFF -DOLVENAR_BENCHMARKS=OFF

build:
	$(CONFIGURE_RELEASE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The Debian package of the release build (CPack): $(BUILD_DIR)/olvenar_VERSION_ARCH.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The tests run in a debug build with AddressSanitizer and UndefinedBehaviorSanitizer, beside a
# Firebird server of their own on loopback for the tests that reach the database through one.
test:
	cmake -S . -B $(TEST_BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DOLVENAR_SANITIZE=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen $(CURDIR)/scripts/with-firebird-server.sh \
	  ctest --output-on-failure -j $(JOBS)

# The release build's headless runner for SOAK_MINUTES on a thousand simulated phones against a fresh
# database on a loopback Firebird server of its own, then one PASS or FAIL line per check
# (bench/soak/). Only the two programs it runs are built.
soak:
	$(CONFIGURE_RELEASE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target olvenar-headless olvenar-db
	scripts/with-firebird-server.sh python3 bench/soak/soak.py $(BUILD_DIR) $(SOAK_MINUTES) build/soak

# The set-up does what an installer does: default settings and the default local database. On a
# machine without a Bluetooth adapter a new database gets the demo campaigns, and the window runs
# on the simulated radios of the demo scenario.
DATABASE ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/Olvenar/Olvenar.fdb
DEMO_DATABASE ?= build/demo/Olvenar-demo.fdb
HEADLESS := $(BUILD_DIR)/app/headless/olvenar-headless

run: build
	@fresh=$$([ -e "$(DATABASE)" ] || echo yes); \
	$(BUILD_DIR)/app/setup/olvenar-setup; \
	if ! ls /sys/class/bluetooth/hci* >/dev/null 2>&1; then \
	  if [ -n "$$fresh" ]; then bash sim/add-demo-campaigns.sh $(BUILD_DIR)/database/olvenar-db "$(DATABASE)"; fi; \
	  echo "No Bluetooth adapter found: Olvenar runs on the simulated radios of sim/demo.json."; \
	fi
	$(BUILD_DIR)/app/gui/olvenar

# The marketing run without a window on the demo scenario and a demo database, until Ctrl+C.
demo: build
	bash sim/make-demo-database.sh $(BUILD_DIR) $(DEMO_DATABASE)
	$(HEADLESS) --database $(DEMO_DATABASE) --scenario $(SCENARIO)

# Pictures of the main window, idle and while it sends on the demo scenario.
SCREENSHOTS ?= build/screenshots
screenshots: build
	rm -rf $(SCREENSHOTS) && mkdir -p $(SCREENSHOTS)
	cp $(SCENARIO) $(SCREENSHOTS)/scenario.json
	bash sim/make-demo-database.sh $(BUILD_DIR) $(SCREENSHOTS)/demo.fdb
	XDG_DATA_HOME=$(CURDIR)/$(SCREENSHOTS)/data $(BUILD_DIR)/app/screenshots/olvenar-screenshots \
	  $(SCREENSHOTS)/demo.fdb $(SCREENSHOTS)/scenario.json $(SCREENSHOTS)

# The fuzz targets are built with clang, libFuzzer, ASan and UBSan in their own tree, from the
# library targets themselves; each runs for FUZZ_SECONDS.
FUZZ_BUILD_DIR ?= build-fuzz
fuzz:
	cmake -S . -B $(FUZZ_BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" -DOLVENAR_FUZZ=ON -DOLVENAR_SANITIZE=ON \
	  -DOLVENAR_TESTS=OFF -DOLVENAR_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzzers
	bash fuzz/run-sdp-fuzzer.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)
	bash fuzz/run-obex-fuzzers.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)
	bash fuzz/run-vcard-fuzzer.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-fuzz
