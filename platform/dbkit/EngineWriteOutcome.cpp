// TEngine: a write that is a save of its own, whose commit's answer is lost
// with the link to the database server. The store asks the server at once
// whether the write was kept (by the identity the write carried); when the
// server cannot be asked then, the engine keeps the write as unsettled, and
// its next write asks first: a write the server kept is taken as this
// engine's own (the row as stored, the cursor on it) and never made twice.

#include "platform/dbkit/EngineState.h"
#include "platform/dbkit/ServerSaves.h"

#include <bit>

namespace {

// The language text that tells that an unsettled write was kept.
constexpr int KeptText = 8040;
constexpr int Information = 64;

// Equal values, a real by its bits (a NaN is the NaN it was).
bool SameValue(const TSqlValue& a, const TSqlValue& b) {
  const auto* x = std::get_if<double>(&a);
  const auto* y = std::get_if<double>(&b);
  if (x && y)
    return std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(*y);
  return a == b;
}

bool SameWrite(const TWriteMark& a, const TWriteMark& b) {
  if (a.Kind != b.Kind || a.Key != b.Key || a.Values.size() != b.Values.size())
    return false;
  for (std::size_t i = 0; i < a.Values.size(); ++i)
    if (a.Values[i].first != b.Values[i].first || !SameValue(a.Values[i].second, b.Values[i].second))
      return false;
  return true;
}

}  // namespace

std::string TEngine::WriteIdentity() const {
  // Inside a transaction the transaction's save carries the identity.
  return Database->InTransaction() ? std::string() : ServerSaves::NewIdentity();
}

void TEngine::KeepUnsettledWrite(std::string identity, const TWriteMark& write, std::int64_t written,
                                 TRowValues stored) {
  if (identity.empty())
    return;
  State->Unsettled = std::make_unique<TState::TUnsettledWrite>(
      TState::TUnsettledWrite{std::move(identity), write, written, std::move(stored)});
}

bool TEngine::UnsettledDeleteOf(std::int64_t key) const {
  return State->Unsettled && State->Unsettled->Write.Kind == TWriteMark::TKind::Delete &&
         State->Unsettled->Write.Key == key;
}

std::optional<short> TEngine::SettleEarlierWrite(const TWriteMark& write, std::int64_t& key) {
  if (!State->Unsettled)
    return std::nullopt;
  bool saved = false;
  // Not known yet (the server does not answer): nothing is written, so
  // nothing twice.
  if (TDbError error = Database->WasSaved(State->Unsettled->Identity, saved))
    return Report(error, true);
  const std::unique_ptr<TState::TUnsettledWrite> earlier = std::move(State->Unsettled);
  if (!saved)
    return std::nullopt;
  // Kept: it counts as the engine's own write that committed.
  NoteOwnChange();
  switch (earlier->Write.Kind) {
  case TWriteMark::TKind::Insert: break;
  case TWriteMark::TKind::Rewrite: KeepRowWritten(earlier->Write.Key, earlier->Stored); break;
  case TWriteMark::TKind::Delete: ForgetRowAsRead(earlier->Write.Key); break;
  case TWriteMark::TKind::Layout: State->AbsentColumns.clear(); break;
  }
  WinMsg(Meaning(KeptText, Subject()), Information);
  if (!SameWrite(earlier->Write, write))
    return std::nullopt;
  // This write is the one kept: it is not made again.
  key = earlier->Write.Kind == TWriteMark::TKind::Insert ? earlier->Written : earlier->Write.Key;
  if (earlier->Write.Kind == TWriteMark::TKind::Insert || earlier->Write.Kind == TWriteMark::TKind::Rewrite) {
    TDbError moved;
    if (const auto row = Navigator().Row(key, moved))
      State->Position = *row;
  }
  return DbResult::Ok;
}
