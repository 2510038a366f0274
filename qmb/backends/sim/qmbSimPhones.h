// The phones of an installed air, shared by its radios: who is in range of which radio when.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "backends/sim/qmbSimScenario.h"
#include "backends/sim/qmbSimTimeline.h"

namespace qmb {

class TqmbSimPhones {
 public:
  TqmbSimPhones(const std::vector<TqmbSimPhoneProfile>& phones, const TqmbSimClock& clock);

  const TqmbSimPhoneProfile& Profile(std::size_t index) const { return phones_[index].Profile; }
  std::optional<std::size_t> Find(const TqmbBdAddr& address) const;
  bool InRange(std::size_t index, TqmbBluetoothApi radio, std::int64_t airMs) const;
  // When the phone next walks out of range of every radio after airMs, if it ever does.
  std::optional<std::int64_t> NextDeparture(std::size_t index, std::int64_t airMs) const;
  std::size_t Count() const { return phones_.size(); }
  // Every phone in range of the radio, in scenario order.
  std::vector<std::size_t> AllInRange(TqmbBluetoothApi radio, std::int64_t airMs) const;

 private:
  struct Phone {
    TqmbSimPhoneProfile Profile;
    TqmbSimTimeline Presence;
  };
  std::vector<Phone> phones_;
  std::map<TqmbBdAddr, std::size_t> byAddress_;
};

}  // namespace qmb
