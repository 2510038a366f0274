/*
 * Turns a scenario's JSON text into a TqmbSimScenario, checking every value as it is read so that
 * the first unusable one raises qmbEScenario with its path. Radios are read before phones because
 * each phone's seenBy is checked against, and defaults to, the set of stacks that have a radio.
 * Each phone's service records are built into raw SDP bytes here, handles counting up from a fixed
 * first handle. A stack with two radios and an address declared by two phones are both refused.
 */
#include "backends/sim/qmbSimScenarioReader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "backends/sim/qmbSimPushReader.h"
#include "backends/sim/qmbSimRecords.h"
#include "backends/sim/qmbSimScenarioField.h"
#include "core/qmbFuncs.h"

namespace qmb {

namespace {

using Json = nlohmann::json;
using Field = TqmbSimField;

// The first service gets 0x00010000, the second 0x00010001, and so on.
constexpr std::uint32_t kFirstRecordHandle = 0x00010000;
constexpr std::uint32_t kMaxClassOfDevice = 0xFFFFFF;
constexpr int kMaxRfcommChannel = 30;

TqmbBluetoothApi readStack(const Field& field) {
  const std::string name = field.Text();
  TqmbBluetoothApi api;
  if (!qmbStackFromName(name, api)) field.Fail("unknown stack " + qmbSimQuoted(name));
  return api;
}

TqmbBdAddr readAddress(const Field& field) {
  const std::string text = field.Text();
  if (!qmbIsValidAddress(text)) field.Fail(qmbSimQuoted(text) + " is not a Bluetooth address");
  return qmbStringToAddress(text);
}

TqmbSimWindows readWindows(const Field& field) {
  TqmbSimWindows windows;
  for (const Field& item : field.Items()) {
    // A window must be a two-element list; its end may be null for a window that never closes, as
    // in [5, null].
    if (!item.Value().is_array() || item.Value().size() != 2) item.Fail("must be [start, end]");
    const std::vector<Field> edges = item.Items();
    TqmbSimWindow window;
    window.Start = edges[0].Number();
    if (window.Start < 0) edges[0].Fail("must not be negative");
    if (!edges[1].Value().is_null()) {
      window.End = edges[1].Number();
      // An end equal to the start would make an empty window, so it is refused too.
      if (*window.End <= window.Start) edges[1].Fail("must be after the start");
    }
    windows.push_back(window);
  }
  return windows;
}

TqmbSimWindows readPresence(const Field& owner) {
  const auto present = owner.Member("present");
  // Without "present" the owner gets one window from 0 with no end, that is present all the time.
  return present ? readWindows(*present) : TqmbSimWindows{TqmbSimWindow{}};
}

std::uint32_t readClassOfDevice(const Field& field) {
  const Json& value = field.Value();
  std::optional<std::uint32_t> classOfDevice;
  // Accepts a number up to 0xFFFFFF or a text of at most six hex digits with or without "0x", so
  // "0x123456" is read and "0x1234567" fails.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= kMaxClassOfDevice) {
    classOfDevice = value.get<std::uint32_t>();
  } else if (value.is_string()) {
    classOfDevice = qmbSimParseHex(qmbSimWithoutHexPrefix(value.get<std::string>()), 6);
  }
  if (!classOfDevice) field.Fail(value.dump() + " is not a class of device");
  return *classOfDevice;
}

// "0x1105" for a 16-bit UUID of the Bluetooth base, or a whole GUID.
TqmbGuid readUuid(const Field& field) {
  const std::string text = field.Text();
  const std::string_view digits = qmbSimWithoutHexPrefix(text);
  // A prefix was removed, so the text must be a 16-bit short UUID; a prefixed text that fails
  // there is refused without trying the whole-GUID form.
  if (digits.size() != text.size()) {
    if (const auto value = qmbSimParseHex(digits, 4)) return qmbShortUuid(*value);
  } else if (TqmbGuid guid; qmbStringToGuid(text, guid)) {
    return guid;
  }
  field.Fail(qmbSimQuoted(text) + " is not a UUID");
}

std::vector<std::uint8_t> readHexBytes(const Field& field) {
  const std::string text = field.Text();
  std::vector<std::uint8_t> bytes;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    // Each whitespace-separated word must be exactly two hex digits: "0A 1B" gives two bytes,
    // "A1B" fails.
    const auto value = word.size() == 2 ? qmbSimParseHex(word, 2) : std::nullopt;
    if (!value) field.Fail(qmbSimQuoted(text) + " is not hexadecimal bytes");
    bytes.push_back(static_cast<std::uint8_t>(*value));
  }
  if (bytes.empty()) field.Fail("must not be empty");
  return bytes;
}

std::vector<std::uint8_t> readService(const Field& field, std::uint32_t handle) {
  TqmbSimService service;
  service.ClassUuid = readUuid(field.Required("uuid"));
  const Field channel = field.Required("channel");
  const Json& value = channel.Value();
  // Checked as a signed integer so that a negative channel is refused rather than wrapped.
  if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
      value.get<std::int64_t>() > kMaxRfcommChannel) {
    channel.Fail("must be an RFCOMM channel from 1 to " + std::to_string(kMaxRfcommChannel));
  }
  service.Channel = value.get<std::uint8_t>();
  if (const auto name = field.Member("name")) {
    service.Name = name->Text();
    if (service.Name.size() > QMB_SIM_MAX_SERVICE_NAME) {
      name->Fail("longer than " + std::to_string(QMB_SIM_MAX_SERVICE_NAME) + " bytes");
    }
  }
  return qmbSimServiceRecord(service, handle);
}

std::vector<std::vector<std::uint8_t>> readRecords(const Field& phone) {
  std::vector<std::vector<std::uint8_t>> records;
  // When both are given, "sdpHex" wins and "services" is ignored.
  if (const auto sdpHex = phone.Member("sdpHex")) {
    for (const Field& item : sdpHex->Items())
      records.push_back(readHexBytes(item));
  } else if (const auto services = phone.Member("services")) {
    for (const Field& item : services->Items()) {
      records.push_back(
          readService(item, kFirstRecordHandle + static_cast<std::uint32_t>(records.size())));
    }
  }
  return records;
}

TqmbSimPairing readPairing(const Field& field) {
  const std::string text = field.Text();
  if (text == "accept") return TqmbSimPairing::Accept;
  if (text == "refuse") return TqmbSimPairing::Refuse;
  if (text == "cancel") return TqmbSimPairing::Cancel;
  field.Fail("unknown pairing " + qmbSimQuoted(text) +
             R"(, expected "accept", "refuse" or "cancel")");
}

TqmbSimRadioProfile readRadio(const Field& field) {
  TqmbSimRadioProfile radio;
  radio.Api = readStack(field.Required("stack"));
  radio.Address = readAddress(field.Required("address"));
  if (const auto name = field.Member("name")) radio.Name = name->Text();
  radio.Present = readPresence(field);
  if (const auto fails = field.Member("inquiryFails")) radio.InquiryFails = readWindows(*fails);
  if (const auto fails = field.Member("setNameFails")) radio.SetNameFails = fails->Flag();
  return radio;
}

TqmbSimPhoneProfile readPhone(const Field& field, std::bitset<QMB_STACK_COUNT> radios,
                              const std::filesystem::path& baseFolder) {
  TqmbSimPhoneProfile phone;
  phone.Address = readAddress(field.Required("address"));
  if (const auto name = field.Member("name")) phone.Name = name->Text();
  if (const auto classOfDevice = field.Member("class")) {
    phone.ClassOfDevice = readClassOfDevice(*classOfDevice);
  }
  // With no "seenBy" the phone is seen by every radio the scenario declares.
  phone.SeenBy = radios;
  if (const auto seenBy = field.Member("seenBy")) {
    // A given list replaces the default, so an empty list means no radio sees the phone.
    phone.SeenBy.reset();
    for (const Field& item : seenBy->Items()) {
      const TqmbBluetoothApi api = readStack(item);
      if (!radios.test(api))
        item.Fail(std::string("no radio on stack ") + qmbSimQuoted(qmbStackName(api)));
      phone.SeenBy.set(api);
    }
  }
  phone.Present = readPresence(field);
  phone.Records = readRecords(field);
  if (const auto pin = field.Member("pin")) phone.Pin = pin->Text();
  if (const auto pairing = field.Member("pairing")) phone.Pairing = readPairing(*pairing);
  // The push server is read last, after the records, and is given the phone built so far.
  phone.Push = qmbReadSimPush(field, phone, baseFolder);
  return phone;
}

}  // namespace

TqmbSimScenario qmbReadSimScenario(const std::string& jsonText,
                                   const std::filesystem::path& baseFolder) {
  Json document;
  try {
    document = Json::parse(jsonText);
  } catch (const Json::exception& error) {  // malformed, or a number too large for a double
    // Parse errors get the same "scenario: " prefix as errors on the root field.
    throw qmbEScenario(std::string("scenario: ") + error.what());
  }
  const Field root(document, "");
  TqmbSimScenario scenario;
  scenario.BaseFolder = baseFolder;
  if (const auto timeScale = root.Member("timeScale")) {
    scenario.TimeScale = timeScale->Number();
    // Zero or a negative scale is refused.
    if (scenario.TimeScale <= 0) timeScale->Fail("must be a positive number");
  }

  std::bitset<QMB_STACK_COUNT> radios;
  for (const Field& item : root.Required("radios").Items()) {
    TqmbSimRadioProfile radio = readRadio(item);
    // One radio per stack: a second radio on the same stack fails on its "stack" field.
    if (radios.test(radio.Api)) {
      item.Required("stack").Fail(std::string(qmbSimQuoted(qmbStackName(radio.Api))) +
                                  " has a radio already");
    }
    radios.set(radio.Api);
    scenario.Radios.push_back(std::move(radio));
  }

  std::set<TqmbBdAddr> addresses;
  if (const auto phones = root.Member("phones")) {
    for (const Field& item : phones->Items()) {
      TqmbSimPhoneProfile phone = readPhone(item, radios, baseFolder);
      // The set spots a repeated address, and the error points at the later phone's "address".
      if (!addresses.insert(phone.Address).second) {
        item.Required("address").Fail(qmbSimQuoted(qmbAddressToString(phone.Address)) +
                                      " is declared twice");
      }
      scenario.Phones.push_back(std::move(phone));
    }
  }
  return scenario;
}

TqmbSimScenario qmbLoadSimScenario(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw qmbEScenario(file.string() + ": cannot be read");
  std::ostringstream text;
  text << stream.rdbuf();
  // Relative paths in the scenario are resolved against the file's own folder.
  return qmbReadSimScenario(text.str(), file.parent_path());
}

}  // namespace qmb
