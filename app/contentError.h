// A phone's content could not be prepared; the text is shown to the operator.
#pragma once

#include <stdexcept>
#include <string>

namespace olvenar {

class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace olvenar
