// What olvenar-scan prints: radios, then every radio's devices with their services.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar {

class ScanReport {
 public:
  ScanReport(std::ostream& out, std::ostream& errors) : out_(out), errors_(errors) {}

  void PrintRadios(const qmb::TqmbBluetoothRadios& radios);
  // Discovers on every radio at once; prints the results in radio order once all completed, then
  // calls done.
  void Discover(const qmb::TqmbBluetoothRadios& radios, std::uint8_t timeout,
                std::function<void()> done);
  bool Failed() const { return failed_; }

 private:
  struct RadioScan {
    qmb::TqmbBluetoothRadio Radio;
    std::unique_ptr<qmb::TqmbBluetoothDiscovery> Discovery;
    std::unique_ptr<qmb::TqmbBluetoothDevices> Found;  // null until complete or when it failed
    bool Complete = false;
  };

  void Completed();
  void PrintDevice(const qmb::TqmbBluetoothRadio& radio, const qmb::TqmbBluetoothDevice& device);
  void PrintServices(const qmb::TqmbBluetoothRadio& radio, const qmb::TqmbBluetoothDevice& device);
  // A fatal failure makes the scan fail; a device that cannot answer is only a warning.
  enum class Severity { Warning, Fatal };
  void Report(const std::string& what, std::int32_t result, Severity severity);

  std::ostream& out_;
  std::ostream& errors_;
  std::vector<std::unique_ptr<RadioScan>> scans_;
  std::function<void()> done_;
  bool failed_ = false;
};

}  // namespace olvenar
