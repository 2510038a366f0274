#include "qmbSimScenarioReader.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "qmbFuncs.h"
#include "qmbSimRecords.h"

namespace qmb {

namespace {

using Json = nlohmann::json;

constexpr std::uint32_t kFirstRecordHandle = 0x00010000;
constexpr std::uint32_t kMaxClassOfDevice = 0xFFFFFF;
constexpr int kMaxRfcommChannel = 30;

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A value of the file together with where it sits, so that errors can name it.
class Field {
 public:
  Field(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

  const Json& Value() const { return value_; }

  [[noreturn]] void Fail(const std::string& what) const {
    throw qmbEScenario((path_.empty() ? std::string("scenario") : path_) + ": " + what);
  }

  std::optional<Field> Member(const char* key) const {
    if (!value_.is_object()) Fail("must be an object");
    const auto found = value_.find(key);
    if (found == value_.end()) return std::nullopt;
    return Field(*found, path_.empty() ? key : path_ + "." + key);
  }

  Field Required(const char* key) const {
    auto member = Member(key);
    if (!member) Field(value_, path_.empty() ? key : path_ + "." + key).Fail("missing");
    return *member;
  }

  std::vector<Field> Items() const {
    if (!value_.is_array()) Fail("must be a list");
    std::vector<Field> items;
    for (std::size_t index = 0; index < value_.size(); ++index) {
      items.emplace_back(value_[index], path_ + "[" + std::to_string(index) + "]");
    }
    return items;
  }

  std::string Text() const {
    if (!value_.is_string()) Fail("must be a text");
    return value_.get<std::string>();
  }

  double Number() const {
    if (!value_.is_number()) Fail("must be a number");
    return value_.get<double>();
  }

  bool Flag() const {
    if (!value_.is_boolean()) Fail("must be true or false");
    return value_.get<bool>();
  }

 private:
  const Json& value_;
  std::string path_;
};

// Hexadecimal digits only, at most maxDigits of them.
std::optional<std::uint32_t> parseHex(std::string_view digits, std::size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string_view withoutHexPrefix(std::string_view text) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  }
  return text;
}

TqmbBluetoothApi readStack(const Field& field) {
  const std::string name = field.Text();
  TqmbBluetoothApi api;
  if (!qmbStackFromName(name, api)) field.Fail("unknown stack " + quoted(name));
  return api;
}

TqmbBdAddr readAddress(const Field& field) {
  const std::string text = field.Text();
  if (!qmbIsValidAddress(text)) field.Fail(quoted(text) + " is not a Bluetooth address");
  return qmbStringToAddress(text);
}

TqmbSimWindows readWindows(const Field& field) {
  TqmbSimWindows windows;
  for (const Field& item : field.Items()) {
    if (!item.Value().is_array() || item.Value().size() != 2) item.Fail("must be [start, end]");
    const std::vector<Field> edges = item.Items();
    TqmbSimWindow window;
    window.Start = edges[0].Number();
    if (window.Start < 0) edges[0].Fail("must not be negative");
    if (!edges[1].Value().is_null()) {
      window.End = edges[1].Number();
      if (*window.End <= window.Start) edges[1].Fail("must be after the start");
    }
    windows.push_back(window);
  }
  return windows;
}

TqmbSimWindows readPresence(const Field& owner) {
  const auto present = owner.Member("present");
  return present ? readWindows(*present) : TqmbSimWindows{TqmbSimWindow{}};
}

std::uint32_t readClassOfDevice(const Field& field) {
  const Json& value = field.Value();
  std::optional<std::uint32_t> classOfDevice;
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= kMaxClassOfDevice) {
    classOfDevice = value.get<std::uint32_t>();
  } else if (value.is_string()) {
    classOfDevice = parseHex(withoutHexPrefix(value.get<std::string>()), 6);
  }
  if (!classOfDevice) field.Fail(value.dump() + " is not a class of device");
  return *classOfDevice;
}

// "0x1105" for a 16-bit UUID of the Bluetooth base, or a whole GUID.
TqmbGuid readUuid(const Field& field) {
  const std::string text = field.Text();
  const std::string_view digits = withoutHexPrefix(text);
  if (digits.size() != text.size()) {
    if (const auto value = parseHex(digits, 4)) return qmbShortUuid(*value);
  } else if (TqmbGuid guid; qmbStringToGuid(text, guid)) {
    return guid;
  }
  field.Fail(quoted(text) + " is not a UUID");
}

std::vector<std::uint8_t> readHexBytes(const Field& field) {
  const std::string text = field.Text();
  std::vector<std::uint8_t> bytes;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const auto value = word.size() == 2 ? parseHex(word, 2) : std::nullopt;
    if (!value) field.Fail(quoted(text) + " is not hexadecimal bytes");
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
  field.Fail("unknown pairing " + quoted(text) + R"(, expected "accept", "refuse" or "cancel")");
}

TqmbSimRadioSpec readRadio(const Field& field) {
  TqmbSimRadioSpec radio;
  radio.Api = readStack(field.Required("stack"));
  radio.Address = readAddress(field.Required("address"));
  if (const auto name = field.Member("name")) radio.Name = name->Text();
  radio.Present = readPresence(field);
  if (const auto fails = field.Member("inquiryFails")) radio.InquiryFails = readWindows(*fails);
  if (const auto fails = field.Member("setNameFails")) radio.SetNameFails = fails->Flag();
  return radio;
}

TqmbSimPhoneSpec readPhone(const Field& field, std::bitset<QMB_STACK_COUNT> radios) {
  TqmbSimPhoneSpec phone;
  phone.Address = readAddress(field.Required("address"));
  if (const auto name = field.Member("name")) phone.Name = name->Text();
  if (const auto classOfDevice = field.Member("class")) {
    phone.ClassOfDevice = readClassOfDevice(*classOfDevice);
  }
  phone.SeenBy = radios;
  if (const auto seenBy = field.Member("seenBy")) {
    phone.SeenBy.reset();
    for (const Field& item : seenBy->Items()) {
      const TqmbBluetoothApi api = readStack(item);
      if (!radios.test(api))
        item.Fail(std::string("no radio on stack ") + quoted(qmbStackName(api)));
      phone.SeenBy.set(api);
    }
  }
  phone.Present = readPresence(field);
  phone.Records = readRecords(field);
  if (const auto pin = field.Member("pin")) phone.Pin = pin->Text();
  if (const auto pairing = field.Member("pairing")) phone.Pairing = readPairing(*pairing);
  return phone;
}

}  // namespace

TqmbSimScenario qmbReadSimScenario(const std::string& jsonText,
                                   const std::filesystem::path& baseFolder) {
  Json document;
  try {
    document = Json::parse(jsonText);
  } catch (const Json::parse_error& error) {
    throw qmbEScenario(std::string("scenario: ") + error.what());
  }
  const Field root(document, "");
  TqmbSimScenario scenario;
  scenario.BaseFolder = baseFolder;
  if (const auto timeScale = root.Member("timeScale")) {
    scenario.TimeScale = timeScale->Number();
    if (scenario.TimeScale <= 0) timeScale->Fail("must be a positive number");
  }

  std::bitset<QMB_STACK_COUNT> radios;
  for (const Field& item : root.Required("radios").Items()) {
    TqmbSimRadioSpec radio = readRadio(item);
    if (radios.test(radio.Api)) {
      item.Required("stack").Fail(std::string(quoted(qmbStackName(radio.Api))) +
                                  " has a radio already");
    }
    radios.set(radio.Api);
    scenario.Radios.push_back(std::move(radio));
  }

  std::set<TqmbBdAddr> addresses;
  if (const auto phones = root.Member("phones")) {
    for (const Field& item : phones->Items()) {
      TqmbSimPhoneSpec phone = readPhone(item, radios);
      if (!addresses.insert(phone.Address).second) {
        item.Required("address").Fail(quoted(qmbAddressToString(phone.Address)) +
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
  return qmbReadSimScenario(text.str(), file.parent_path());
}

}  // namespace qmb
