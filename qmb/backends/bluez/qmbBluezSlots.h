// Which adapter serves which radio slot. The library's four stack numbers are the slots: the
// adapters take them in the order of their interface names (hci0, hci1, …), a newly plugged
// adapter takes the first free slot, and a slot keeps its adapter while the adapter stays.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/qmbConsts.h"

namespace qmb {

class TqmbBluezSlots {
 public:
  using Paths = std::array<std::string, QMB_STACK_COUNT>;

  // Follows the adapters now present (object paths, any order). Returns what each slot held
  // before; an empty path is a free slot.
  Paths Follow(std::vector<std::string> adapterPaths);
  void Clear() {
    held_ = {};
    left_.clear();
  }

  // The adapter of a slot, empty when the slot is free.
  const std::string& Held(TqmbBluetoothApi slot) const { return held_.at(slot); }
  // The slot an adapter serves; false when it serves none.
  bool SlotOf(const std::string& adapterPath, TqmbBluetoothApi& slot) const;
  // Adapters present but without a slot, because all four are taken; in interface-name order.
  const std::vector<std::string>& LeftOut() const { return left_; }

 private:
  Paths held_;
  std::vector<std::string> left_;
};

// The interface name of an adapter's object path: "hci1" of "/org/bluez/hci1".
std::string qmbBluezInterfaceName(const std::string& adapterPath);

}  // namespace qmb
