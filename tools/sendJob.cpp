#include "sendJob.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/qmbErrors.h"
#include "core/qmbFuncs.h"

namespace olvenar {

namespace {

constexpr std::uint32_t kMillisecondsPerSecond = 1000;

}  // namespace

std::string ResultLine(std::int32_t result) {
  if (result == 0) return "result 0";
  return "result " + std::to_string(result) + " " + qmb::qmbErrorText(result);
}

SendJob::SendJob(std::ostream& out, std::function<void()> done)
    : out_(out), done_(std::move(done)) {
  client_.OnConnect = [this](qmb::TObject*, std::int32_t error) { Connected(error); };
  client_.OnOBEXConnect = [this](qmb::TObject*, std::int32_t error) { OBEXConnected(error); };
  client_.OnOBEXProgress = [this](qmb::TObject*, std::uint32_t position, std::uint32_t size) {
    Progress(position, size);
  };
  client_.OnOBEXPutComplete = [this](qmb::TObject*, std::int32_t error) { PutComplete(error); };
  client_.OnDisconnect = [this](qmb::TObject*) { LinkClosed(); };
}

bool SendJob::Start(const SendPlan& plan) {
  for (const std::string& file : plan.Files) {
    if (!std::ifstream(file, std::ios::binary) || std::filesystem::is_directory(file)) {
      out_ << "Unable to send a file: " << qmb::qmbPrintableText(file) << " cannot be read\n";
      result_ = qmb::QMB_FILE_NOT_AVAILABLE;
      return false;
    }
  }
  files_ = plan.Files;
  client_.BluetoothParams()->SetRadio(&plan.Radio);
  client_.BluetoothParams()->SetAddress(plan.Address);
  if (plan.TimeoutSeconds) {
    client_.SetConnectTimeout(*plan.TimeoutSeconds * kMillisecondsPerSecond);
    client_.OBEXParams()->SetTimeout(*plan.TimeoutSeconds * kMillisecondsPerSecond);
  }
  out_ << "Connecting to " << plan.Address << " through " << plan.Radio.InterfaceName()
       << std::endl;
  if (const std::int32_t refused = client_.Connect()) {
    out_ << "Unable to Connect: " << qmb::qmbErrorText(refused) << "\n";
    result_ = refused;
    return false;
  }
  return true;
}

void SendJob::Connected(std::int32_t error) {
  if (error != 0) {
    out_ << "Unable to Connect: " << qmb::qmbErrorText(error) << "\n";
    result_ = error;
    // A link that never opened does not close again.
    return Finish();
  }
  if (const std::int32_t refused = client_.OBEXConnect()) Fail("Unable to Connect", refused);
}

void SendJob::OBEXConnected(std::int32_t error) {
  if (error != 0) return Fail("Unable to Connect", error);
  PutNext();
}

// The client reads the file while the put runs, so it stays open until the put ends.
void SendJob::PutNext() {
  const std::string& file = files_[next_++];
  stream_.open(file, std::ios::binary);
  if (!stream_) {
    out_ << "Unable to send a file: " << qmb::qmbPrintableText(file) << " cannot be read\n";
    result_ = qmb::QMB_FILE_NOT_AVAILABLE;
    return client_.Disconnect();
  }
  reportedTenths_ = 0;
  // The size the put announces; a stream that cannot seek is refused by Put below.
  out_ << "Sending file... " << qmb::qmbPrintableText(qmb::qmbObjectName(file)) << " ("
       << qmb::qmbStreamSize(stream_).value_or(0) << " bytes)" << std::endl;
  if (const std::int32_t refused = client_.Put(qmb::qmbObjectName(file), &stream_, "")) {
    stream_.close();
    Fail("Unable to send a file", refused);
  }
}

// One line for every tenth of the object, so that a large object shows it moves.
void SendJob::Progress(std::uint32_t position, std::uint32_t size) {
  if (size == 0) return;
  const int tenths = static_cast<int>(std::uint64_t{position} * 10 / size);
  if (tenths <= reportedTenths_) return;
  reportedTenths_ = tenths;
  out_ << "progress " << position << " of " << size << " bytes" << std::endl;
}

void SendJob::PutComplete(std::int32_t error) {
  stream_.close();
  if (error != 0) return Fail("Unable to send a file", error);
  out_ << "Sending has successfully completed." << std::endl;
  if (next_ < files_.size()) return PutNext();
  sentAll_ = true;
  client_.Disconnect();
}

void SendJob::Fail(const std::string& what, std::int32_t error) {
  out_ << what << ": " << qmb::qmbErrorText(error) << "\n";
  result_ = error;
  client_.Disconnect();
}

// A lost put reports itself with 47; a link that closes with no failure reported while files
// remain was lost while the session opened, which a push job reports as a rejection too.
void SendJob::LinkClosed() {
  if (result_ == 0 && !sentAll_) {
    out_ << "Unable to Connect: " << qmb::qmbErrorText(qmb::QMB_CONNECTION_REJECTED) << "\n";
    result_ = qmb::QMB_CONNECTION_REJECTED;
  }
  Finish();
}

void SendJob::Finish() {
  if (finished_) return;
  finished_ = true;
  out_ << std::flush;
  done_();
}

}  // namespace olvenar
