// The engine of one radio: an endless discover → decide → push → sleep cycle. Every decision
// about which phones to serve and what to send them belongs to the owner's event handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/qmbObject.h"
#include "core/qmbSink.h"
#include "sender/qmbProximityDevice.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace qmb {

class TqmbProximitySender : public TObject {
 public:
  using TqmbNotifyEvent = std::function<void(TObject* Sender)>;
  using TqmbAcceptDeviceEvent =
      std::function<void(TObject* Sender, TqmbBluetoothDevice* Device, bool& Accept)>;
  using TqmbDevicesFoundEvent = std::function<void(TObject* Sender, TqmbBluetoothDevices* Devices)>;
  using TqmbFileSendCompleteEvent =
      std::function<void(TObject* Sender, TqmbBluetoothDevice* Device, const std::string& FileName,
                         std::int32_t Error)>;
  using TqmbFileSendStartedEvent = std::function<void(TObject* Sender, TqmbBluetoothDevice* Device,
                                                      const std::string& FileName)>;
  // Files arrives empty; each entry is the path of a file to push, in pushing order.
  using TqmbGetFilesEvent = std::function<void(TObject* Sender, TqmbBluetoothDevice* Device,
                                               std::vector<std::string>& Files)>;
  using TqmbProgressEvent =
      std::function<void(TObject* Sender, TqmbBluetoothDevice* Device, const std::string& FileName,
                         std::uint32_t Position, std::uint32_t Size)>;
  using TqmbSendCompleteEvent =
      std::function<void(TObject* Sender, TqmbBluetoothDevice* Device, std::int32_t Error)>;
  using TqmbDeviceEvent = std::function<void(TObject* Sender, TqmbBluetoothDevice* Device)>;
  // The message of an exception that escaped one of the other handlers.
  using TqmbErrorEvent = std::function<void(TObject* Sender, const std::string& Message)>;

  TqmbProximitySender();
  // Stops first.
  ~TqmbProximitySender() override;
  TqmbProximitySender(const TqmbProximitySender&) = delete;
  TqmbProximitySender& operator=(const TqmbProximitySender&) = delete;

  // QMB_SUCCESS, or when refused (a refusal changes nothing): QMB_SENDER_ALREADY_STARTED,
  // QMB_SEND_RADIO_MISSING, QMB_DISCOVERY_RADIO_MISSING, QMB_SENDER_RUNNING,
  // QMB_TRANSPORT_NOT_AVAILABLE, QMB_STACK_NOT_AVAILABLE or QMB_OUT_OF_RESOURCES.
  std::int32_t Start();
  void Stop();

  bool Active() const { return active_; }

  std::uint8_t DiscoverTimeout() const { return discoverTimeout_; }
  void SetDiscoverTimeout(std::uint8_t value) { discoverTimeout_ = value; }
  TqmbBluetoothRadio* DiscoveryRadio() const { return discoveryRadio_.get(); }
  // Copies the radio; nil while active raises qmbEProximitySenderActive.
  void SetDiscoveryRadio(const TqmbBluetoothRadio* value);
  std::uint8_t MaxConnections() const { return maxConnections_; }
  void SetMaxConnections(std::uint8_t value);
  bool Secure() const { return secure_; }
  void SetSecure(bool value) { secure_ = value; }
  // Seconds.
  std::uint8_t SendDelay() const { return sendDelay_; }
  void SetSendDelay(std::uint8_t value);
  TqmbBluetoothRadio* SendRadio() const { return sendRadio_.get(); }
  // Copies the radio; nil while active raises qmbEProximitySenderActive.
  void SetSendRadio(const TqmbBluetoothRadio* value);
  // Seconds.
  std::uint8_t SleepInterval() const { return sleepInterval_; }
  void SetSleepInterval(std::uint8_t value);
  // Seconds; each job's connect and OBEX response time-out.
  std::uint8_t Timeout() const { return timeout_; }
  void SetTimeout(std::uint8_t value);

  // The stacks of every active sender in the process, one bit per stack number.
  static std::uint8_t RadiosInUse();

  TqmbAcceptDeviceEvent OnAcceptDevice;
  TqmbDevicesFoundEvent OnDevicesFound;
  TqmbNotifyEvent OnDiscoveryComplete;
  TqmbNotifyEvent OnDiscoveryStarted;
  TqmbFileSendCompleteEvent OnFileSendComplete;
  TqmbFileSendStartedEvent OnFileSendStarted;
  TqmbGetFilesEvent OnGetFiles;
  TqmbProgressEvent OnProgress;
  TqmbSendCompleteEvent OnSendComplete;
  TqmbDeviceEvent OnSendStarted;
  TqmbNotifyEvent OnStartDelay;
  TqmbNotifyEvent OnStarted;
  TqmbNotifyEvent OnStartSleep;
  TqmbNotifyEvent OnStopDelay;
  TqmbNotifyEvent OnStopped;
  TqmbNotifyEvent OnStopSleep;
  // An exception escaping a handler lands here and the cycle goes on as if the handler had
  // returned its defaults: a radio left unattended must not fall silent over one failure.
  TqmbErrorEvent OnError;

 private:
  void BeginDiscovery();
  void HandleDiscoveryComplete(TqmbBluetoothDevices* devices);
  // Asks about every device, then for the files of the accepted ones; false when stopped.
  bool CreateJobs(TqmbBluetoothDevices* devices);
  void AddJob(const TqmbBluetoothDevice* device, const std::vector<std::string>& files);
  void HandleJobComplete(TqmbProximityDevice* job, std::int32_t error);
  void Schedule();

  void StartDelay();
  void HandleDelayExpired();
  void StopDelayTimer();
  void StartSleep();
  void HandleSleepExpired();
  void StopSleepTimer();
  // A one-shot timer on the sink.
  TimerId StartCycleTimer(std::intptr_t timer, std::uint8_t seconds);
  void HandleTimer(std::intptr_t timer);
  void HandleMessage(const TqmbMessage& message);

  void SetRadio(std::unique_ptr<TqmbBluetoothRadio>& held, const TqmbBluetoothRadio* value);
  // Stores a setting that must not be 0; message is the refusal's text.
  static void SetPositive(std::uint8_t& field, std::uint8_t value, const char* message);
  void MarkRadiosInUse();
  void ReleaseRadiosInUse();

  // Runs a handler; an escaping exception goes to OnError and the result is false.
  template <typename Event, typename... Args>
  bool Fire(const Event& event, Args&&... args);
  void ReportError(const std::string& message);

  bool active_ = false;
  std::uint8_t discoverTimeout_ = 15;
  std::unique_ptr<TqmbBluetoothRadio> discoveryRadio_;
  std::uint8_t maxConnections_ = 7;
  bool secure_ = false;
  std::uint8_t sendDelay_ = 2;
  std::unique_ptr<TqmbBluetoothRadio> sendRadio_;
  std::uint8_t sleepInterval_ = 5;
  std::uint8_t timeout_ = 20;
  std::uint8_t runningJobs_ = 0;
  std::vector<std::unique_ptr<TqmbProximityDevice>> jobs_;
  TqmbBluetoothDiscovery discovery_;
  std::size_t nextJob_ = 0;
  TimerId delayTimer_ = 0;
  TimerId sleepTimer_ = 0;
  TqmbSinkPtr sink_;
};

}  // namespace qmb
