// Shared by the OBEX tests and the OBEX fuzzer: packets written as hexadecimal
// text, and an OBEX client whose transport is the caller.
#pragma once

#include <cstdint>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "obex/qmbOPPClient.h"

namespace olvenar::testing {

using namespace qmb;

// "80 00 07" → {0x80, 0x00, 0x07}; white space between pairs is optional.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (char c : text) {
    if (c != ' ' && c != '\n') digits += c;
  }
  for (std::size_t at = 0; at + 1 < digits.size(); at += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(at, 2), nullptr, 16)));
  }
  return bytes;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 0xF];
  }
  return text;
}

// The bytes of ASCII text as hexadecimal pairs, with a trailing space to join
// more.
inline std::string AsciiHex(const std::string& text) {
  return ToHex(std::vector<std::uint8_t>(text.begin(), text.end())) + " ";
}

// An Object Push client without a link: it counts as connected while
// transportUp, keeps what it writes, one request per entry, and takes responses
// through Feed. Needs a current event loop for its response timer.
class FedOBEXClient : public TqmbOPPClient {
 public:
  FedOBEXClient() { OpenSink(); }

  using TqmbCustomOBEXClient::ChangeFolder;
  using TqmbCustomOBEXClient::CreateFolder;
  using TqmbCustomOBEXClient::Delete;
  using TqmbCustomOBEXClient::GetFolderListing;
  using TqmbCustomOBEXClient::OnOBEXChangeFolderComplete;
  using TqmbCustomOBEXClient::OnOBEXCreateFolderComplete;
  using TqmbCustomOBEXClient::OnOBEXDeleteComplete;
  using TqmbCustomOBEXClient::OnOBEXFolderListingComplete;

  bool transportUp = true;
  std::int32_t writeResult = 0;
  std::vector<std::vector<std::uint8_t>> written;
  TqmbBytes appParameters;
  std::list<std::istringstream> objects;

  void Feed(const std::vector<std::uint8_t>& bytes) { HandleData(bytes.data(), bytes.size()); }

  // Puts text as the object; its stream lives as long as the client, since a put reads it while
  // it runs.
  std::int32_t PutText(const std::string& name, const std::string& content,
                       const std::string& type = "") {
    return Put(name, &objects.emplace_back(content), type);
  }

  std::int32_t Write(const std::uint8_t* data, std::size_t size) override {
    if (!transportUp) return 40;
    if (writeResult == 0) written.emplace_back(data, data + size);
    return writeResult;
  }

 protected:
  bool IsConnected() const override { return transportUp; }
  TqmbBytes ApplicationParameters(TqmbOBEXOperation) const override { return appParameters; }
};

}  // namespace olvenar::testing
