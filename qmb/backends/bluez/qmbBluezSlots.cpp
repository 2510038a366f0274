/*
 * Keeps the slot table of adapter object paths, indexed by stack number, that the header
 * describes. Follow clears the slots of adapters that vanished and then hands the free slots,
 * lowest first, to the new adapters in interface-name order. Adapters that find no free slot go to
 * the left-out list. SlotOf and Held read the table that the last Follow left.
 */
#include "backends/bluez/qmbBluezSlots.h"

#include <algorithm>

namespace qmb {

namespace {

// hci2 before hci10: a longer name of the same kind counts higher.
bool interfaceOrder(const std::string& a, const std::string& b) {
  const std::string nameA = qmbBluezInterfaceName(a);
  const std::string nameB = qmbBluezInterfaceName(b);
  if (nameA.size() != nameB.size()) return nameA.size() < nameB.size();
  return nameA < nameB;
}

}  // namespace

TqmbBluezSlots::Paths TqmbBluezSlots::Follow(std::vector<std::string> adapterPaths) {
  // Copied before any change, so the caller can compare each slot's old adapter with its new one.
  const Paths before = held_;
  std::sort(adapterPaths.begin(), adapterPaths.end(), interfaceOrder);
  const auto present = [&](const std::string& path) {
    return std::find(adapterPaths.begin(), adapterPaths.end(), path) != adapterPaths.end();
  };
  // Vanished adapters are cleared first, so that their slots are free for this call's newcomers.
  // Example: held {hci0, hci1, "", ""} and present {hci3, hci1, hci2} gives hci2 slot 0, keeps
  // hci1 in slot 1 and gives hci3 slot 2.
  for (std::string& path : held_) {
    if (!path.empty() && !present(path)) path.clear();
  }
  // Rebuilt on each call, so it lists only adapters present now.
  left_.clear();
  for (const std::string& path : adapterPaths) {
    if (std::find(held_.begin(), held_.end(), path) != held_.end()) continue;
    const auto free = std::find(held_.begin(), held_.end(), std::string());
    if (free == held_.end()) {
      left_.push_back(path);
    } else {
      *free = path;
    }
  }
  return before;
}

bool TqmbBluezSlots::SlotOf(const std::string& adapterPath, TqmbBluetoothApi& slot) const {
  // Free slots hold empty strings, so an empty path would otherwise match the first free slot.
  if (adapterPath.empty()) return false;
  const auto found = std::find(held_.begin(), held_.end(), adapterPath);
  if (found == held_.end()) return false;
  slot = static_cast<TqmbBluetoothApi>(found - held_.begin());
  return true;
}

std::string qmbBluezInterfaceName(const std::string& adapterPath) {
  // With no '/', rfind gives npos, npos + 1 wraps to 0, and the whole string is returned.
  return adapterPath.substr(adapterPath.rfind('/') + 1);
}

}  // namespace qmb
