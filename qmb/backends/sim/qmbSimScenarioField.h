// Walking a scenario file's JSON: every value knows where it sits, so that errors can name it, as
// in `phones[0].address: "(00:1A" is not a Bluetooth address`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmb {

class TqmbSimField {
 public:
  using Json = nlohmann::json;

  TqmbSimField(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

  const Json& Value() const { return value_; }
  bool IsNull() const { return value_.is_null(); }

  // Raises qmbEScenario with the field's path and what is wrong.
  [[noreturn]] void Fail(const std::string& what) const;

  std::optional<TqmbSimField> Member(const char* key) const;
  TqmbSimField Required(const char* key) const;
  std::vector<TqmbSimField> Items() const;

  std::string Text() const;
  double Number() const;
  bool Flag() const;
  // A whole number from min to max.
  std::uint64_t WholeNumber(std::uint64_t min, std::uint64_t max) const;

 private:
  const Json& value_;
  std::string path_;
};

std::string qmbSimQuoted(const std::string& text);
// Hexadecimal digits only, at most maxDigits of them.
std::optional<std::uint32_t> qmbSimParseHex(std::string_view digits, std::size_t maxDigits);
std::string_view qmbSimWithoutHexPrefix(std::string_view text);

}  // namespace qmb
