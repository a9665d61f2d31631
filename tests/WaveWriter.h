#pragma once
// Sound files written by tests: a PCM WAVE whose header may claim more than it holds.

#include <cstddef>
#include <cstdint>
#include <string>

namespace wave_writer {

inline void Put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A PCM WAVE: its header claims `claimed` bytes of data and holds `held`.
inline std::string Wave(std::uint32_t rate, int channels, int bits, std::uint32_t claimed,
                        std::size_t held) {
  std::string fmt;
  const auto frameBytes = static_cast<std::uint32_t>(channels * bits / 8);
  Put(fmt, 1, 2);
  Put(fmt, static_cast<std::uint32_t>(channels), 2);
  Put(fmt, rate, 4);
  Put(fmt, rate * frameBytes, 4);
  Put(fmt, frameBytes, 2);
  Put(fmt, static_cast<std::uint32_t>(bits), 2);
  std::string body = "WAVEfmt ";
  Put(body, 16, 4);
  body += fmt + "data";
  Put(body, claimed, 4);
  body += std::string(held, '\x80');
  std::string out = "RIFF";
  Put(out, static_cast<std::uint32_t>(body.size()), 4);
  return out + body;
}

}  // namespace wave_writer
