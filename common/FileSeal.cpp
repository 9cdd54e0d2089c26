/*
 * Appends and checks the eight-byte seal. Sealed writes the mark and the body's CRC-32 after the
 * body, and Open reads both back from the last eight bytes. Body turns Open's refusal into
 * MismatchFault.
 */
#include "common/FileSeal.h"

#include "common/BinaryStream.h"

#include <array>

namespace FileSeal {
namespace {

constexpr std::string_view Mark = "SEAL";

constexpr std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Each table entry is built by eight shift steps, with the reversed polynomial XORed in
    // whenever a set low bit falls out.
    for (int k = 0; k < 8; ++k)
      c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  static constexpr std::array<std::uint32_t, 256> table = CrcTable();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes)
    crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string Sealed(std::string bytes) {
  TBinaryWriter seal;
  seal.WriteBytes(Mark);
  seal.WriteUInt32(Crc32(bytes));
  bytes += seal.Take();
  return bytes;
}

std::optional<TOpened> Open(std::string_view bytes) {
  // Bytes that are too short, or that lack the mark in their last eight bytes, are taken as an
  // unsealed recording and returned whole with Sealed false.
  if (bytes.size() < Size || bytes.substr(bytes.size() - Size, Mark.size()) != Mark)
    return TOpened{false, bytes};
  const std::string_view body = bytes.substr(0, bytes.size() - Size);
  TBinaryReader in(bytes.substr(bytes.size() - Size + Mark.size()));
  // A present mark with a wrong checksum is refused outright.
  if (in.ReadUInt32("checksum") != Crc32(body))
    return std::nullopt;
  return TOpened{true, body};
}

std::optional<std::string_view> Body(std::string_view bytes, std::string& error) {
  const std::optional<TOpened> opened = Open(bytes);
  if (!opened) {
    error = MismatchFault;
    return std::nullopt;
  }
  return opened->Body;
}

}  // namespace FileSeal
