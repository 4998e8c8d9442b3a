#pragma once

// Points this process's ODBC driver manager (ODBCSYSINI) at a private copy of
// the system's driver list with every driver's logging off; Debian's list has
// the PostgreSQL driver write a world-readable log of each connection to
// /tmp. Call before the first ODBC connection; later calls do nothing.
bool useQuietOdbcDriverList();
