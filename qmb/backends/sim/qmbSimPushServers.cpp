/*
 * Owns one push server per phone, indexed like the phone list, with null slots for phones that
 * have no server or that refuse links. Connect and DropLinks take the mutex, so they cannot race
 * with Stop. Stop swaps the servers out under the lock and destroys them only after the lock is
 * released.
 */
#include "backends/sim/qmbSimPushServers.h"

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

namespace qmb {

namespace {

// A server holds its listening socket and its stop event; the links and the program's own files
// need room beside them.
constexpr std::size_t kFilesPerServer = 2;
constexpr std::size_t kFilesToSpare = 64;

bool serves(const TqmbSimPhoneProfile& phone) {
  return phone.Push && phone.Push->Mode != TqmbSimPushMode::Refuse;
}

// Refuses up front what would otherwise fail half-way with "Too many open files".
void checkOpenFileLimit(std::size_t servers) {
  rlimit limit{};
  // When the limit cannot be read or is unlimited, nothing is checked.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  std::error_code ignored;
  // Counts the descriptors open right now by listing /proc/self/fd; on error the iterator equals
  // the end, giving zero. Example: 30 open and 10 servers need 30 + 20 + 64 = 114, which fails
  // under a limit of 100.
  const auto open = static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/fd", ignored),
                    std::filesystem::directory_iterator()));
  const std::size_t needed = open + servers * kFilesPerServer + kFilesToSpare;
  if (needed <= limit.rlim_cur) return;
  throw qmbEScenario("scenario: its " + std::to_string(servers) +
                     " phones that answer pushes need about " + std::to_string(needed) +
                     " open files, more than the " + std::to_string(limit.rlim_cur) +
                     " this process may open; declare fewer phones or raise the limit "
                     "(ulimit -n)");
}

}  // namespace

TqmbSimPushServers::TqmbSimPushServers(const std::vector<TqmbSimPhoneProfile>& phones) {
  checkOpenFileLimit(static_cast<std::size_t>(std::count_if(phones.begin(), phones.end(), serves)));
  for (const TqmbSimPhoneProfile& phone : phones) {
    // A null slot keeps servers_ aligned with phone indexes.
    servers_.push_back(serves(phone) ? std::make_unique<TqmbSimPushServer>(*phone.Push) : nullptr);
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
    // The servers' destructors, which join their threads, run when stopping goes out of scope,
    // outside the lock. Later calls find an empty list and return an invalid socket or do nothing.
    stopping.swap(servers_);
  }
}

}  // namespace qmb
