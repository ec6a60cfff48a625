#pragma once

#include "QtSqlProvider.h"

// The embedded station database (Qt's QSQLITE driver). Data Source is the
// database file, relative to the current folder; it must exist and be an
// SQLite database. The statements written for SQL Server run through the
// T-SQL adaptor, unchanged as stored.
class SqliteProvider : public QtSqlProvider {
public:
    void Open(const DataLinkProperties &properties, int connectionTimeout) override;
    ResultSet Query(const QString &statement, const std::vector<BoundValue> &values,
                    int commandTimeout) override;
    int Execute(const QString &statement, const std::vector<BoundValue> &values,
                int commandTimeout) override;

private:
    // Runs the batch step by step; the first statement that returns columns
    // gives the result. Returns the rows the statements changed.
    int Run(const QString &statement, const std::vector<BoundValue> &values, ResultSet *result);
};
