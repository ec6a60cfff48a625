#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TADOConnection;
class TADOQuery;
struct BoundValue;

enum TFieldType { ftUnknown, ftInteger, ftString };

enum TParameterAttribute : unsigned { paSigned = 0x10, paNullable = 0x40, paLong = 0x80 };

// One stored parameter of a query. Value stays set until set again.
class TParameter {
public:
    QString Name;
    unsigned Attributes = 0;
    TFieldType DataType = ftUnknown;
    int Precision = 0;
    int NumericScale = 0;
    int Size = 0;
    QVariant Value; // null until set
};

// The stored parameters, in the order that binds them to the "?" markers.
class TParameters {
public:
    explicit TParameters(TADOQuery *owner) : m_owner(owner) {}
    TParameter *AddParameter(); // appends an empty parameter to fill in
    int Count() const { return static_cast<int>(m_items.size()); }
    TParameter *Items(int index) const { return m_items.at(index).get(); }
    // Case-insensitive (A to Z) look-up, first match; EDatabaseError
    // "<query name>: Parameter '%s' not found" otherwise.
    TParameter *ParamByName(const QString &name) const;

private:
    TADOQuery *m_owner;
    std::vector<std::unique_ptr<TParameter>> m_items;
};

// A column of the current row of an open query.
class TField {
public:
    TField(TADOQuery *query, int column, const QString &name);
    const QString &FieldName() const { return m_name; }
    qint32 AsInteger() const; // NULL reads 0; text goes through StrToInt
    QString AsString() const; // NULL reads ""; integers as decimal text
    bool IsNull() const;

private:
    TADOQuery *m_query;
    int m_column;
    QString m_name;
};

// A stored SQL statement on a connection. Open reads the whole result (a
// client-side cursor); ExecSQL runs a statement that returns no rows.
class TADOQuery : public QObject {
    Q_OBJECT
public:
    explicit TADOQuery(QObject *owner);
    ~TADOQuery() override; // closes when open; never throws

    void SetConnection(TADOConnection *connection);
    TADOConnection *Connection() const { return m_connection; }
    QStringList SQL; // the stored lines
    TParameters *Parameters() { return &m_parameters; }
    const TParameters *Parameters() const { return &m_parameters; }

    void Open(); // nothing when open already
    void Close();
    bool Active() const { return m_active; }
    bool Eof() const;
    void Next();
    // Case-insensitive look-up, first match; EDatabaseError
    // "<query name>: Field '%s' not found" otherwise.
    TField *FieldByName(const QString &name);
    int ExecSQL(); // rows affected

    // Text that reaches the provider: the stored lines joined with CR LF
    // after each, colon markers turned into "?".
    QString StatementText() const;

    // Called by the connection when it goes down: a closed result closes the query.
    void ConnectionClosing();

    // Rows of the open result (for TField).
    QVariant CellValue(int column) const;

private:
    friend class TADOConnection; // clears m_connection when it is destroyed before us
    std::vector<BoundValue> BoundValues() const; // the parameters as sent, in order

    TADOConnection *m_connection = nullptr;
    TParameters m_parameters{this};
    bool m_active = false;
    QStringList m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    std::size_t m_current = 0;
    std::vector<std::unique_ptr<TField>> m_fields;
    QHash<QString, TField *> m_lookups;
};
