#pragma once

// How the tables of a folder are kept on the database server: the folder
// is a schema of the server's database, each table a table of it named
// like the table file ("names.db"), and the schema's catalog
// "halvetra_tables" names each table's kind, layout and collation (what a
// table file keeps in its own table "about"). Text keys compare byte by
// byte (collation "C"), as the folded keys on SQLite do; REAL columns are
// double precision, BLOBs bytea; a key the server gives comes from an
// identity column, whose numbers are never given twice.

#include "platform/dbkit/ResultCodes.h"

#include <string>
#include <string_view>
#include <vector>

struct TTableSchema;
struct TTableColumn;

namespace ServerTables {

inline constexpr std::string_view Catalog = "halvetra_tables";

// Whether a name can be a folder's schema or a table's name on the
// server: printable, no quotes, at most 63 bytes.
bool IsFitName(std::string_view name);
// The column's declaration as the server takes it.
std::string Declaration(const TTableColumn& column);
// The statements that make a table of a kind (its catalog row apart).
std::vector<std::string> CreateStatements(const TTableSchema& schema, std::string_view qualifiedName);
// The statements that make a folder: its schema, its catalog and the table
// of its saves' identities (ServerSaves).
std::vector<std::string> FolderStatements(std::string_view schema);

}  // namespace ServerTables
