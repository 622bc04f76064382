// Reading speed and memory of large documents. Memory is the peak of what
// the heap holds while parsing beyond what it held before, per input byte,
// counting each block as malloc lays it out (usable size plus its header).
//
//   xml_reader_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "xml/Document.h"

namespace {

// Measures how fast documents of four shapes parse and how much heap a parse holds at its peak.
// The replaced allocation functions pass their blocks to Count, which keeps a running total and a
// high-water mark. Measure lowers the mark to the current total, parses, and takes the difference.
// Both counters belong to the whole process, so parses must not overlap.
std::atomic<long long> heapNow{0};
std::atomic<long long> heapPeak{0};

void Count(void* block, int sign) {
  if (!block) return;
  const long long size = static_cast<long long>(malloc_usable_size(block) + sizeof(std::size_t));
  const long long now = heapNow += sign * size;
  long long peak = heapPeak.load();
  // A failed exchange loads the stored peak into peak, so the loop retries only while now is still
  // higher and never lowers a mark another thread has raised.
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// These replace the global allocation functions with malloc and free, which
// the optimiser, seeing both inlined, takes for a mismatched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  // malloc(0) may return null, which the next line would take for exhausted memory, so a request
  // for no bytes asks for one.
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  Count(block, +1);
  return block;
}
void operator delete(void* block) noexcept {
  // Counting comes before freeing: malloc_usable_size needs a block that is still allocated.
  Count(block, -1);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete[](void* block) noexcept {
  operator delete(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  operator delete(block);
}

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

template <typename Piece>
std::string Repeat(std::size_t bytes, const std::string& head, Piece piece,
                   const std::string& tail) {
  std::string out = head;
  // The margin takes the last piece, which may run past bytes: the longest, from LongTexts, has 8
  // + 1000 + 9 = 1017 characters.
  out.reserve(bytes + 1024);
  for (std::size_t i = 0; out.size() < bytes; ++i) out += piece(i);
  return out + tail;
}

void Measure(benchmark::State& state, const std::string& input) {
  double peakBytes = 0;
  for (auto _ : state) {
    const long long before = heapNow.load();
    // The input is already part of before, so it is not counted. The mark outlasts the document,
    // which is why it can be read after the block below has destroyed it.
    heapPeak = before;
    {
      xml::Document document = xml::Document::Parse(input);
      benchmark::DoNotOptimize(document);
    }
    peakBytes = std::max(peakBytes, static_cast<double>(heapPeak.load() - before));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["memory_per_input_byte"] = peakBytes / static_cast<double>(input.size());
}

void ConfigItems(benchmark::State& state) {
  const std::string input = Repeat(
      state.range(0) * kMegabyte, "<?xml version=\"1.0\"?>\n<Config><Options><Position>",
      [](std::size_t i) { return "\n      <Item>" + std::to_string(i % 45 + 1) + "</Item>"; },
      "\n</Position></Options></Config>\n");
  Measure(state, input);
}

void LongTexts(benchmark::State& state) {
  const std::string text(1000, 'x');
  const std::string input = Repeat(
      state.range(0) * kMegabyte, "<Config>",
      [&](std::size_t) { return "<Folder>" + text + "</Folder>"; }, "</Config>");
  Measure(state, input);
}

void EmptyElements(benchmark::State& state) {
  const std::string input = Repeat(
      state.range(0) * kMegabyte, "<r>", [](std::size_t) { return std::string("<a/>"); }, "</r>");
  Measure(state, input);
}

void Nesting(benchmark::State& state) {
  // A level costs 7 bytes, 3 for its start tag and 4 for its end tag: one megabyte gives 1048576 /
  // 7 = 149796 levels.
  const std::size_t depth = state.range(0) * kMegabyte / 7;
  std::string input;
  for (std::size_t i = 0; i < depth; ++i) input += "<e>";
  for (std::size_t i = 0; i < depth; ++i) input += "</e>";
  Measure(state, input);
}

// The arguments are input sizes in megabytes.
BENCHMARK(ConfigItems)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(LongTexts)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyElements)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Nesting)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
