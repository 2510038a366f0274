// What the command-line parsers share.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace olvenar {

// The whole decimal number the text is, when it lies from min to max; nullopt for anything else
// (signs, spaces, trailing characters, overflow).
inline std::optional<std::uint32_t> WholeNumber(std::string_view text, std::uint32_t min,
                                                std::uint32_t max) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

}  // namespace olvenar
