/*
 * Keeps one process-wide loaded TqmbAPI and its transport and stack bit masks under the API lock.
 * Load opens each found back-end and builds the masks. Messages from back-ends and workers reach
 * HandleMessage on the instance's sink, which recomputes the masks and posts QMB_API_CHANGED to
 * every registered listener sink. The free functions answer availability questions from the
 * current instance. Workers use qmbPostToLoader to reach that sink.
 */
#include "stack/qmbAPI.h"

#include <algorithm>
#include <mutex>

#include "core/internal/qmbSync.h"
#include "core/qmbErrors.h"
#include "core/qmbMessages.h"

namespace qmb {

namespace {

// Example: bit(3) is 8; the masks are one byte, so n stays within 0..7.
constexpr std::uint8_t bit(int n) {
  return static_cast<std::uint8_t>(1u << n);
}

// The order in which Load probes the stacks and the order in which Unload closes them.
constexpr TqmbBluetoothApi kProbeOrder[] = {baMicrosoft, baToshiba, baBlueSoleil, baWidComm};
constexpr TqmbBluetoothApi kUnloadOrder[] = {baMicrosoft, baWidComm, baToshiba, baBlueSoleil};

// Locks are taken only in the order API lock, then listener lock.
TqmbSync& apiLock() {
  static TqmbSync lock;
  return lock;
}
TqmbSync& listenerLock() {
  static TqmbSync lock;
  return lock;
}
// Set by Load and cleared by Unload under the API lock; the free queries answer false while it is
// null.
TqmbAPI*& currentInstance() {
  static TqmbAPI* instance = nullptr;
  return instance;
}
// The sinks that receive qmbBroadcast's messages, guarded by the listener lock.
std::vector<TqmbSinkPtr>& listeners() {
  static std::vector<TqmbSinkPtr> list;
  return list;
}

// The loaded instance's sink for notifications from workers. It has a lock of its own, taken
// after the API lock or alone: a worker that the owner thread joins under the API lock may still
// post on its way out.
struct TqmbLoaderSink {
  std::mutex Lock;
  TqmbSinkPtr Sink;
};
TqmbLoaderSink& loaderSink() {
  static TqmbLoaderSink instance;
  return instance;
}

void setLoaderSink(TqmbSinkPtr sink) {
  std::lock_guard lock(loaderSink().Lock);
  loaderSink().Sink = std::move(sink);
}

}  // namespace

TqmbAPI::~TqmbAPI() {
  Unload();
}

std::string TqmbAPI::Version() const {
  return qmbVersion();
}

bool TqmbAPI::Loaded() const {
  std::lock_guard lock(apiLock());
  return loaded_;
}

std::uint8_t TqmbAPI::Transports() const {
  std::lock_guard lock(apiLock());
  return transports_;
}

std::uint8_t TqmbAPI::Stacks() const {
  std::lock_guard lock(apiLock());
  return stacks_;
}

std::int32_t TqmbAPI::Load() {
  {
    std::lock_guard lock(apiLock());
    // Both a second Load of this instance and a Load while another instance is loaded are refused
    // before anything is created.
    if (loaded_) return QMB_API_ALREADY_LOADED;
    if (currentInstance() != nullptr) return QMB_API_OTHER_INSTANCE;
    sink_ = TqmbSink::CreateOrNull([this](const TqmbMessage& message) { HandleMessage(message); });
    if (!sink_) return QMB_OUT_OF_RESOURCES;
    loaded_ = true;
    currentInstance() = this;
    // Workers post QMB_WIDCOMM_RELOAD through this copy of the sink.
    setLoaderSink(sink_);

    // Serial and the reserved bit are always there; Linux has no IrDA, WLAN or RAPI probes.
    transports_ = bit(QMB_TRANSPORT_SERIAL) | bit(QMB_TRANSPORT_RESERVED);
    stacks_ = 0;
    for (TqmbBluetoothApi api : kProbeOrder) {
      TqmbStackBackendPtr backend = qmbStackBackend(api);
      if (!backend) continue;
      // Every back-end found is opened and kept, even an unusable one, so Unload closes it and a
      // WidComm reload can reopen it.
      backend->Open(api, sink_);
      backends_[api] = backend;
      if (backend->IsUsable()) stacks_ |= bit(api);
    }
    // The Bluetooth transport bit follows whether any stack is usable.
    if (stacks_ != 0) transports_ |= bit(QMB_TRANSPORT_BLUETOOTH);
    widCommReloadPending_ = false;
  }
  // Runs outside the lock, so AfterLoad may call Loaded, Stacks or the free queries.
  if (AfterLoad) AfterLoad(this);
  return QMB_SUCCESS;
}

std::int32_t TqmbAPI::Unload() {
  {
    std::lock_guard lock(apiLock());
    if (!loaded_) return QMB_API_NOT_LOADED;
    // The loader sink goes first, so posts from workers during closing are dropped.
    setLoaderSink(nullptr);
    sink_->Close();
    sink_.reset();
    loaded_ = false;
    transports_ = 0;
    stacks_ = 0;
    // Sent synchronously before the back-ends close, while the instance is still current but its
    // masks are empty, so each listener's availability checks already fail.
    qmbBroadcast(TqmbMessage{QMB_API_UNLOADED}, true);
    CloseBackends();
    currentInstance() = nullptr;
  }
  if (AfterUnload) AfterUnload(this);
  return QMB_SUCCESS;
}

void TqmbAPI::CloseBackends() {
  for (TqmbBluetoothApi api : kUnloadOrder) {
    // Missing back-ends are skipped, and each slot is emptied either way.
    if (backends_[api]) backends_[api]->Close();
    backends_[api].reset();
  }
}

void TqmbAPI::ReloadWidComm(std::uint8_t& stacks) {
  // Changes the caller's copy of the stack mask; HandleMessage commits it.
  TqmbStackBackendPtr& backend = backends_[baWidComm];
  if (!backend) return;
  backend->Close();
  backend->Open(baWidComm, sink_);
  if (backend->IsUsable()) {
    stacks |= bit(baWidComm);
  } else {
    stacks &= static_cast<std::uint8_t>(~bit(baWidComm));
  }
}

void TqmbAPI::HandleMessage(const TqmbMessage& message) {
  std::uint8_t transports;
  std::uint8_t stacks;
  {
    std::lock_guard lock(apiLock());
    // QMB_WIDCOMM_RELOAD passes this gate even when unloaded; its own case checks loaded_.
    if (!loaded_ && message.Msg != QMB_WIDCOMM_RELOAD) return;
    transports = transports_;
    stacks = stacks_;
  }
  // Only LParam 1 means available; any other value clears the bit.
  const bool nowAvailable = message.LParam == 1;
  switch (message.Msg) {
    case QMB_TRANSPORT_CHANGED: {
      // Any WParam outside the four listed transports is counted as the RAPI bit.
      const int transport =
          (message.WParam == QMB_TRANSPORT_IRDA || message.WParam == QMB_TRANSPORT_SERIAL ||
           message.WParam == QMB_TRANSPORT_RESERVED || message.WParam == QMB_TRANSPORT_WLAN)
              ? static_cast<int>(message.WParam)
              : QMB_TRANSPORT_RAPI;
      transports = nowAvailable ? (transports | bit(transport))
                                : (transports & static_cast<std::uint8_t>(~bit(transport)));
      break;
    }
    case QMB_STACK_CHANGED: {
      // WParam counts stacks from 1, so WParam 1 gives stack 0; out-of-range values fall back to
      // the baBlueSoleil bit.
      const int stack = (message.WParam >= 1 && message.WParam <= QMB_STACK_COUNT)
                            ? static_cast<int>(message.WParam - 1)
                            : baBlueSoleil;
      if (nowAvailable) {
        stacks |= bit(stack);
      } else {
        stacks &= static_cast<std::uint8_t>(~bit(stack));
        // Losing WidComm marks a reload, done once the last WidComm user posts QMB_WIDCOMM_RELOAD.
        if (stack == baWidComm) widCommReloadPending_ = true;
      }
      break;
    }
    case QMB_WIDCOMM_RELOAD:
      if (!widCommReloadPending_ || !loaded_) return;
      widCommReloadPending_ = false;
      ReloadWidComm(stacks);
      break;
    default:
      return;
  }
  if (stacks != 0) {
    transports |= bit(QMB_TRANSPORT_BLUETOOTH);
  } else {
    transports &= static_cast<std::uint8_t>(~bit(QMB_TRANSPORT_BLUETOOTH));
  }
  {
    std::lock_guard lock(apiLock());
    // The masks were computed outside the lock and are committed only when they changed, so an
    // unchanged result fires neither the broadcast nor OnChanged.
    if (transports == transports_ && stacks == stacks_) return;
    transports_ = transports;
    stacks_ = stacks;
  }
  // Posted, not sent, so listeners read the new masks later on their own sinks.
  qmbBroadcast(TqmbMessage{QMB_API_CHANGED}, false);
  if (OnChanged) OnChanged(this);
}

bool qmbTransportAvailable(int transport) {
  std::lock_guard lock(apiLock());
  const TqmbAPI* api = currentInstance();
  // No instance, or a transport outside 0..7, reads as not available.
  if (api == nullptr || transport < 0 || transport > 7) return false;
  return (api->Transports() & bit(transport)) != 0;
}

bool qmbStackAvailable(int stack) {
  std::lock_guard lock(apiLock());
  const TqmbAPI* api = currentInstance();
  if (api == nullptr || stack < 0 || stack > 7) return false;
  return (api->Stacks() & bit(stack)) != 0;
}

void qmbRegisterListener(const TqmbSinkPtr& sink) {
  if (!sink) return;
  std::lock_guard lock(listenerLock());
  listeners().push_back(sink);
}

void qmbUnregisterListener(const TqmbSinkPtr& sink) {
  if (!sink) return;
  std::lock_guard lock(listenerLock());
  auto& list = listeners();
  list.erase(std::remove(list.begin(), list.end(), sink), list.end());
}

TqmbSinkPtr qmbOpenListeningSink(TqmbSink::Handler handler) {
  // A failed sink is returned as null without being registered.
  TqmbSinkPtr sink = TqmbSink::CreateOrNull(std::move(handler));
  qmbRegisterListener(sink);
  return sink;
}

void qmbCloseListeningSink(TqmbSinkPtr& sink) {
  if (!sink) return;
  qmbUnregisterListener(sink);
  // Unregistered before closing, so later broadcasts skip it.
  sink->Close();
  sink.reset();
}

void qmbBroadcast(const TqmbMessage& message, bool send) {
  std::vector<TqmbSinkPtr> copy;
  {
    std::lock_guard lock(listenerLock());
    // The list is copied and walked outside the listener lock, so a listener's handler may
    // register or unregister sinks during a Send.
    copy = listeners();
  }
  for (const TqmbSinkPtr& sink : copy) {
    if (send) {
      sink->Send(message);
    } else {
      sink->Post(message);
    }
  }
}

std::string qmbVersion() {
  return "6.10.0.0";
}

void qmbPostToLoader(const TqmbMessage& message) {
  std::lock_guard lock(loaderSink().Lock);
  // With no loader sink set, the message is dropped.
  if (loaderSink().Sink) loaderSink().Sink->Post(message);
}

}  // namespace qmb
