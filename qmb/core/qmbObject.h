// The base of the library's components: every event passes its component as Sender.
#pragma once

namespace qmb {

class TObject {
 public:
  virtual ~TObject() = default;
};

}  // namespace qmb
