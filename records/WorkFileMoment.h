#pragma once

// The date and time that lead each slot's block in the work files of every
// kind: six 32-bit words, year, month, day, hour, minute, second.

#include "common/BinaryStream.h"

#include <array>
#include <cstdint>

namespace WorkFileMoment {

inline void Write(TBinaryWriter& out, const std::array<std::uint32_t, 3>& date,
                  const std::array<std::uint32_t, 3>& time) {
  for (const auto* words : {&date, &time})
    for (std::uint32_t value : *words)
      out.WriteUInt32(value);
}

inline void Read(TBinaryReader& in, std::array<std::uint32_t, 3>& date, std::array<std::uint32_t, 3>& time) {
  for (std::uint32_t& value : date)
    value = in.ReadUInt32("date");
  for (std::uint32_t& value : time)
    value = in.ReadUInt32("time");
}

}  // namespace WorkFileMoment
