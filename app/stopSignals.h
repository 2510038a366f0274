// SIGINT and SIGTERM as events of the Qt loop, so a stop runs the same code as the stop action.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace olvenar {

class StopSignals : public QObject {
 public:
  // Must run before the first thread starts: threads inherit the mask, and a signal delivered to
  // one that does not block it would end the process.
  static void BlockInThisProcess();

  // onStop runs on the loop's thread for every SIGINT or SIGTERM that arrives.
  explicit StopSignals(std::function<void()> onStop);
  ~StopSignals() override;

 private:
  void Drain();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onStop_;
};

}  // namespace olvenar
