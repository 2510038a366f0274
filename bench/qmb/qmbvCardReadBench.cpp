// Reading a card whose note is folded over many lines, plain and quoted-printable: the time per
// line must stay flat as the card grows (the reported complexity is linear).
#include <benchmark/benchmark.h>

#include <string>

#include "vcard/qmbvCard.h"

namespace {

using namespace qmb;

// A card with a note of `folds` continuation lines, folded plainly or with soft line breaks.
TqmbvCardLines FoldedCard(std::int64_t folds, bool quotedPrintable) {
  TqmbvCardLines lines = {"BEGIN:VCARD", "VERSION:2.1", "FN:Ann"};
  lines.push_back(quotedPrintable ? "NOTE;ENCODING=QUOTED-PRINTABLE:=41=" : "NOTE:start");
  for (std::int64_t i = 0; i < folds; ++i)
    lines.push_back(quotedPrintable ? "=42=" : " more");
  lines.push_back(quotedPrintable ? "=43" : " end");
  lines.push_back("TEL:1");
  lines.push_back("END:VCARD");
  return lines;
}

void ReadFolded(benchmark::State& state, bool quotedPrintable) {
  const TqmbvCardLines lines = FoldedCard(state.range(0), quotedPrintable);
  for (auto _ : state) {
    TqmbvCards cards;
    cards.LoadFromStrings(lines);
    benchmark::DoNotOptimize(cards.Items(0).ExplanatoryInfo.Note);
  }
  state.SetComplexityN(state.range(0));
}

void BM_vCardPlainFolds(benchmark::State& state) {
  ReadFolded(state, false);
}

void BM_vCardSoftBreaks(benchmark::State& state) {
  ReadFolded(state, true);
}

}  // namespace

BENCHMARK(BM_vCardPlainFolds)->RangeMultiplier(4)->Range(5'000, 80'000)->Complexity();
BENCHMARK(BM_vCardSoftBreaks)->RangeMultiplier(4)->Range(5'000, 80'000)->Complexity();

BENCHMARK_MAIN();
