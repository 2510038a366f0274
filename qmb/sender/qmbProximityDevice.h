// One push job: connects to one phone's Object Push service, pushes its files one after the
// other under their bare names, and reports every step to the sender that created it.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/qmbObject.h"
#include "obex/qmbOPPClient.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace qmb {

class TqmbProximityDevice : public TObject {
 public:
  using TqmbJobNotify = std::function<void(TqmbProximityDevice* Job)>;
  using TqmbFileNotify = std::function<void(TqmbProximityDevice* Job, const std::string& FileName)>;
  using TqmbFileCompleteNotify = std::function<void(
      TqmbProximityDevice* Job, const std::string& FileName, std::int32_t Error)>;
  using TqmbProgressNotify =
      std::function<void(TqmbProximityDevice* Job, const std::string& FileName,
                         std::uint32_t Position, std::uint32_t Size)>;
  using TqmbJobCompleteNotify = std::function<void(TqmbProximityDevice* Job, std::int32_t Error)>;

  // Copies the device, the files and the radio; timeout is in seconds.
  TqmbProximityDevice(const TqmbBluetoothDevice* device, bool secure, std::uint8_t timeout,
                      const std::vector<std::string>& files, const TqmbBluetoothRadio* sendRadio);
  // Stops first.
  ~TqmbProximityDevice() override;
  TqmbProximityDevice(const TqmbProximityDevice&) = delete;
  TqmbProximityDevice& operator=(const TqmbProximityDevice&) = delete;

  // QMB_JOB_BUSY when busy, else the connection's result; on QMB_SUCCESS the job is busy and job
  // started follows.
  std::int32_t Start();
  // A busy job closes its link and reports its end with the error so far.
  void Stop();

  bool Busy() const { return busy_; }
  TqmbBluetoothDevice* Device() { return &device_; }
  std::int32_t Error() const { return error_; }
  int FileIndex() const { return fileIndex_; }
  const std::vector<std::string>& Files() const { return files_; }
  TqmbOPPClient* Client() { return &client_; }

  TqmbJobNotify OnJobStarted;
  // The OBEX connection request is on its way.
  TqmbJobNotify OnConnected;
  TqmbFileNotify OnFileStarted;
  TqmbProgressNotify OnProgress;
  TqmbFileCompleteNotify OnFileComplete;
  TqmbJobCompleteNotify OnJobComplete;

 private:
  void HandleConnect(std::int32_t error);
  void HandleOBEXConnect(std::int32_t error);
  void HandlePutComplete(std::int32_t error);
  void HandleProgress(std::uint32_t position, std::uint32_t size);
  void HandleLinkClosed();
  void PushNextFile();
  // Opens the file and starts its PUT: QMB_SUCCESS, QMB_FILE_NOT_AVAILABLE or the client's refusal.
  std::int32_t PutFile(const std::string& path);
  const std::string& CurrentFile() const;

  // What the end of the job does with the link.
  enum class LinkEnd { Keep, Close, OBEXDisconnect };
  // The one way a job ends: clears busy before the link is touched, since a closing link reports
  // back to HandleLinkClosed; then the failed current file when fileFailed, then the job's end.
  void EndJob(LinkEnd link, bool fileFailed = false);

  bool busy_ = false;
  TqmbBluetoothDevice device_;
  std::int32_t error_ = 0;
  int fileIndex_ = 0;
  std::vector<std::string> files_;
  // The file being pushed; the client reads it until the put ends, so it outlives the client.
  std::ifstream file_;
  TqmbOPPClient client_;
};

}  // namespace qmb
