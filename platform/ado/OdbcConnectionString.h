#pragma once

#include "Provider.h"

#include <QString>

// Where a SQL Server Data Source points: "host", "host\instance",
// "host,port", each optionally with a "tcp:" prefix.
struct SqlServerAddress {
    QString host;
    QString instance;
    QString port; // empty: the driver's default (or the instance's port)
};

// EOleException naming the data-link file when the Data Source is malformed.
SqlServerAddress ParseSqlServerDataSource(const QString &dataSource, const QString &origin);

// One "KEY={value};" pair. FreeTDS ends a braced value at the first "};" and
// does not undo a doubled "}", so the value goes in as it is and a value
// holding "};" (which could add a key) is refused with EOleException.
QString OdbcPair(const QString &key, const QString &value, const QString &what,
                 const QString &origin);

// The ODBC connection string for the SQL Server providers (FreeTDS driver):
// Data Source, Initial Catalog, User ID, Password. EOleException when the
// data-link file gives no Data Source.
QString SqlServerOdbcConnectionString(const DataLinkProperties &properties);

// The ODBC connection string for MSDASQL: Data Source as the DSN, or the
// Extended Properties as they stand; User ID and Password added.
QString MsdasqlOdbcConnectionString(const DataLinkProperties &properties);

// The name the data-link file is reported by in messages.
QString DataLinkOrigin(const DataLinkProperties &properties);
