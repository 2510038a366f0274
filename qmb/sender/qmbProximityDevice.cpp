/*
 * Runs one send job to one Bluetooth device: open the link, open an OBEX session, put each file in
 * turn, then close. Start begins the chain, and the client's callbacks move it forward through
 * HandleConnect, HandleOBEXConnect and HandlePutComplete. busy_ marks a running job; every handler
 * ignores callbacks once it is cleared. EndJob is the single exit: it clears busy_, closes the
 * link as asked, and reports completion.
 */
#include "sender/qmbProximityDevice.h"

#include <filesystem>
#include <fstream>

#include "core/qmbErrors.h"
#include "core/qmbFuncs.h"

namespace qmb {

namespace {

// The error_code overload reports a failure as false instead of throwing.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

TqmbProximityDevice::TqmbProximityDevice(const TqmbBluetoothDevice* device, bool secure,
                                         std::uint8_t timeout,
                                         const std::vector<std::string>& files,
                                         const TqmbBluetoothRadio* sendRadio)
    : files_(files) {
  device_.Assign(device);
  client_.SetTransport(ctBluetooth);
  TqmbClientBluetoothParams* params = client_.BluetoothParams();
  params->SetRadio(sendRadio);
  params->SetAddress(device_.Address());
  params->SetAuthentication(secure);
  // timeout is in seconds; 30 becomes 30000 ms for both the link and the OBEX timeouts.
  const std::uint32_t timeoutMs = std::uint32_t{timeout} * 1000;
  client_.SetConnectTimeout(timeoutMs);
  client_.OBEXParams()->SetTimeout(timeoutMs);

  client_.OnConnect = [this](TObject*, std::int32_t error) { HandleConnect(error); };
  client_.OnDisconnect = [this](TObject*) { HandleLinkClosed(); };
  client_.OnOBEXConnect = [this](TObject*, std::int32_t error) { HandleOBEXConnect(error); };
  client_.OnOBEXProgress = [this](TObject*, std::uint32_t position, std::uint32_t size) {
    HandleProgress(position, size);
  };
  client_.OnOBEXPutComplete = [this](TObject*, std::int32_t error) { HandlePutComplete(error); };
  // Once the OBEX session closes, the link itself is closed.
  client_.OnOBEXDisconnect = [this](TObject*) { client_.Disconnect(); };
}

TqmbProximityDevice::~TqmbProximityDevice() {
  Stop();
  // The client's own teardown must not reach this half-destroyed job.
  client_.OnConnect = nullptr;
  client_.OnDisconnect = nullptr;
  client_.OnOBEXConnect = nullptr;
  client_.OnOBEXProgress = nullptr;
  client_.OnOBEXPutComplete = nullptr;
  client_.OnOBEXDisconnect = nullptr;
}

std::int32_t TqmbProximityDevice::Start() {
  // A second Start while a job runs is refused with QMB_JOB_BUSY.
  if (busy_) return QMB_JOB_BUSY;
  const std::int32_t result = client_.Connect();
  if (result != QMB_SUCCESS) return result;
  // busy_ is set only after Connect is accepted, so a refused start reports its error without
  // starting a job.
  busy_ = true;
  if (OnJobStarted) OnJobStarted(this);
  return QMB_SUCCESS;
}

void TqmbProximityDevice::Stop() {
  if (!busy_) return;
  EndJob(LinkEnd::Close);
}

void TqmbProximityDevice::HandleConnect(std::int32_t error) {
  if (!busy_) return;
  error_ = error;
  // Retried only when the first attempt was unauthenticated, so an authenticated attempt is never
  // repeated.
  if (error_ == QMB_ACCESS_DENIED && !client_.BluetoothParams()->Authentication()) {
    // A phone that wants a paired link gets one more attempt, authenticated.
    client_.BluetoothParams()->SetAuthentication(true);
    error_ = client_.Connect();
    // The new connect answers through HandleConnect again, so this call ends here.
    if (error_ == QMB_SUCCESS) return;
  }
  if (error_ != QMB_SUCCESS) {
    // The link never opened, so nothing needs closing.
    EndJob(LinkEnd::Keep);
    return;
  }
  error_ = client_.OBEXConnect();
  if (error_ != QMB_SUCCESS) {
    EndJob(LinkEnd::Close);
    return;
  }
  if (OnConnected) OnConnected(this);
}

void TqmbProximityDevice::HandleOBEXConnect(std::int32_t error) {
  if (!busy_) return;
  error_ = error;
  if (error_ != QMB_SUCCESS) {
    EndJob(LinkEnd::Close);
    return;
  }
  PushNextFile();
}

void TqmbProximityDevice::HandlePutComplete(std::int32_t error) {
  // The file closes before the busy_ check, so a put that ends after Stop still releases it.
  file_.close();
  if (!busy_) return;
  error_ = error;
  if (error_ != QMB_SUCCESS) {
    EndJob(LinkEnd::Close, true);
    return;
  }
  if (OnFileComplete) OnFileComplete(this, CurrentFile(), QMB_SUCCESS);
  ++fileIndex_;
  PushNextFile();
}

void TqmbProximityDevice::HandleProgress(std::uint32_t position, std::uint32_t size) {
  // Progress can arrive after fileIndex_ has moved past the last file; CurrentFile would then read
  // out of range.
  if (fileIndex_ >= static_cast<int>(files_.size())) return;
  if (OnProgress) OnProgress(this, CurrentFile(), position, size);
}

void TqmbProximityDevice::HandleLinkClosed() {
  if (!busy_) return;
  // Only a link lost while the session opens gets here busy: a lost PUT ends the job first.
  error_ = QMB_CONNECTION_REJECTED;
  EndJob(LinkEnd::Keep);
}

void TqmbProximityDevice::PushNextFile() {
  if (fileIndex_ < static_cast<int>(files_.size())) {
    if (OnFileStarted) OnFileStarted(this, CurrentFile());
    // OnFileStarted may stop the job, in which case no put is started.
    if (!busy_) return;
    error_ = PutFile(CurrentFile());
    if (error_ != QMB_SUCCESS) EndJob(LinkEnd::Close, true);
    return;
  }
  // The end is reported without waiting for the phone to answer the disconnect.
  EndJob(LinkEnd::OBEXDisconnect);
}

std::int32_t TqmbProximityDevice::PutFile(const std::string& path) {
  file_.open(path, std::ios::binary);
  std::int32_t result = QMB_FILE_NOT_AVAILABLE;
  // A folder may open as a stream, so it is checked separately; the type is left empty.
  if (file_.is_open() && !IsFolder(path)) result = client_.Put(qmbObjectName(path), &file_, "");
  // The client reads the file while the put runs; it closes when the put ends.
  if (result != QMB_SUCCESS) file_.close();
  return result;
}

const std::string& TqmbProximityDevice::CurrentFile() const {
  // The caller must keep fileIndex_ within files_.
  return files_[static_cast<std::size_t>(fileIndex_)];
}

void TqmbProximityDevice::EndJob(LinkEnd link, bool fileFailed) {
  // busy_ is cleared first, so callbacks fired by Disconnect or OBEXDisconnect find the job over
  // and do nothing.
  busy_ = false;
  switch (link) {
    case LinkEnd::Keep:
      break;
    case LinkEnd::Close:
      client_.Disconnect();
      break;
    case LinkEnd::OBEXDisconnect:
      // If the OBEX disconnect cannot be sent, the link is closed at once.
      if (client_.OBEXDisconnect() != QMB_SUCCESS) client_.Disconnect();
      break;
  }
  // fileFailed reports the file at fileIndex_ with the job's error before the job itself
  // completes.
  if (fileFailed && OnFileComplete) OnFileComplete(this, CurrentFile(), error_);
  if (OnJobComplete) OnJobComplete(this, error_);
}

}  // namespace qmb
