/*
 * Runs a private dbus-daemon and, on request, a python-dbusmock process that owns the Bluetooth
 * service name on that bus. The constructor finds the tools on PATH, writes a bus config into a
 * fresh folder, starts the bus and reads its address from a pipe. It then opens an sd-bus client
 * connection, control_, which every later call uses. StartDaemon must come before any mock call,
 * because Call and the property helpers address the service name that the mock owns. The
 * destructor stops the mock, closes control_, stops the bus, and deletes the folder in that order.
 */
#include "FakeBluezDaemon.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace olvenar::testing {

namespace {

using namespace std::chrono_literals;

// Bounds both the wait for the bus address and the wait for the mock to claim its name.
constexpr auto kStartLimit = 10s;
constexpr const char* kService = "org.bluez";
constexpr const char* kMockService = "org.bluez.Mock";

// A name containing '/' is only checked for being executable. Otherwise each PATH segment is tried
// in order, so "/a:/b" tries "/a/name" and then "/b/name". An unset PATH falls back to
// "/usr/bin:/bin", and an empty result means no match.
std::string findProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string directories = path ? path : "/usr/bin:/bin";
  // Using <= lets the final segment, which has no ':' after it, be tried; end is clamped to the
  // string's size.
  for (std::size_t start = 0; start <= directories.size();) {
    const std::size_t end = std::min(directories.find(':', start), directories.size());
    const std::string candidate = directories.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::vector<std::string> currentEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry)
    variables.emplace_back(*entry);
  return variables;
}

// The current environment with one variable set.
std::vector<std::string> environmentWith(const std::string& name, const std::string& value) {
  std::vector<std::string> variables = currentEnvironment();
  // Drops every existing "NAME=" entry, matched as a prefix, so the child sees only the new value.
  std::erase_if(variables, [&](const std::string& v) { return v.rfind(name + "=", 0) == 0; });
  variables.push_back(name + "=" + value);
  return variables;
}

// Starts a child that dies with this process; -1 for an output keeps this process's.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int outputFd, int errorFd) {
  // The argument and environment arrays are built before fork; their pointers stay valid because
  // arguments and environment outlive execve.
  std::vector<char*> argv;
  for (const auto& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& variable : environment)
    envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child receives SIGTERM when its parent dies, so no bus or mock outlives a crashed test
    // run.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (outputFd >= 0) dup2(outputFd, STDOUT_FILENO);
    if (errorFd >= 0) dup2(errorFd, STDERR_FILENO);
    // execve does no PATH search, so argv[0] must already be a full path from findProgram.
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve fails; _exit skips the copied parent's atexit handlers and buffers,
    // and 127 reads as a failed launch in findMockPython.
    _exit(127);
  }
  if (pid < 0) throw std::runtime_error("Cannot start " + arguments[0]);
  return pid;
}

int devNull() {
  return open("/dev/null", O_WRONLY | O_CLOEXEC);
}

// A python that has the mock library, or empty.
std::string findMockPython() {
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    const std::string program = findProgram(candidate);
    if (program.empty()) continue;
    const int quiet = devNull();
    const pid_t pid =
        spawn({program, "-c", "import dbus, dbusmock"}, currentEnvironment(), quiet, quiet);
    close(quiet);
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit status 0 means both modules imported; any other outcome moves on to the next candidate.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return program;
  }
  return "";
}

const std::string& busDaemon() {
  // Function-local statics search once per process and cache the result, even when it is empty.
  static const std::string program = findProgram("dbus-daemon");
  return program;
}

const std::string& mockPython() {
  static const std::string program = findMockPython();
  return program;
}

// Reads one byte at a time until a newline, end of file, a read error or kStartLimit. It polls in
// 100 ms slices so the deadline is rechecked, and returns whatever it gathered, which is empty if
// nothing came.
std::string readLine(int fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  char c = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

void throwOnError(int r, sd_bus_error& error, const std::string& what) {
  if (r >= 0) return;
  // sd-bus returns a negative errno, so strerror(-r) supplies the text when no D-Bus error name
  // was set.
  const std::string text = what + ": " + (error.name ? error.name : std::strerror(-r)) + " " +
                           (error.message ? error.message : "");
  sd_bus_error_free(&error);
  throw std::runtime_error(text);
}

}  // namespace

std::string FakeBluezDaemon::MissingTool() {
  if (busDaemon().empty()) return "dbus-daemon is not installed";
  if (mockPython().empty()) return "python3-dbusmock is not installed";
  return "";
}

FakeBluezDaemon::FakeBluezDaemon() {
  char directory[] = "/tmp/qmb-bluez-XXXXXX";
  if (mkdtemp(directory) == nullptr) throw std::runtime_error("Cannot create a bus folder");
  directory_ = directory;
  const std::string config = directory_ + "/bus.conf";
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                           "Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <listen>unix:path="
                        << directory_
                        << "/bus</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow user=\"*\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
  int address[2];
  if (pipe2(address, O_CLOEXEC) < 0) throw std::runtime_error("Cannot create a pipe");
  // Clearing FD_CLOEXEC lets only the write end survive execve into the bus.
  fcntl(address[1], F_SETFD, 0);  // the bus writes its address into it
  const int quiet = devNull();    // it warns that it may not raise its file limit
  busPid_ = spawn({busDaemon(), "--config-file=" + config, "--nofork",
                   "--print-address=" + std::to_string(address[1])},
                  currentEnvironment(), -1, quiet);
  close(quiet);
  // Closing the parent's copy means readLine sees end of file if the bus exits without writing.
  close(address[1]);
  address_ = readLine(address[0]);
  close(address[0]);
  if (address_.empty()) throw std::runtime_error("The private bus did not start");

  sd_bus_error error = SD_BUS_ERROR_NULL;
  int r = sd_bus_new(&control_);
  // Each step runs only while r is still non-negative, so the first failure is the one reported.
  if (r >= 0) r = sd_bus_set_address(control_, address_.c_str());
  // Marks control_ as a bus client so it registers with the daemon, which NameHasOwner needs.
  if (r >= 0) r = sd_bus_set_bus_client(control_, 1);
  if (r >= 0) r = sd_bus_start(control_);
  throwOnError(r, error, "Connecting to the private bus");
}

FakeBluezDaemon::~FakeBluezDaemon() {
  // The mock is stopped before control_ closes, and the bus only after control_ is flushed and
  // closed.
  StopProcess(daemonPid_);
  sd_bus_flush_close_unref(control_);
  StopProcess(busPid_);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void FakeBluezDaemon::StopProcess(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  // Setting pid to -1 makes repeated stops, such as StopBus followed by the destructor, do
  // nothing.
  pid = -1;
}

bool FakeBluezDaemon::NameHasOwner() {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r =
      sd_bus_call_method(control_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s", kService);
  throwOnError(r, error, "NameHasOwner");
  int owned = 0;
  sd_bus_message_read(reply, "b", &owned);
  sd_bus_message_unref(reply);
  return owned != 0;
}

void FakeBluezDaemon::StartDaemon() {
  const int quiet = devNull();  // the mock logs every call on its output
  daemonPid_ =
      spawn({mockPython(), "-m", "dbusmock", "--system", "--template", QMB_BLUEZ_MOCK_TEMPLATE},
            environmentWith("DBUS_SYSTEM_BUS_ADDRESS", address_), quiet, -1);
  close(quiet);
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!NameHasOwner()) {
    // A non-blocking reap detects a mock that died, for instance from a bad template, rather than
    // waiting out the whole deadline.
    if (waitpid(daemonPid_, nullptr, WNOHANG) == daemonPid_) {
      // The process is already reaped, so it must not be signalled or waited for again.
      daemonPid_ = -1;
      throw std::runtime_error("The mocked daemon exited");
    }
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("The mocked daemon did not start");
    }
    std::this_thread::sleep_for(20ms);
  }
  // Answered only once the template is loaded.
  Call("/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", "");
}

void FakeBluezDaemon::StopBus() {
  StopProcess(busPid_);
}

void FakeBluezDaemon::StopDaemon() {
  StopProcess(daemonPid_);
  // Waits until the bus reports the name released, so tests see the daemon as gone right after
  // this returns.
  while (NameHasOwner())
    std::this_thread::sleep_for(10ms);
}

template <typename... Args>
FakeBluezDaemon::MessagePtr FakeBluezDaemon::Call(const std::string& path, const char* interface,
                                                  const char* member, const char* types,
                                                  Args... args) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call_method(control_, kService, path.c_str(), interface, member, &error,
                                   &reply, types, args...);
  throwOnError(r, error, member);
  // The reply is owned by the returned pointer and unreferenced when it goes out of scope; a
  // failed call throws before this point.
  return MessagePtr(reply, sd_bus_message_unref);
}

std::string FakeBluezDaemon::AdapterPath(const std::string& adapter) {
  return "/org/bluez/" + adapter;
}

std::string FakeBluezDaemon::DevicePath(const std::string& adapter, const std::string& address) {
  // Every ':' becomes '_', so adapter "hci0" and address "12:34" give "/org/bluez/hci0/dev_12_34".
  std::string path = AdapterPath(adapter) + "/dev_" + address;
  for (auto& c : path) {
    if (c == ':') c = '_';
  }
  return path;
}

void FakeBluezDaemon::AddAdapter(const std::string& name, const std::string& alias) {
  Call("/", kMockService, "AddAdapter", "ss", name.c_str(), alias.c_str());
}

void FakeBluezDaemon::RemoveAdapter(const std::string& name) {
  Call("/", kMockService, "RemoveAdapter", "s", name.c_str());
}

void FakeBluezDaemon::BlockAdapter(const std::string& name) {
  Call("/", kMockService, "BlockAdapter", "s", name.c_str());
}

void FakeBluezDaemon::AddDevice(const std::string& adapter, const std::string& address,
                                const std::string& name) {
  Call("/", kMockService, "AddDevice", "sss", adapter.c_str(), address.c_str(), name.c_str());
}

void FakeBluezDaemon::AddNamelessDevice(const std::string& adapter, const std::string& address) {
  Call("/", kMockService, "AddNamelessDevice", "ss", adapter.c_str(), address.c_str());
}

void FakeBluezDaemon::SetPairFlow(const std::string& adapter, const std::string& address,
                                  const std::string& method, const std::string& value) {
  Call("/", kMockService, "SetPairFlow", "ssss", adapter.c_str(), address.c_str(), method.c_str(),
       value.c_str());
}

std::string FakeBluezDaemon::AskDefaultAgent(const std::string& method, const std::string& adapter,
                                             const std::string& address, const std::string& value) {
  auto reply = Call("/", kMockService, "AskDefaultAgent", "ssss", method.c_str(), adapter.c_str(),
                    address.c_str(), value.c_str());
  const char* answer = nullptr;
  sd_bus_message_read(reply.get(), "s", &answer);
  // answer points into the reply, so it is copied into the returned string while reply is still
  // alive.
  return answer ? answer : "";
}

void FakeBluezDaemon::FailMethod(const std::string& path, const std::string& interface,
                                 const std::string& member, const std::string& errorName) {
  const std::string code =
      "raise dbus.exceptions.DBusException('Refused by the test.', name='" + errorName + "')";
  // Replaces the method on that object with one taking and returning nothing, whose Python body
  // raises a D-Bus exception named errorName.
  Call(path, "org.freedesktop.DBus.Mock", "AddMethod", "sssss", interface.c_str(), member.c_str(),
       "", "", code.c_str());
}

template <typename Value>
void FakeBluezDaemon::SetProperty(const std::string& path, const char* interface, const char* name,
                                  const char* type, Value value) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  const int r =
      sd_bus_set_property(control_, kService, path.c_str(), interface, name, &error, type, value);
  throwOnError(r, error, name);
}

// The template body lives in this file, so only these three value types can be used from other
// files.
template void FakeBluezDaemon::SetProperty(const std::string&, const char*, const char*,
                                           const char*, int);
template void FakeBluezDaemon::SetProperty(const std::string&, const char*, const char*,
                                           const char*, std::uint32_t);
template void FakeBluezDaemon::SetProperty(const std::string&, const char*, const char*,
                                           const char*, std::int16_t);

bool FakeBluezDaemon::GetBool(const std::string& path, const char* interface, const char* name) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int value = 0;
  const int r = sd_bus_get_property_trivial(control_, kService, path.c_str(), interface, name,
                                            &error, 'b', &value);
  throwOnError(r, error, name);
  return value != 0;
}

std::string FakeBluezDaemon::GetString(const std::string& path, const char* interface,
                                       const char* name) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  char* value = nullptr;
  const int r =
      sd_bus_get_property_string(control_, kService, path.c_str(), interface, name, &error, &value);
  throwOnError(r, error, name);
  std::string text = value;
  // sd-bus allocates the string with malloc; it is copied first and then released with free.
  std::free(value);
  return text;
}

}  // namespace olvenar::testing
