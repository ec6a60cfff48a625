#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Turns a T-SQL batch, as the SQL Server providers would get it, into the
// statements SQLite runs one by one: the batch split at ";" and at the start
// of a new statement, DECLARE @name type and SET @name = value kept as
// variable steps, ISNULL(a, b) renamed IFNULL, and every "?" and every @name
// use replaced by a "?" bound to a value. Quoted literals, quoted names and
// comments pass unchanged.
namespace tsql {

// Where the value of one "?" of a translated statement comes from.
struct ValueSource {
    int parameter = -1; // index into the batch's parameter values, or -1
    QString variable;   // lower-cased @name when parameter is -1
};

struct Step {
    enum Kind { Declare, Assign, Statement };
    Kind kind = Statement;
    QString sql;                     // Assign: "SELECT <expression>"; Statement: the SQLite text
    std::vector<ValueSource> values; // one per "?" of sql, in order
    QString variable;                // Assign: the target, lower-cased
    QStringList names, types;        // Declare: the variables and their types, lower-cased
};

// EOleException for a DECLARE or SET it cannot read.
std::vector<Step> TranslateBatch(const QString &text);

// The parts of a batch, split as TranslateBatch splits it (for tests).
QStringList SplitBatch(const QString &text);

} // namespace tsql
