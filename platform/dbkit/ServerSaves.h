#pragma once

// The identities of the saves a folder on the database server holds: the
// table "halvetra_saves" of the folder's schema, one row per committed save
// that carried an identity, written inside the save's own transaction, so
// that the row is there exactly when the save is. When the answer to a
// COMMIT is lost on the way, the row tells whether the save was kept.

#include "platform/dbkit/ResultCodes.h"

#include <chrono>
#include <string>
#include <string_view>

class TServerConnection;

namespace ServerSaves {

inline constexpr std::string_view Table = "halvetra_saves";

// A new identity for a save: 128 random bits as text.
std::string NewIdentity();

// The statement that makes the table (a folder's creation runs it too).
std::string CreateStatement(std::string_view schema);
// Makes the table when a folder of an older layout lacks it.
TDbError Ensure(TServerConnection& connection, std::string_view schema);
// Notes the identity inside the open transaction.
TDbError Record(TServerConnection& connection, std::string_view schema, std::string_view identity);
// Whether a save of the identity was committed.
TDbError Find(TServerConnection& connection, std::string_view schema, std::string_view identity, bool& saved);
// Ends the server's process of a session that broke (a session may end
// one of its own role's) and waits until the server no longer lists it:
// after that, nothing of what it was doing can still be committed.
TDbError EndSession(TServerConnection& connection, int backendPid, std::chrono::steady_clock::duration deadline);

}  // namespace ServerSaves
