// The stack loader: brings the library up and down, keeps the sets of usable transports and
// stacks current, and tells listening library objects about changes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/qmbConsts.h"
#include "core/qmbObject.h"
#include "core/qmbSink.h"
#include "stack/qmbBluetoothStack.h"

namespace qmb {

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TqmbAPI : public TObject {
 public:
  TqmbAPI() = default;
  ~TqmbAPI() override;
  TqmbAPI(const TqmbAPI&) = delete;
  TqmbAPI& operator=(const TqmbAPI&) = delete;

  // QMB_SUCCESS, QMB_API_ALREADY_LOADED (this instance is loaded), QMB_API_OTHER_INSTANCE (another
  // one is) or QMB_OUT_OF_RESOURCES (no event loop for the sink).
  std::int32_t Load();
  // QMB_SUCCESS, or QMB_API_NOT_LOADED when not loaded.
  std::int32_t Unload();

  std::string Version() const;
  bool Loaded() const;
  std::uint8_t Transports() const;
  std::uint8_t Stacks() const;

  TNotifyEvent AfterLoad;
  TNotifyEvent AfterUnload;
  TNotifyEvent OnChanged;

 private:
  void HandleMessage(const TqmbMessage& message);
  void ReloadWidComm(std::uint8_t& stacks);
  void CloseBackends();

  bool loaded_ = false;
  std::uint8_t transports_ = 0;
  std::uint8_t stacks_ = 0;
  bool widCommReloadPending_ = false;
  TqmbSinkPtr sink_;
  // The back-ends opened by Load, by stack number; closed by Unload.
  std::array<TqmbStackBackendPtr, QMB_STACK_COUNT> backends_;
};

// Process-wide tests of the current loaded instance's sets; false when none is loaded.
bool qmbTransportAvailable(int transport);
bool qmbStackAvailable(int stack);

// Listeners receive QMB_API_UNLOADED (sent) and QMB_API_CHANGED (posted).
void qmbRegisterListener(const TqmbSinkPtr& sink);
void qmbUnregisterListener(const TqmbSinkPtr& sink);
// A new sink on the current loop, already registered as a listener; null when no loop is installed.
TqmbSinkPtr qmbOpenListeningSink(TqmbSink::Handler handler);
// Unregisters, closes and releases the sink; a null sink is left alone.
void qmbCloseListeningSink(TqmbSinkPtr& sink);
void qmbBroadcast(const TqmbMessage& message, bool send);

std::string qmbVersion();

// Posts a notification (QMB_STACK_CHANGED, QMB_WIDCOMM_RELOAD, ...) to the loaded instance's sink,
// from any thread; nothing happens while none is loaded.
void qmbPostToLoader(const TqmbMessage& message);

}  // namespace qmb
