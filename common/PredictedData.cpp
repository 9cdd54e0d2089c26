/*
 * Turns the patient's predicted-value record into bytes and back. ToBytes writes the name and
 * identifier as fixed-width character fields, then nine 32-bit integers; FromBytes reads them back
 * in that same order.
 */
#include "common/PredictedData.h"

#include "common/BinaryStream.h"
#include "common/Utf8.h"

#include <cstring>

namespace {

// Cuts the text at its first NUL and keeps at most N - 1 bytes. The field is zero-filled first, so
// it always ends in a NUL.
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view text) {
  const std::string_view kept = Utf8::Truncate(text.substr(0, text.find('\0')), N - 1);
  std::memset(field, 0, N);
  std::memcpy(field, kept.data(), kept.size());
}

// strnlen stops at N, so a field with no NUL gives at most N characters.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

void PREDICTED_DATA::SetName(std::string_view name) { CopyField(Name, name); }
void PREDICTED_DATA::SetId(std::string_view id) { CopyField(Id, id); }
std::string PREDICTED_DATA::GetName() const { return FieldText(Name); }
std::string PREDICTED_DATA::GetId() const { return FieldText(Id); }

std::string PREDICTED_DATA::ToBytes() const {
  TBinaryWriter out;
  out.WriteChars(GetName(), NameSize);
  out.WriteChars(GetId(), IdSize);
  // This order must match the reads in FromBytes field for field.
  for (const std::int32_t value : {Age, Height, Weight, Sex, Reserved, BirthYear, BirthMonth, BirthDay, Unit})
    out.WriteInt32(value);
  return out.Take();
}

std::optional<PREDICTED_DATA> PREDICTED_DATA::FromBytes(std::string_view bytes) {
  TBinaryReader in(bytes);
  PREDICTED_DATA data;
  data.SetName(in.ReadChars(NameSize, "name"));
  data.SetId(in.ReadChars(IdSize, "identifier"));
  data.Age = in.ReadInt32("age");
  data.Height = in.ReadInt32("height");
  data.Weight = in.ReadInt32("weight");
  data.Sex = in.ReadInt32("sex");
  data.Reserved = in.ReadInt32("reserved");
  data.BirthYear = in.ReadInt32("birth year");
  data.BirthMonth = in.ReadInt32("birth month");
  data.BirthDay = in.ReadInt32("birth day");
  data.Unit = in.ReadInt32("unit system");
  // The reader is checked only once, after every read; short or failed input yields no record at
  // all.
  if (!in.Ok())
    return std::nullopt;
  return data;
}
