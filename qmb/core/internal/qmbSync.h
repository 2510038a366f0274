// A recursive lock with enter and leave.
#pragma once

#include <mutex>

namespace qmb {

class TqmbSync {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }

  // Satisfies BasicLockable, so std::lock_guard and std::unique_lock work on it.
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace qmb
