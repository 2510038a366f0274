/*
 * Wraps a node of a parsed JSON scenario together with its dotted path, so that every type check
 * or missing key raises qmbEScenario naming where it happened. Member and Items hand out child
 * fields whose paths extend the parent's, and the typed readers check the JSON type before
 * converting. Fields hold references, so the parsed document must outlive them. Small helpers for
 * quoting and hex parsing are shared by the scenario readers.
 */
#include "backends/sim/qmbSimScenarioField.h"

#include <charconv>

#include "backends/sim/qmbSimScenario.h"

namespace qmb {

void TqmbSimField::Fail(const std::string& what) const {
  // The root field has an empty path, so its errors read "scenario: ...".
  throw qmbEScenario((path_.empty() ? std::string("scenario") : path_) + ": " + what);
}

std::optional<TqmbSimField> TqmbSimField::Member(const char* key) const {
  if (!value_.is_object()) Fail("must be an object");
  const auto found = value_.find(key);
  if (found == value_.end()) return std::nullopt;
  return TqmbSimField(*found, path_.empty() ? key : path_ + "." + key);
}

TqmbSimField TqmbSimField::Required(const char* key) const {
  auto member = Member(key);
  // The path is built for the absent key so the message names it, as in "radios[0].stack:
  // missing".
  if (!member) TqmbSimField(value_, path_.empty() ? key : path_ + "." + key).Fail("missing");
  return *member;
}

std::vector<TqmbSimField> TqmbSimField::Items() const {
  if (!value_.is_array()) Fail("must be a list");
  std::vector<TqmbSimField> items;
  for (std::size_t index = 0; index < value_.size(); ++index) {
    // Element paths add an index to the list's own, as in "phones[2]".
    items.emplace_back(value_[index], path_ + "[" + std::to_string(index) + "]");
  }
  return items;
}

std::string TqmbSimField::Text() const {
  if (!value_.is_string()) Fail("must be a text");
  return value_.get<std::string>();
}

double TqmbSimField::Number() const {
  if (!value_.is_number()) Fail("must be a number");
  return value_.get<double>();
}

bool TqmbSimField::Flag() const {
  if (!value_.is_boolean()) Fail("must be true or false");
  return value_.get<bool>();
}

std::uint64_t TqmbSimField::WholeNumber(std::uint64_t min, std::uint64_t max) const {
  // nlohmann keeps non-negative integers as unsigned, so negative numbers and fractions both fail
  // here along with those out of range.
  if (!value_.is_number_unsigned() || value_.get<std::uint64_t>() < min ||
      value_.get<std::uint64_t>() > max) {
    Fail("must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  }
  return value_.get<std::uint64_t>();
}

std::string qmbSimQuoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::optional<std::uint32_t> qmbSimParseHex(std::string_view digits, std::size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // A trailing non-hex character, as in "1g", stops from_chars early and is rejected, as is a
  // value too large for 32 bits.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string_view qmbSimWithoutHexPrefix(std::string_view text) {
  // Only one prefix is removed, and "0x" alone leaves an empty text that qmbSimParseHex rejects.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  }
  return text;
}

}  // namespace qmb
