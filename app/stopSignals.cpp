/*
 * Turns SIGINT and SIGTERM into reads on a signalfd that a QSocketNotifier watches, so the stop
 * callback runs on the Qt loop instead of in a signal handler. The signals must already be blocked
 * through BlockInThisProcess, or their default action runs before they can queue on the
 * descriptor.
 */
#include "stopSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <system_error>

namespace olvenar {

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void StopSignals::BlockInThisProcess() {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(std::function<void()> onStop) : onStop_(std::move(onStop)) {
  const sigset_t set = StopSet();
  // SFD_NONBLOCK lets Drain read until the queue is empty without stalling the loop.
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
}

StopSignals::~StopSignals() {
  // The notifier goes before the descriptor is closed.
  notifier_.reset();
  close(fd_);
}

void StopSignals::Drain() {
  signalfd_siginfo info;
  bool stop = false;
  // Reads each queued siginfo until a short or failed read; onStop then runs once if any was read.
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
    stop = true;
  if (stop) onStop_();
}

}  // namespace olvenar
