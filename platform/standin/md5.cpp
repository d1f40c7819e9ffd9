#include "platform/md5.h"

#include <array>
#include <bit>
#include <cmath>

namespace {

using platform::Md5Context;

constexpr size_t kSteps = 64;
constexpr size_t kBlockSize = sizeof(Md5Context::Block);

uint32_t Addend(size_t step) {
  static const auto addends = [] {
    std::array<uint32_t, kSteps> table{};
    for (size_t i = 0; i < kSteps; ++i) table[i] = static_cast<uint32_t>(std::ldexp(std::fabs(std::sin(i + 1)), 32));
    return table;
  }();
  return addends[step];
}

uint32_t WordAt(const Md5Context& context, size_t index) {
  const uint8_t* bytes = &context.Block[4 * (index % 16)];
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
}

void Digest(Md5Context& context) {
  constexpr int kRotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
  auto [a, b, c, d] = context.State;
  for (size_t step = 0; step < kSteps; ++step) {
    const size_t round = step / 16;
    const uint32_t mixes[] = {(b & c) | (~b & d), (d & b) | (~d & c), b ^ c ^ d, c ^ (b | ~d)};
    const size_t words[] = {step, 5 * step + 1, 3 * step + 5, 7 * step};
    const uint32_t sum = a + mixes[round] + Addend(step) + WordAt(context, words[round]);
    a = d;
    d = c;
    c = b;
    b += std::rotl(sum, kRotations[round][step % 4]);
  }
  context.State[0] += a;
  context.State[1] += b;
  context.State[2] += c;
  context.State[3] += d;
}

void Feed(Md5Context& context, uint8_t byte) {
  context.Block[context.Length++ % kBlockSize] = byte;
  if (context.Length % kBlockSize == 0) Digest(context);
}

}  // namespace

void OSK_MD5Init(Md5Context* context) { *context = {.State = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}}; }

void OSK_MD5Update(Md5Context* context, const void* data, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) Feed(*context, static_cast<const uint8_t*>(data)[i]);
}

void OSK_MD5Final(uint8_t* digest, Md5Context* context) {
  const uint64_t bits = context->Length * 8;
  Feed(*context, 0x80);
  while (context->Length % kBlockSize != kBlockSize - sizeof bits) Feed(*context, 0);
  for (size_t i = 0; i < sizeof bits; ++i) Feed(*context, static_cast<uint8_t>(bits >> 8 * i));
  for (size_t i = 0; i < platform::kMd5DigestSize; ++i) {
    digest[i] = static_cast<uint8_t>(context->State[i / 4] >> 8 * (i % 4));
  }
}
