#include "records/SaveAttempt.h"

#include "platform/dbkit/ServerSaves.h"

#include <cstring>

namespace SaveAttempt {

std::string NewIdentity() { return ServerSaves::NewIdentity(); }

namespace {

template <typename T>
void AppendRaw(std::string& bytes, std::span<const T> values) {
  const std::uint64_t count = values.size();
  bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
  bytes.append(reinterpret_cast<const char*>(values.data()), values.size_bytes());
}

}  // namespace

void Append(std::string& bytes, std::span<const float> values) { AppendRaw(bytes, values); }
void Append(std::string& bytes, std::span<const int> values) { AppendRaw(bytes, values); }
void Append(std::string& bytes, std::span<const bool> values) { AppendRaw(bytes, values); }
void Append(std::string& bytes, std::string_view text) { AppendRaw(bytes, std::span<const char>(text)); }

}  // namespace SaveAttempt
