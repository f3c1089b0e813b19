#pragma once

// The PostgreSQL schema of the account server, its migrations, and the statements it prepares.

#include "PgConnection.h"

#include <string>
#include <vector>

namespace accountd {

// Brings the database to the newest schema version; false with the reason in error (also when
// the database is newer than this server).
bool migratePostgresSchema(PgConnection& connection, std::string& error);

const std::vector<PgStatement>& postgresStatements();

} // namespace accountd
