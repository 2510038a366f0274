// One D-Bus connection served by a thread of its own. Every use of the connection happens on that
// thread: other threads hand it tasks and wait for the replies.
#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "core/qmbFd.h"

namespace qmb {

class TqmbBluezBus {
 public:
  struct Method {
    std::string Destination;
    std::string Path;
    std::string Interface;
    std::string Member;
  };
  struct Reply {
    bool Ok = false;
    std::string ErrorName;
    std::string ErrorMessage;
  };
  using BusTask = std::function<void(sd_bus*)>;
  // Appends a call's arguments, or reads a reply; a negative errno marks a malformed message.
  using Writer = std::function<int(sd_bus_message*)>;
  using Reader = std::function<int(sd_bus_message*)>;
  // Gets a reply or the error that replaced it (sd-bus also reports time-outs this way).
  using ReplyHandler = std::function<void(sd_bus_message*)>;
  // Ends a RunAndWait: runs finish, then releases the waiter, unless the waiter gave up already.
  using Done = std::function<void(const std::function<void()>& finish)>;

  // Connects to the bus at address, or to the system bus when it is empty, and starts the bus
  // thread; nullptr when the bus cannot be reached. onLost runs on the bus thread when the
  // connection breaks.
  static std::shared_ptr<TqmbBluezBus> Connect(const std::string& address,
                                               std::function<void()> onLost);
  ~TqmbBluezBus();
  TqmbBluezBus(const TqmbBluezBus&) = delete;
  TqmbBluezBus& operator=(const TqmbBluezBus&) = delete;

  // Queues a task for the bus thread; false once the connection is closed or lost.
  bool Post(BusTask task);
  // From any other thread: runs task on the bus thread and waits until it calls its Done, a stop
  // is requested or the connection goes. Returns whether Done was called.
  bool RunAndWait(std::function<void(sd_bus*, const Done&)> task, std::stop_token stop = {});
  // From any other thread: a method call and its reply; read runs on the bus thread, only while
  // the caller still waits.
  Reply Call(const Method& method, const Writer& write, const Reader& read = {},
             std::stop_token stop = {}, std::chrono::microseconds timeout = {});
  // On the bus thread: sends a method call; its reply reaches onReply later on the same thread.
  static int CallAsync(sd_bus* bus, const Method& method, const Writer& write, ReplyHandler onReply,
                       std::chrono::microseconds timeout = {});
  // Stops the bus thread and closes the connection; every waiting caller returns.
  void Close();

 private:
  struct Waiter {
    bool done = false;
    bool abandoned = false;
  };

  TqmbBluezBus(sd_bus* bus, TqmbFd wakeFd, std::function<void()> onLost);
  void Run();
  void RunQueued();
  void Process();
  void WaitForWork();
  void Finish(const std::shared_ptr<Waiter>& waiter, const std::function<void()>& finish);

  sd_bus* bus_;
  TqmbFd wakeFd_;
  std::function<void()> onLost_;
  bool lost_ = false;  // bus thread only
  // Recursive: a task runs under it and may finish its own wait at once.
  std::recursive_mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<BusTask> queue_;
  bool closed_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qmb
