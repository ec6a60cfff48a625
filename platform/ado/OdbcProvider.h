#pragma once

#include "QtSqlProvider.h"

#include <QSqlQuery>

// SQL Server (the SQLOLEDB family, through the FreeTDS ODBC driver) and
// MSDASQL (any ODBC data source), on Qt's QODBC driver. The statements go to
// the server as their text with the values bound to the "?" markers.
class OdbcProvider : public QtSqlProvider {
public:
    enum class Kind { SqlServer, Msdasql };
    explicit OdbcProvider(Kind kind) : m_kind(kind) {}

    void Open(const DataLinkProperties &properties, int connectionTimeout) override;
    ResultSet Query(const QString &statement, const std::vector<BoundValue> &values,
                    int commandTimeout) override;
    int Execute(const QString &statement, const std::vector<BoundValue> &values,
                int commandTimeout) override;

private:
    // Prepares, binds and executes; the query is left on its first result.
    QSqlQuery Run(const QString &statement, const std::vector<BoundValue> &values,
                  int commandTimeout);

    Kind m_kind;
};
