// Feeds arbitrary text to the XML reader and the folder-listing reader, walking everything they
// return, so a read past any buffer shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "obex/qmbOBEXFileSystem.h"
#include "obex/qmbXML.h"

namespace {

std::size_t Walk(const qmb::TqmbXMLElement& element, int depth) {
  if (element.Name.empty() || depth > 256) std::abort();
  std::size_t count = 1;
  for (const auto& [name, value] : element.Attributes) {
    if (name.empty() || element.Attribute(name) == nullptr) std::abort();
    count += value.size();
  }
  for (const auto& child : element.Children)
    count += Walk(*child, depth + 1);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto root = qmb::qmbReadXML(text)) {
    Walk(*root, 1);
    if (const auto* listing = root->Find("folder-listing")) {
      if (listing->Name != "folder-listing") std::abort();
    }
  }
  const auto objects = qmb::qmbReadFolderListing(text);
  for (int i = 0; i < objects->Count(); ++i) {
    const qmb::TqmbFileSystemObject* object = objects->Items(i);
    if (!object->IsFile && object->Size != 0) std::abort();
    if (object->Permissions > 7) std::abort();
  }
  return 0;
}
