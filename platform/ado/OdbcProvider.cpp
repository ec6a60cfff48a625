#include "OdbcProvider.h"

#include "OdbcConnectionString.h"
#include "OleErrors.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

namespace {

// QODBC has no setting for a statement's time limit; the statement handle it
// allocates in prepare() takes SQL_ATTR_QUERY_TIMEOUT before it executes.
void SetQueryTimeout(const QSqlQuery &query, int seconds)
{
    if (seconds <= 0 || !query.result())
        return;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
        return;
    SQLHANDLE statement = *static_cast<const SQLHANDLE *>(handle.constData());
    if (statement)
        SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

} // namespace

void OdbcProvider::Open(const DataLinkProperties &properties, int connectionTimeout)
{
    const QString connection = m_kind == Kind::SqlServer ? SqlServerOdbcConnectionString(properties)
                                                         : MsdasqlOdbcConnectionString(properties);
    const auto password = properties.find(QStringLiteral("password"));
    m_secret = password == properties.end() ? QString() : password->second;

    QSqlDatabase db = AddDatabase(QStringLiteral("QODBC"));
    db.setDatabaseName(connection);
    if (connectionTimeout > 0)
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(connectionTimeout));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        Close();
        Raise(error, OleCode::Fail, QStringLiteral("Cannot connect to the database"));
    }
}

QSqlQuery OdbcProvider::Run(const QString &statement, const std::vector<BoundValue> &values,
                            int commandTimeout)
{
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        Raise(query.lastError(), OleCode::ErrorsInCommand);
    SetQueryTimeout(query, commandTimeout);
    for (const BoundValue &value : values)
        query.addBindValue(ToSqlValue(value));
    if (!query.exec())
        Raise(query.lastError(), OleCode::ErrorsInCommand);
    return query;
}

ResultSet OdbcProvider::Query(const QString &statement, const std::vector<BoundValue> &values,
                              int commandTimeout)
{
    QSqlQuery query = Run(statement, values, commandTimeout);
    // A batch may give row counts before its rows.
    while (!query.isSelect() && query.nextResult()) {
    }
    if (query.lastError().isValid())
        Raise(query.lastError(), OleCode::ErrorsInCommand);

    ResultSet result;
    if (query.isSelect()) {
        const QSqlRecord record = query.record();
        for (int c = 0; c < record.count(); ++c)
            result.columns << record.fieldName(c);
        while (query.next()) {
            std::vector<QVariant> row;
            row.reserve(record.count());
            for (int c = 0; c < record.count(); ++c)
                row.push_back(query.value(c));
            result.rows.push_back(std::move(row));
        }
        if (query.lastError().isValid())
            Raise(query.lastError(), OleCode::ErrorsInCommand);
        while (query.nextResult()) {
        }
        if (query.lastError().isValid())
            Raise(query.lastError(), OleCode::ErrorsInCommand);
    }
    return result;
}

int OdbcProvider::Execute(const QString &statement, const std::vector<BoundValue> &values,
                          int commandTimeout)
{
    QSqlQuery query = Run(statement, values, commandTimeout);
    int affected = qMax(0, query.numRowsAffected());
    // SQL Server reports an error of a later statement of the batch only when
    // its result is reached: walk every result so none goes unseen.
    while (query.nextResult())
        affected += qMax(0, query.numRowsAffected());
    if (query.lastError().isValid())
        Raise(query.lastError(), OleCode::ErrorsInCommand);
    return affected;
}
