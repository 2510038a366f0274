/*
 * Prints what olvenar-scan finds: a line per radio with its address and the name its stack
 * reports, then, after discovery has run on all radios at once, a line per device followed by its
 * services. Discover creates one RadioScan per radio, and each discovery's completion callback
 * marks its scan and calls Completed. Completed prints only once every scan is complete and done_
 * is still set, then hands control to done. Failures go to the error stream through Report, and
 * fatal ones set the flag that Failed exposes.
 */
#include "scanReport.h"

#include <algorithm>
#include <cstdio>

#include "core/qmbErrors.h"
#include "core/qmbFuncs.h"
#include "stack/qmbBluetoothStack.h"

namespace olvenar {

namespace {

// Pads to at least six upper-case hex digits: 0x20C prints as "0x00020C" and 0x5A020C as
// "0x5A020C".
std::string hex24(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%.6X", value);
  return text;
}

// Names come from the air or the adapter: printed as they come, one could forge lines or steer
// the terminal.
std::string quoted(const std::string& text) {
  return "\"" + qmb::qmbPrintableText(text) + "\"";
}

}  // namespace

// A warning is written but leaves failed_ as it was, so devices that cannot answer do not fail the
// scan.
void ScanReport::Report(const std::string& what, std::int32_t result, Severity severity) {
  errors_ << "olvenar-scan: " << what << ": " << qmb::qmbErrorText(result) << "\n";
  if (severity == Severity::Fatal) failed_ = true;
}

void ScanReport::PrintRadios(const qmb::TqmbBluetoothRadios& radios) {
  for (int i = 0; i < radios.Count(); ++i) {
    const qmb::TqmbBluetoothRadio& radio = *radios.Items(i);
    std::string address;
    // A radio whose address cannot be read fails the scan and gets no output line.
    if (const std::int32_t result = radio.GetAddress(address)) {
      Report("radio " + radio.InterfaceName(), result, Severity::Fatal);
      continue;
    }
    // The library offers no radio name of its own; the stack knows it.
    const auto backend = qmb::qmbStackBackend(radio.Api);
    // With no backend or no local name, the name prints as "".
    const std::string name = backend ? backend->LocalName().value_or("") : "";
    out_ << "radio " << radio.InterfaceName() << " " << address << " " << quoted(name) << "\n";
  }
  for (const qmb::TqmbRadioLeftOut& radio : qmb::qmbRadiosLeftOut())
    out_ << "unused " << qmb::qmbPrintableText(radio.Name) << " " << radio.Reason << "\n";
  out_.flush();
}

void ScanReport::Discover(const qmb::TqmbBluetoothRadios& radios, std::uint8_t timeout,
                          std::function<void()> done) {
  // Set before any scan starts, because Completed finishes nothing while done_ is empty.
  done_ = std::move(done);
  for (int i = 0; i < radios.Count(); ++i) {
    auto scan = std::make_unique<RadioScan>();
    scan->Radio.Assign(radios.Items(i));
    scan->Discovery = std::make_unique<qmb::TqmbBluetoothDiscovery>();
    // The RadioScan lives on the heap under a unique_ptr, so this pointer stays valid when scans_
    // grows.
    RadioScan* target = scan.get();
    scan->Discovery->OnDiscoveryComplete = [this, target](qmb::TObject*, qmb::TqmbBluetoothRadio*,
                                                          qmb::TqmbBluetoothDevices* devices) {
      // A null device list leaves Found empty, which Completed later reports as a failed
      // discovery.
      if (devices != nullptr) {
        target->Found = std::make_unique<qmb::TqmbBluetoothDevices>();
        target->Found->Assign(devices);
      }
      target->Complete = true;
      Completed();
    };
    scans_.push_back(std::move(scan));
  }
  // Every scan exists before any starts, so Completed's all_of check never sees a partial list.
  for (auto& scan : scans_) {
    if (const std::int32_t result = scan->Discovery->Discover(&scan->Radio, timeout, false)) {
      Report("discovery on " + scan->Radio.InterfaceName(), result, Severity::Fatal);
      // Marking a refused scan complete lets the remaining scans still finish the report; its
      // Found stays null.
      scan->Complete = true;
    }
  }
  // Needed when every Discover call was refused or there are no radios: no callback arrives then,
  // and an empty scans_ passes all_of, so done runs at once.
  Completed();
}

void ScanReport::Completed() {
  const bool all =
      std::all_of(scans_.begin(), scans_.end(), [](const auto& s) { return s->Complete; });
  // Later callbacks after the report has run return here, because done_ is cleared below.
  if (!all || !done_) return;
  for (const auto& scan : scans_) {
    if (!scan->Found) {
      errors_ << "olvenar-scan: the discovery on " << scan->Radio.InterfaceName() << " failed\n";
      failed_ = true;
      continue;
    }
    for (int i = 0; i < scan->Found->Count(); ++i)
      PrintDevice(scan->Radio, *scan->Found->Items(i));
  }
  out_.flush();
  // Moved out and cleared before the call, so a Completed reached from inside done cannot run it
  // twice.
  auto done = std::move(done_);
  done_ = nullptr;
  done();
}

void ScanReport::PrintDevice(const qmb::TqmbBluetoothRadio& radio,
                             const qmb::TqmbBluetoothDevice& device) {
  std::string name;
  // A failed name or class lookup is only a warning, and the device line is still printed, with an
  // empty name or class 0.
  if (const std::int32_t result = device.GetName(&radio, name)) {
    Report("name of " + device.Address(), result, Severity::Warning);
  }
  std::uint32_t classOfDevice = 0;
  if (const std::int32_t result = device.GetClassOfDevice(&radio, classOfDevice)) {
    Report("class of " + device.Address(), result, Severity::Warning);
  }
  const std::uint8_t type = qmb::TqmbBluetoothDevice::GetDeviceType(classOfDevice);
  out_ << "device " << radio.InterfaceName() << " " << device.Address() << " " << quoted(name)
       << " cod=" << hex24(classOfDevice)
       << " type=" << quoted(qmb::TqmbBluetoothDevice::DeviceTypeText(type)) << "\n";
  PrintServices(radio, device);
}

void ScanReport::PrintServices(const qmb::TqmbBluetoothRadio& radio,
                               const qmb::TqmbBluetoothDevice& device) {
  qmb::TqmbBluetoothServices services;
  // A device whose services cannot be listed gets no service lines.
  if (const std::int32_t result = device.EnumServices(&radio, &services)) {
    Report("services of " + device.Address(), result, Severity::Warning);
    return;
  }
  for (int i = 0; i < services.Count(); ++i) {
    const qmb::TqmbBluetoothService& service = *services.Items(i);
    out_ << "service " << device.Address() << " uuid=" << qmb::qmbGuidToString(service.Uuid)
         << " channel=" << static_cast<int>(service.Channel) << " name=" << quoted(service.Name)
         << "\n";
  }
}

}  // namespace olvenar
