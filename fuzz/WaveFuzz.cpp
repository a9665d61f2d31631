// Any bytes through the checks a sound file passes before the mixer sees it: once trimmed, no
// chunk and no RIFF size claims a byte past the end of the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/sound/Wave.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken trimming: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace wave = platform::wave;
  std::vector<std::uint8_t> bytes(data, data + size);
  if (!wave::IsRiffWave(bytes) || bytes.size() < 12) return 0;
  const wave::Facts facts = wave::TrimClaims(bytes);
  Check(platform::ReadLittleEndian(bytes, 4, 4) <= bytes.size() - 8, "RIFF size past the end");
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint64_t chunk = platform::ReadLittleEndian(bytes, at + 4, 4);
    Check(chunk <= bytes.size() - at - 8, "chunk past the end");
    at += 8 + chunk + (chunk & 1);
  }
  Check(facts.dataBytes <= bytes.size(), "data past the end");
  wave::ConvertedBytes(facts, {44100, 16, 2});
  wave::ConvertedBytes(facts, {8000, 8, 1});
  return 0;
}
