// A private message bus with a mocked Bluetooth daemon (python-dbusmock's bluez5 template and
// bluez_mock.py) on it, and a connection that drives the mock. No test reaches the system bus.
#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <string>

namespace olvenar::testing {

class FakeBluezDaemon {
 public:
  // What this machine lacks to run the mock; empty when nothing.
  static std::string MissingTool();

  // Starts the bus; throws std::runtime_error when it cannot.
  FakeBluezDaemon();
  ~FakeBluezDaemon();
  FakeBluezDaemon(const FakeBluezDaemon&) = delete;
  FakeBluezDaemon& operator=(const FakeBluezDaemon&) = delete;

  const std::string& Address() const { return address_; }

  // The mocked daemon: started, it owns its name and answers; stopped, it is gone from the bus.
  void StartDaemon();
  void StopDaemon();
  // Ends the bus itself, with every connection to it.
  void StopBus();

  void AddAdapter(const std::string& name, const std::string& alias);
  void RemoveAdapter(const std::string& name);
  // Switches the adapter off for good, as an rfkill block does: switching it on fails.
  void BlockAdapter(const std::string& name);
  void AddDevice(const std::string& adapter, const std::string& address, const std::string& name);
  void AddNamelessDevice(const std::string& adapter, const std::string& address);
  // How the device's next Pair goes; see bluez_mock.py.
  void SetPairFlow(const std::string& adapter, const std::string& address,
                   const std::string& method, const std::string& value);
  // The default agent's answer to a request, as text, or "error:" and the error's name.
  std::string AskDefaultAgent(const std::string& method, const std::string& adapter,
                              const std::string& address, const std::string& value);
  // Makes a method of an object fail with the error.
  void FailMethod(const std::string& path, const std::string& interface, const std::string& member,
                  const std::string& errorName);

  // Sets a property through the mock's Properties interface; type is its D-Bus type ("b" takes
  // an int, "u" a std::uint32_t, "n" a std::int16_t).
  template <typename Value>
  void SetProperty(const std::string& path, const char* interface, const char* name,
                   const char* type, Value value);
  bool GetBool(const std::string& path, const char* interface, const char* name);
  std::string GetString(const std::string& path, const char* interface, const char* name);

  static std::string AdapterPath(const std::string& adapter);
  static std::string DevicePath(const std::string& adapter, const std::string& address);

 private:
  using MessagePtr = std::unique_ptr<sd_bus_message, sd_bus_message* (*)(sd_bus_message*)>;

  template <typename... Args>
  MessagePtr Call(const std::string& path, const char* interface, const char* member,
                  const char* types, Args... args);
  bool NameHasOwner();
  void StopProcess(pid_t& pid);

  std::string directory_;
  std::string address_;
  pid_t busPid_ = -1;
  pid_t daemonPid_ = -1;
  sd_bus* control_ = nullptr;
};

}  // namespace olvenar::testing
