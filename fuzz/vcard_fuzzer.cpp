// Feeds arbitrary bytes to the card reader as a file's text, then writes every card it read and
// reads that back: a malformed quoted-printable value may fail with qmbEvCardFormat, but nothing
// may crash or read past a line or the list, and the writer's own output must always read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vcard/qmbvCard.h"
#include "vcard/qmbvCardText.h"

namespace {

void RereadWrittenCard(const qmb::TqmbvCard& card) {
  qmb::TqmbvCardLines lines;
  card.SaveToStrings(lines);
  qmb::TqmbvCard again;
  try {
    again.LoadFromStrings(lines);
  } catch (const qmb::qmbEvCardFormat&) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const qmb::TqmbvCardLines lines = qmb::qmbvCardTextLines(bytes);

  qmb::TqmbvCards cards;
  try {
    cards.LoadFromStrings(lines);
  } catch (const qmb::qmbEvCardFormat&) {
  }
  for (std::size_t i = 0; i < cards.Count(); ++i)
    RereadWrittenCard(cards.Items(i));

  // The bare lines as one card, the way a stored campaign is read.
  qmb::TqmbvCard card;
  try {
    card.LoadFromStrings(lines);
    RereadWrittenCard(card);
  } catch (const qmb::qmbEvCardFormat&) {
  }
  return 0;
}
