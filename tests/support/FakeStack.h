// A scriptable stack back-end for the library's own tests.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/qmbErrors.h"
#include "core/qmbMessages.h"
#include "stack/qmbBluetoothStack.h"

namespace olvenar::testing {

using namespace qmb;

// Answers come from the public fields below, which a test sets, and calls are recorded in the
// fields after them. Open stores the sink and the api that Announce and Note use later, so
// Announce must not run before Open.
class FakeStack : public TqmbStackBackend {
 public:
  // Binds to the current loop: workers must not look the loop up while the test winds down.
  explicit FakeStack(std::vector<std::string>* journal = nullptr)
      : journal_(journal), loop_(EventLoop::current()) {}

  // Script.
  bool usable = true;
  TqmbBdAddr address{0x55, 0x44, 0x33, 0x22, 0x11, 0x00};
  std::string name = "Radio";
  bool setNameWorks = true;
  Milliseconds inquiryTime{12800};
  // With nullopt, Inquiry returns nullopt and StartInquiry posts a reply whose Data is null.
  std::optional<std::vector<TqmbBdAddr>> inquiryResult = std::vector<TqmbBdAddr>{};
  std::map<TqmbBdAddr, std::string> remoteNames;
  std::map<TqmbBdAddr, std::uint32_t> remoteClasses;
  std::vector<TqmbServiceSearch> searches;  // answered in order; the last one repeats
  std::int32_t pairResult = QMB_SUCCESS;
  std::int32_t unpairResult = QMB_SUCCESS;
  bool takesAuthenticationHandler = true;
  // RFCOMM: a non-zero result refuses; otherwise the link is one end of a socket pair and the
  // test gets the other end as rfcommPeer. A blocking link waits until the caller stops it.
  std::int32_t rfcommResult = QMB_SUCCESS;
  bool rfcommBlocks = false;

  // What happened.
  int setNameCalls = 0;
  int searchCalls = 0;
  std::vector<std::string> pairPins;
  TqmbSinkPtr loaderSink;
  // These are atomic because Inquiry and ConnectRfcomm take a stop token and wait on the loop as
  // workers, while the test thread reads the results.
  std::atomic<bool> inquiryCancelled{false};
  std::atomic<int> rfcommPeer{-1};
  std::atomic<int> rfcommChannel{-1};
  std::atomic<int> rfcommCalls{0};

  // Only the test's end is closed here; the other end went to the caller inside the link.
  ~FakeStack() override {
    if (rfcommPeer >= 0) close(rfcommPeer);
  }

  bool HasAuthenticationHandler() {
    std::lock_guard lock(handlerMutex_);
    return static_cast<bool>(authenticationHandler_);
  }
  // Asks the registered handler from a thread of the stack's own, as a stack does.
  std::future<TqmbAuthenticationAnswer> RequestAuthentication(TqmbAuthenticationRequest request) {
    // The handler is copied under the lock, so a request already in flight keeps the handler it
    // started with even if SetAuthenticationHandler runs meanwhile. With no handler, the answer is
    // a default-constructed one.
    TqmbAuthenticationHandler handler;
    {
      std::lock_guard lock(handlerMutex_);
      handler = authenticationHandler_;
    }
    return std::async(std::launch::async, [handler, request] {
      return handler ? handler(request) : TqmbAuthenticationAnswer{};
    });
  }

  // Tells the loader that the stack came or went.
  void Announce(bool nowUsable) {
    usable = nowUsable;
    // loaderSink is null until Open has run.
    loaderSink->Post(qmbStackChangedMessage(api_, nowUsable));
  }

  void Open(TqmbBluetoothApi api, TqmbSinkPtr sink) override {
    api_ = api;
    loaderSink = std::move(sink);
    Note("open");
  }
  void Close() override { Note("close"); }
  bool IsUsable() override { return usable; }
  std::optional<TqmbBdAddr> LocalAddress() override {
    return usable ? std::optional(address) : std::nullopt;
  }
  std::optional<std::string> LocalName() override { return name; }
  bool SetLocalName(const std::string& newName) override {
    ++setNameCalls;
    if (setNameWorks) name = newName;
    return setNameWorks;
  }
  std::optional<std::vector<TqmbBdAddr>> Inquiry(std::uint8_t, bool knownOnly,
                                                 std::stop_token stop) override {
    // The predicate never holds, so the wait lasts the full inquiryTime of loop time (12800 ms by
    // default) unless stop comes first. knownOnly returns at once.
    if (!knownOnly) loop_.waitWorker([] { return false; }, loop_.now() + inquiryTime, stop);
    // The result is returned even after a stop; only the flag tells the test that a stop was
    // requested.
    if (stop.stop_requested()) inquiryCancelled = true;
    return inquiryResult;
  }
  std::int32_t StartInquiry(std::uint8_t, TqmbSinkPtr replyTo) override {
    // Only the latest timer id is kept, so CancelInquiry kills the timer of the latest
    // StartInquiry.
    asyncTimer_ = loop_.startTimer(inquiryTime, [this, replyTo] {
      TqmbMessage reply{QMB_WIDCOMM_DISCOVERY_RESULT};
      // The list is copied when the timer fires, so a change to inquiryResult made after
      // StartInquiry still reaches the reply.
      reply.Data = inquiryResult ? std::make_shared<std::vector<TqmbBdAddr>>(*inquiryResult)
                                 : std::shared_ptr<std::vector<TqmbBdAddr>>();
      replyTo->Post(reply);
    });
    return QMB_SUCCESS;
  }
  void CancelInquiry(const TqmbSinkPtr&) override {
    inquiryCancelled = true;
    loop_.killTimer(asyncTimer_);
  }
  std::optional<std::string> RemoteName(const TqmbBdAddr& remote) override {
    auto it = remoteNames.find(remote);
    return it == remoteNames.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<std::uint32_t> RemoteClass(const TqmbBdAddr& remote) override {
    auto it = remoteClasses.find(remote);
    return it == remoteClasses.end() ? std::nullopt : std::optional(it->second);
  }
  TqmbServiceSearch SearchServices(const TqmbBdAddr&, const TqmbGuid&) override {
    // With two entries, calls 0, 1 and 2 get entries 0, 1 and 1. SearchServices needs at least one
    // entry here.
    const std::size_t at =
        std::min<std::size_t>(static_cast<std::size_t>(searchCalls), searches.size() - 1);
    ++searchCalls;
    return searches.at(at);
  }
  std::int32_t Pair(const TqmbBdAddr&, const std::string& pin) override {
    pairPins.push_back(pin);
    return pairResult;
  }
  std::int32_t Unpair(const TqmbBdAddr&) override { return unpairResult; }
  bool SetAuthenticationHandler(TqmbAuthenticationHandler handler) override {
    // Clearing the handler with an empty one is always accepted; only installing one can be
    // refused.
    if (handler && !takesAuthenticationHandler) return false;
    std::lock_guard lock(handlerMutex_);
    authenticationHandler_ = std::move(handler);
    return true;
  }
  TqmbRfcommLink ConnectRfcomm(const TqmbBdAddr&, std::uint8_t channel, bool, bool,
                               std::stop_token stop) override {
    // The call and its channel are counted before any outcome, so refused and blocked calls show
    // too.
    ++rfcommCalls;
    rfcommChannel = channel;
    if (rfcommBlocks) {
      // There is no deadline, so only a stop ends the wait, and the call then reports QMB_TIMEOUT.
      loop_.waitWorker([] { return false; }, std::nullopt, stop);
      return {QMB_TIMEOUT, -1};
    }
    if (rfcommResult != QMB_SUCCESS) return {rfcommResult, -1};
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
      return {QMB_INTERNAL_ERROR, -1};
    // ends[0] becomes the caller's link and ends[1] goes to the test, so bytes written on one end
    // are read on the other.
    rfcommPeer = ends[1];
    return {QMB_SUCCESS, ends[0]};
  }

 private:
  void Note(const std::string& what) {
    // This writes lines such as a stack name followed by "open". api_ holds its default until Open
    // sets it.
    if (journal_) journal_->push_back(std::string(qmbStackName(api_)) + " " + what);
  }

  std::vector<std::string>* journal_;
  EventLoop& loop_;
  TqmbBluetoothApi api_ = baBlueSoleil;
  TimerId asyncTimer_ = 0;
  std::mutex handlerMutex_;
  TqmbAuthenticationHandler authenticationHandler_;
};

}  // namespace olvenar::testing
