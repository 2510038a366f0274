# Olvenar: everyday commands. `make setup run` sets up and starts the program; `make test` runs
# every test.

BUILD_DIR ?= build/release
TEST_BUILD_DIR ?= build/test
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
SCENARIO ?= sim/demo.json
WERROR := $(if $(CI),ON,OFF)

CMAKE_FLAGS := -G Ninja -DOLVENAR_WERROR=$(WERROR)

.PHONY: setup build test run demo scan fuzz format clean

setup:
	bash scripts/install-deps.sh

build:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVENAR_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The tests run in a debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
test:
	cmake -S . -B $(TEST_BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DOLVENAR_SANITIZE=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Until the operator's window exists, running the program is the marketing run without a window:
# on the machine's adapters with the user's database when there are adapters, else the demo.
DATABASE ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/Olvenar/Olvenar.fdb
DEMO_DATABASE ?= build/demo/Olvenar-demo.fdb
HEADLESS := $(BUILD_DIR)/app/headless/olvenar-headless

run: build
	@if ls /sys/class/bluetooth/hci* >/dev/null 2>&1; then \
	  $(HEADLESS) --database $(DATABASE); \
	else \
	  echo "No Bluetooth adapter found: running the demo on the simulated air of $(SCENARIO)."; \
	  $(MAKE) --no-print-directory demo; \
	fi

# The demo scenario with a database of three demo campaigns, until Ctrl+C.
demo: build
	bash sim/make-demo-database.sh $(BUILD_DIR) $(DEMO_DATABASE)
	$(HEADLESS) --database $(DEMO_DATABASE) --scenario $(SCENARIO)

# Each fuzz target runs for FUZZ_SECONDS.
fuzz:
	bash fuzz/run-sdp-fuzzer.sh $(FUZZ_SECONDS)
	bash fuzz/run-obex-fuzzers.sh $(FUZZ_SECONDS)
	bash fuzz/run-vcard-fuzzer.sh $(FUZZ_SECONDS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-fuzz
