/*
 * Builds a phone's Object Push server settings from its scenario field, starting from defaults and
 * overriding each member that is given. A server exists only when the phone's SDP records hold an
 * Object Push service with a nonzero channel, and the channel is taken from that record, not from
 * the scenario. Bad input is reported through the field's Fail, with a message naming what is
 * allowed.
 */
#include "backends/sim/qmbSimPushReader.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "core/qmbFuncs.h"
#include "stack/qmbSDPParser.h"

namespace qmb {

namespace {

constexpr std::uint64_t kMinPacket = 255;  // the smallest maximum OBEX allows
constexpr std::uint64_t kMaxPacket = 0xFFFF;
// Ten minutes.
constexpr std::uint64_t kMaxDelayMs = 600000;
constexpr std::uint8_t kLoopbackNet = 127;

TqmbSimPushMode readMode(const TqmbSimField& field) {
  const std::string text = field.Text();
  if (text == "accept") return TqmbSimPushMode::Accept;
  if (text == "respond") return TqmbSimPushMode::Respond;
  if (text == "silent") return TqmbSimPushMode::Silent;
  if (text == "refuse") return TqmbSimPushMode::Refuse;
  if (text == "forward") return TqmbSimPushMode::Forward;
  field.Fail("unknown mode " + qmbSimQuoted(text) +
             R"(, expected "accept", "respond", "silent", "refuse" or "forward")");
}

// "0xC3" or 195.
std::uint8_t readResponseCode(const TqmbSimField& field) {
  const auto& value = field.Value();
  std::optional<std::uint32_t> code;
  // A number is checked against 0xFF before it is narrowed. A string counts only when it had a hex
  // prefix, which shows as the stripped view being shorter than the text.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFF) {
    code = value.get<std::uint32_t>();
  } else if (value.is_string()) {
    const std::string text = value.get<std::string>();
    const std::string_view digits = qmbSimWithoutHexPrefix(text);
    if (digits.size() != text.size()) code = qmbSimParseHex(digits, 2);
  }
  if (!code) field.Fail(value.dump() + R"( is not a response code from "0x00" to "0xFF")");
  return static_cast<std::uint8_t>(*code);
}

std::string inboxName(const TqmbBdAddr& address) {
  std::string digits;
  // Drops parentheses and colons from the formatted address, leaving the bare digits after
  // "inbox/".
  for (const char c : qmbAddressToString(address)) {
    if (c != '(' && c != ')' && c != ':') digits += c;
  }
  return "inbox/" + digits;
}

// "127.0.0.1:650"; "localhost" stands for 127.0.0.1. Only loopback: a scenario must never make
// the program talk to another machine.
TqmbSimEndpoint readEndpoint(const TqmbSimField& field) {
  const std::string text = field.Text();
  // The last colon splits the host from the port.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) field.Fail(qmbSimQuoted(text) + R"( is not "host:port")");
  std::string host = text.substr(0, colon);
  if (host == "localhost") host = "127.0.0.1";
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1 ||
      reinterpret_cast<const std::uint8_t*>(&address.s_addr)[0] != kLoopbackNet) {
    field.Fail(qmbSimQuoted(text) + " is not a loopback address");
  }
  const std::string_view port(text.data() + colon + 1, text.size() - colon - 1);
  std::uint16_t number = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (error != std::errc() || end != port.data() + port.size() || number == 0) {
    field.Fail(qmbSimQuoted(text) + " has no port from 1 to 65535");
  }
  return TqmbSimEndpoint{host, number};
}

void readForward(const TqmbSimField& push, TqmbSimPush& result) {
  const auto forward = push.Member("forward");
  // A member that is present but null counts as not given.
  const bool given = forward && !forward->IsNull();
  if (result.Mode != TqmbSimPushMode::Forward) {
    if (given) forward->Fail(R"(is only used with mode "forward")");
    return;
  }
  // In forward mode the member must exist and must not be null.
  const TqmbSimField target = push.Required("forward");
  if (target.IsNull()) target.Fail(R"(must be "host:port" with mode "forward")");
  result.Forward = readEndpoint(target);
}

// The channel of the first Object Push record among raw SDP attribute lists.
std::optional<std::uint8_t> objectPushChannel(
    const std::vector<std::vector<std::uint8_t>>& records) {
  for (const auto& record : records) {
    const TqmbSDPParser parser(record.data(), record.size());
    // One raw list may hold several records. The first record with the Object Push UUID and a
    // nonzero channel wins, searching the lists in order.
    for (int index = 0; index < parser.Records().Count(); ++index) {
      TqmbBluetoothService service;
      if (qmbServiceFromRecord(*parser.Records().Items(index), service) &&
          service.Uuid == QMB_OBEX_OBJECT_PUSH_UUID && service.Channel != 0) {
        return service.Channel;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TqmbSimPush> qmbReadSimPush(const TqmbSimField& phone,
                                          const TqmbSimPhoneProfile& profile,
                                          const std::filesystem::path& baseFolder) {
  const auto field = phone.Member("push");
  const auto channel = objectPushChannel(profile.Records);
  if (!channel) {
    // A push member on a phone without an Object Push record is an error rather than being
    // ignored.
    if (field) field->Fail("the phone has no Object Push record");
    return std::nullopt;
  }
  TqmbSimPush push;
  push.Channel = *channel;
  push.Inbox = baseFolder / inboxName(profile.Address);
  // Without a push member the defaults stand, apart from the channel and inbox set just above.
  if (!field) return push;

  if (const auto mode = field->Member("mode")) push.Mode = readMode(*mode);
  if (const auto inbox = field->Member("inbox")) {
    const std::string text = inbox->Text();
    if (text.empty()) inbox->Fail("must not be empty");
    push.Inbox = baseFolder / text;
  }
  if (const auto maxPacket = field->Member("maxPacket")) {
    // WholeNumber's bounds of 255 to 65535 make the narrowing cast lossless.
    push.MaxPacket = static_cast<std::uint16_t>(maxPacket->WholeNumber(kMinPacket, kMaxPacket));
  }
  if (const auto code = field->Member("connectResponse")) {
    push.ConnectResponse = readResponseCode(*code);
  }
  if (const auto code = field->Member("putResponse")) push.PutResponse = readResponseCode(*code);
  if (const auto requireAuth = field->Member("requireAuth")) push.RequireAuth = requireAuth->Flag();
  if (const auto drop = field->Member("dropAfterBytes"); drop && !drop->IsNull()) {
    // Null leaves DropAfterBytes empty; otherwise the value must be from 1 to UINT32_MAX.
    push.DropAfterBytes = drop->WholeNumber(1, UINT32_MAX);
  }
  if (const auto delay = field->Member("delayMs")) {
    push.DelayMs = static_cast<std::uint32_t>(delay->WholeNumber(0, kMaxDelayMs));
  }
  // Read last, so that it checks against the final mode.
  readForward(*field, push);
  return push;
}

}  // namespace qmb
