/*
 * Indexes the scenario's phones by their position in the list and by their address. It also
 * answers whether a phone is in range of a given radio at a given air time. A phone counts only
 * when its SeenBy set holds that radio and its presence timeline contains the time. Every index
 * that Find and AllInRange return is a position in the scenario's list.
 */
#include "backends/sim/qmbSimPhones.h"

namespace qmb {

TqmbSimPhones::TqmbSimPhones(const std::vector<TqmbSimPhoneProfile>& phones,
                             const TqmbSimClock& clock) {
  for (const TqmbSimPhoneProfile& profile : phones) {
    // The index is taken before push_back, so it is the new phone's position. With duplicate
    // addresses, emplace keeps the first phone's index.
    byAddress_.emplace(profile.Address, phones_.size());
    phones_.push_back(Phone{profile, TqmbSimTimeline(profile.Present, clock)});
  }
}

std::optional<std::size_t> TqmbSimPhones::Find(const TqmbBdAddr& address) const {
  const auto found = byAddress_.find(address);
  if (found == byAddress_.end()) return std::nullopt;
  return found->second;
}

bool TqmbSimPhones::InRange(std::size_t index, TqmbBluetoothApi radio, std::int64_t airMs) const {
  const Phone& phone = phones_[index];
  return phone.Profile.SeenBy.test(radio) && phone.Presence.Contains(airMs);
}

std::optional<std::int64_t> TqmbSimPhones::NextDeparture(std::size_t index,
                                                         std::int64_t airMs) const {
  return phones_[index].Presence.NextEnd(airMs);
}

std::vector<std::size_t> TqmbSimPhones::AllInRange(TqmbBluetoothApi radio,
                                                   std::int64_t airMs) const {
  std::vector<std::size_t> found;
  for (std::size_t index = 0; index < phones_.size(); ++index) {
    if (InRange(index, radio, airMs)) found.push_back(index);
  }
  return found;
}

}  // namespace qmb
