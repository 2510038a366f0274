/*
 * Runs the sender's cycle on the owner thread. Start opens a listening sink and begins discovery.
 * HandleDiscoveryComplete asks the owner's handlers which phones to serve and what to send,
 * building one TqmbProximityDevice job per phone. After the delay timer, Schedule starts jobs up
 * to maxConnections_, and each job's connection or end lets the next one start. Once every job has
 * ended, the sleep timer leads back to discovery. Every callback checks active_ first, because any
 * handler may call Stop in the middle of a step.
 */
#include "sender/qmbProximitySender.h"

#include <bitset>
#include <exception>

#include "core/qmbErrors.h"
#include "core/qmbExceptions.h"
#include "core/qmbMessages.h"
#include "stack/internal/qmbStackAccess.h"
#include "stack/internal/qmbStackTraits.h"
#include "stack/qmbAPI.h"

namespace qmb {

namespace {

// The two timers of the cycle on the sink.
constexpr std::intptr_t kDelayTimer = 3;
// HandleTimer treats any id other than kDelayTimer as this one.
constexpr std::intptr_t kSleepTimer = 4;

// One bit per stack number, matching the byte RadiosInUse returns; stack numbers of 8 or more are
// never marked.
constexpr std::size_t kRadioBits = 8;

// Touched on the owner thread only.
std::bitset<kRadioBits>& radiosInUse() {
  // Shared by every sender in the process; Start refuses a radio whose stack another active sender
  // has marked.
  static std::bitset<kRadioBits> inUse;
  return inUse;
}

bool InUse(TqmbBluetoothApi api) {
  // A stack number past the set reads as free instead of reaching test, which would throw.
  return api < kRadioBits && radiosInUse().test(api);
}

void Mark(TqmbBluetoothApi api, bool used) {
  if (api < kRadioBits) radiosInUse().set(api, used);
}

}  // namespace

TqmbProximitySender::TqmbProximitySender() {
  discovery_.OnDiscoveryStarted = [this](TObject*, TqmbBluetoothRadio*) {
    if (active_) Fire(OnDiscoveryStarted, this);
  };
  discovery_.OnDiscoveryComplete = [this](TObject*, TqmbBluetoothRadio*,
                                          TqmbBluetoothDevices* devices) {
    HandleDiscoveryComplete(devices);
  };
}

// Stop runs first so that jobs end while their callbacks can still reach this sender; the
// discovery handlers are dropped because they capture this.
TqmbProximitySender::~TqmbProximitySender() {
  Stop();
  jobs_.clear();
  discovery_.OnDiscoveryStarted = nullptr;
  discovery_.OnDiscoveryComplete = nullptr;
}

std::uint8_t TqmbProximitySender::RadiosInUse() {
  // Example: senders on stacks 0 and 3 give binary 1001, that is 9.
  return static_cast<std::uint8_t>(radiosInUse().to_ulong());
}

std::int32_t TqmbProximitySender::Start() {
  // All checks run before anything is opened, so a refusal leaves no sink and no marks.
  if (active_) return QMB_SENDER_ALREADY_STARTED;
  if (!sendRadio_) return QMB_SEND_RADIO_MISSING;
  if (!discoveryRadio_) return QMB_DISCOVERY_RADIO_MISSING;
  if (InUse(sendRadio_->Api) || InUse(discoveryRadio_->Api)) return QMB_SENDER_RUNNING;
  if (!qmbTransportAvailable(QMB_TRANSPORT_BLUETOOTH)) return QMB_TRANSPORT_NOT_AVAILABLE;
  if (!qmbStackAvailable(sendRadio_->Api) || !qmbStackAvailable(discoveryRadio_->Api)) {
    return QMB_STACK_NOT_AVAILABLE;
  }
  sink_ = qmbOpenListeningSink([this](const TqmbMessage& message) { HandleMessage(message); });
  if (!sink_) return QMB_OUT_OF_RESOURCES;

  // active_ and the marks are set before OnStarted, so a handler that calls Stop there has a
  // running sender to undo; the check after the event then skips discovery.
  active_ = true;
  MarkRadiosInUse();
  Fire(OnStarted, this);
  if (active_) BeginDiscovery();
  return QMB_SUCCESS;
}

void TqmbProximitySender::Stop() {
  if (!active_) return;
  // Cleared first: discovery's completion and each job's end arrive during the steps below and
  // must neither restart the cycle nor reach the owner's events.
  active_ = false;
  discovery_.Terminate();
  // A busy job reports its end, which is no longer forwarded but still unpairs the phone.
  for (const auto& job : jobs_)
    job->Stop();
  // Timers are killed before the sink is closed, since killing goes through the sink.
  StopDelayTimer();
  StopSleepTimer();
  qmbCloseListeningSink(sink_);
  ReleaseRadiosInUse();
  Fire(OnStopped, this);
}

void TqmbProximitySender::BeginDiscovery() {
  // A discovery that cannot start is retried after one sleep interval instead of ending the
  // sender.
  if (discovery_.Discover(discoveryRadio_.get(), discoverTimeout_, false) != QMB_SUCCESS) {
    StartSleep();
  }
}

void TqmbProximitySender::HandleDiscoveryComplete(TqmbBluetoothDevices* devices) {
  // Also swallows the completion that Terminate fires during Stop.
  if (!active_) return;
  // The previous round's jobs are dropped here; nextJob_ goes back to 0 when the delay expires.
  jobs_.clear();
  if (devices != nullptr) {
    Fire(OnDevicesFound, this, devices);
    if (!active_ || !CreateJobs(devices)) return;
  }
  Fire(OnDiscoveryComplete, this);
  if (!active_) return;
  // With no jobs the cycle goes straight to sleep; otherwise it waits sendDelay_ seconds before
  // pushing.
  if (jobs_.empty()) {
    StartSleep();
  } else {
    StartDelay();
  }
}

bool TqmbProximitySender::CreateJobs(TqmbBluetoothDevices* devices) {
  TqmbBluetoothDevices accepted;
  for (int i = 0; i < devices->Count(); ++i) {
    TqmbBluetoothDevice* device = devices->Items(i);
    bool accept = false;
    // A throwing handler counts as a refusal even if it set accept before throwing.
    if (!Fire(OnAcceptDevice, this, device, accept)) accept = false;
    if (!active_) return false;
    if (accept) accepted.Add()->Assign(device);
  }
  std::vector<std::string> files;
  for (int i = 0; i < accepted.Count(); ++i) {
    files.clear();
    // A throwing handler may leave a partial list; clearing it gives that phone no job.
    if (!Fire(OnGetFiles, this, accepted.Items(i), files)) files.clear();
    if (!active_) return false;
    if (!files.empty()) AddJob(accepted.Items(i), files);
  }
  return true;
}

void TqmbProximitySender::AddJob(const TqmbBluetoothDevice* device,
                                 const std::vector<std::string>& files) {
  // Each job takes the current secure_, timeout_ and send radio, so later changes reach only the
  // next round's jobs.
  auto job =
      std::make_unique<TqmbProximityDevice>(device, secure_, timeout_, files, sendRadio_.get());
  job->OnJobStarted = [this](TqmbProximityDevice* job) {
    if (active_) Fire(OnSendStarted, this, job->Device());
  };
  // Schedule checks active_ itself; on a stack without parallel connections this call is what lets
  // the next job start.
  job->OnConnected = [this](TqmbProximityDevice*) { Schedule(); };
  job->OnFileStarted = [this](TqmbProximityDevice* job, const std::string& fileName) {
    if (active_) Fire(OnFileSendStarted, this, job->Device(), fileName);
  };
  job->OnProgress = [this](TqmbProximityDevice* job, const std::string& fileName,
                           std::uint32_t position, std::uint32_t size) {
    if (active_) Fire(OnProgress, this, job->Device(), fileName, position, size);
  };
  job->OnFileComplete = [this](TqmbProximityDevice* job, const std::string& fileName,
                               std::int32_t error) {
    if (active_) Fire(OnFileSendComplete, this, job->Device(), fileName, error);
  };
  job->OnJobComplete = [this](TqmbProximityDevice* job, std::int32_t error) {
    HandleJobComplete(job, error);
  };
  jobs_.push_back(std::move(job));
}

void TqmbProximitySender::HandleJobComplete(TqmbProximityDevice* job, std::int32_t error) {
  // A handler that stops the sender may let OnStopped clear the radios before the unpairing.
  TqmbBluetoothRadio unpairOn;
  unpairOn.Assign(sendRadio_.get());
  // After Stop only the unpairing below still happens.
  if (active_) {
    Fire(OnSendComplete, this, job->Device(), error);
    // The guard keeps the unsigned count from wrapping after HandleDelayExpired has reset it.
    if (runningJobs_ > 0) --runningJobs_;
    Schedule();
  }
  job->Device()->Unpair(&unpairOn);
}

void TqmbProximitySender::Schedule() {
  if (!active_) return;
  // Example: maxConnections_ 7 with three jobs on a stack that connects in parallel starts all
  // three in one pass; on any other stack a pass starts one job and the next pass comes from its
  // OnConnected or its end.
  while (runningJobs_ < maxConnections_ && nextJob_ < jobs_.size()) {
    TqmbProximityDevice& job = *jobs_[nextJob_++];
    const std::int32_t started = job.Start();
    if (started == QMB_SUCCESS) {
      ++runningJobs_;
    } else {
      // A job that cannot start ends like any failed push, so that its phone is booked and its
      // files are let go; it never connected, so there is nothing to unpair.
      Fire(OnSendComplete, this, job.Device(), started);
    }
    // A handler of OnSendStarted or OnSendComplete may have stopped the sender.
    if (!active_) return;
    // One connection attempt per pass; the next pass comes with its OBEX request or its end.
    if (started == QMB_SUCCESS && !qmbStackTraits(sendRadio_->Api).ConnectsInParallel) return;
  }
  // Sleeps only once no job runs and none is left to start; a running job calls Schedule again at
  // its end.
  if (runningJobs_ == 0 && nextJob_ >= jobs_.size()) StartSleep();
}

void TqmbProximitySender::StartDelay() {
  delayTimer_ = StartCycleTimer(kDelayTimer, sendDelay_);
  Fire(OnStartDelay, this);
}

void TqmbProximitySender::HandleDelayExpired() {
  StopDelayTimer();
  // Reset even when stopped, so the next round starts from the first job.
  nextJob_ = 0;
  if (!active_) return;
  if (jobs_.empty()) {
    StartSleep();
    return;
  }
  // Drops any count left over from the previous round.
  runningJobs_ = 0;
  Schedule();
}

void TqmbProximitySender::StopDelayTimer() {
  // 0 means no timer, so a second call kills nothing and fires no second OnStopDelay.
  if (delayTimer_ == 0) return;
  sink_->KillTimer(delayTimer_);
  delayTimer_ = 0;
  Fire(OnStopDelay, this);
}

void TqmbProximitySender::StartSleep() {
  sleepTimer_ = StartCycleTimer(kSleepTimer, sleepInterval_);
  Fire(OnStartSleep, this);
}

void TqmbProximitySender::HandleSleepExpired() {
  // The one-shot timer is stopped first so that sleepTimer_ no longer names a finished timer and
  // OnStopSleep fires once per sleep.
  StopSleepTimer();
  if (active_) BeginDiscovery();
}

void TqmbProximitySender::StopSleepTimer() {
  if (sleepTimer_ == 0) return;
  sink_->KillTimer(sleepTimer_);
  sleepTimer_ = 0;
  Fire(OnStopSleep, this);
}

TimerId TqmbProximitySender::StartCycleTimer(std::intptr_t timer, std::uint8_t seconds) {
  // Example: sendDelay_ 2 gives a 2000 ms timer.
  return sink_->StartTimer(Milliseconds(std::int64_t{seconds} * 1000),
                           [this, timer] { HandleTimer(timer); });
}

void TqmbProximitySender::HandleTimer(std::intptr_t timer) {
  if (timer == kDelayTimer) {
    HandleDelayExpired();
  } else {
    HandleSleepExpired();
  }
}

void TqmbProximitySender::HandleMessage(const TqmbMessage& message) {
  if (!active_) return;
  // The API sends this synchronously while unloading, so the sender stops before the back-ends
  // close.
  if (message.Msg == QMB_API_UNLOADED) {
    Stop();
    return;
  }
  // A radio whose stack or transport went away ends the loop.
  if (!qmbStackReachable(discoveryRadio_->Api) || !qmbStackReachable(sendRadio_->Api)) Stop();
}

void TqmbProximitySender::SetMaxConnections(std::uint8_t value) {
  SetPositive(maxConnections_, value, "Max connections value must be > 0.");
}

void TqmbProximitySender::SetSendDelay(std::uint8_t value) {
  SetPositive(sendDelay_, value, "Send delay value must be > 0.");
}

void TqmbProximitySender::SetSleepInterval(std::uint8_t value) {
  SetPositive(sleepInterval_, value, "Sleep interval must be > 0.");
}

void TqmbProximitySender::SetTimeout(std::uint8_t value) {
  SetPositive(timeout_, value, "Timeout must be > 0.");
}

void TqmbProximitySender::SetPositive(std::uint8_t& field, std::uint8_t value,
                                      const char* message) {
  // An unchanged value returns before the check; a 0 is refused by exception and the field keeps
  // its value.
  if (value == field) return;
  if (value == 0) throw qmbEInvalidArgument(message);
  field = value;
}

void TqmbProximitySender::SetDiscoveryRadio(const TqmbBluetoothRadio* value) {
  SetRadio(discoveryRadio_, value);
}

void TqmbProximitySender::SetSendRadio(const TqmbBluetoothRadio* value) {
  SetRadio(sendRadio_, value);
}

void TqmbProximitySender::SetRadio(std::unique_ptr<TqmbBluetoothRadio>& held,
                                   const TqmbBluetoothRadio* value) {
  // Clearing a radio that is already unset does nothing, even while active.
  if (value == nullptr && !held) return;
  if (active_ && value == nullptr) throw qmbEProximitySenderActive("Proximity sender is active.");
  if (held) {
    // Marks exist only while active, so only then is the old radio's mark removed.
    if (active_) Mark(held->Api, false);
    held.reset();
  }
  if (value != nullptr) {
    held = std::make_unique<TqmbBluetoothRadio>();
    held->Assign(value);
  }
  // The other radio may share the stack whose mark was just removed.
  if (active_) MarkRadiosInUse();
}

void TqmbProximitySender::MarkRadiosInUse() {
  // Example: both radios on stack 2 set bit 2 once, and ReleaseRadiosInUse clears it for both.
  Mark(sendRadio_->Api, true);
  Mark(discoveryRadio_->Api, true);
}

void TqmbProximitySender::ReleaseRadiosInUse() {
  Mark(sendRadio_->Api, false);
  Mark(discoveryRadio_->Api, false);
}

template <typename Event, typename... Args>
bool TqmbProximitySender::Fire(const Event& event, Args&&... args) {
  // A missing handler counts as success, so the caller's defaults stand.
  if (!event) return true;
  try {
    // Arguments are forwarded, so a bool& or vector& parameter is filled by the handler itself.
    event(std::forward<Args>(args)...);
    return true;
  } catch (const std::exception& error) {
    ReportError(error.what());
  } catch (...) {
    ReportError("An event handler raised an unknown exception.");
  }
  // False tells callers such as CreateJobs to discard what the handler may have written.
  return false;
}

void TqmbProximitySender::ReportError(const std::string& message) {
  if (!OnError) return;
  try {
    OnError(this, message);
  } catch (...) {
    // The report is the last resort; a failing report must not end the cycle either.
  }
}

}  // namespace qmb
