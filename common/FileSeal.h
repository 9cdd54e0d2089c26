#pragma once

// A seal at the end of a recording (a measure log, a demonstration file, a
// work or stage file, the record of a run's files):
// the four letters "SEAL" and the CRC-32 of every byte before them, as a
// little-endian 32-bit word. A byte changed anywhere in the recording, or
// in the seal, no longer matches, where a check of the counts against the
// length sees only a file cut or lengthened.
//
// Recordings written before the seal existed end without one; they are
// read as they stand (their counts and length still checked), since the
// logs kept in the "Bad" folder and the work files a run left rely on it.
// A recording that ends in a seal is only read when the seal matches.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace FileSeal {

inline constexpr std::size_t Size = 8;

// CRC-32 (the polynomial of ISO-HDLC, reflected, 0xEDB88320).
std::uint32_t Crc32(std::string_view bytes);

// The bytes with their seal appended.
std::string Sealed(std::string bytes);

struct TOpened {
  bool Sealed = false;    // the bytes ended in a seal, and it matched
  std::string_view Body;  // the recording without its seal
};

// The recording inside the bytes; nothing when they end in a seal that
// does not match them.
std::optional<TOpened> Open(std::string_view bytes);

// How a reader names the fault of bytes that Open refuses.
inline constexpr std::string_view MismatchFault = "its check value does not match its bytes";

// The recording inside the bytes, sealed or of a layout from before the
// seal; nothing, with `error` MismatchFault, when Open refuses them.
std::optional<std::string_view> Body(std::string_view bytes, std::string& error);

}  // namespace FileSeal
