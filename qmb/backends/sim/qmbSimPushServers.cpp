#include "qmbSimPushServers.h"

namespace qmb {

TqmbSimPushServers::TqmbSimPushServers(const std::vector<TqmbSimPhoneProfile>& phones) {
  for (const TqmbSimPhoneProfile& phone : phones) {
    const bool serves = phone.Push && phone.Push->Mode != TqmbSimPushMode::Refuse;
    servers_.push_back(serves ? std::make_unique<TqmbSimPushServer>(*phone.Push) : nullptr);
  }
}

TqmbFd TqmbSimPushServers::Connect(std::size_t phoneIndex) {
  std::lock_guard lock(mutex_);
  if (phoneIndex >= servers_.size() || !servers_[phoneIndex]) return TqmbFd();
  return servers_[phoneIndex]->Connect();
}

void TqmbSimPushServers::DropLinks(std::size_t phoneIndex) {
  std::lock_guard lock(mutex_);
  if (phoneIndex < servers_.size() && servers_[phoneIndex]) servers_[phoneIndex]->DropLinks();
}

void TqmbSimPushServers::Stop() {
  std::vector<std::unique_ptr<TqmbSimPushServer>> stopping;
  {
    std::lock_guard lock(mutex_);
    stopping.swap(servers_);
  }
}

}  // namespace qmb
