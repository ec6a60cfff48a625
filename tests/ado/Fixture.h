#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class TADOConnection;
class TADOQuery;

// Bytes of a data-link file as Windows writes it: UTF-16LE with a byte-order
// mark, CRLF line ends, the [oledb] line and its comment.
QByteArray WindowsDataLink(const QString &initString);

void WriteFile(const QString &path, const QByteArray &bytes);

// Makes the folder current for the lifetime of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString &path);
    ~CurrentFolder();

private:
    QString m_previous;
};

// A station database in a temporary folder: postos and configpostos with
// NOCASE text columns, the given extra statements run after the tables are
// made, and Talvex.UDL naming it next to it.
class StationDatabase {
public:
    explicit StationDatabase(const QStringList &statements = {});
    bool ok() const { return m_ok; }
    QString folder() const { return m_dir.path(); }
    QString databasePath() const { return m_dir.filePath(QStringLiteral("postos.db")); }

    // Rows of a statement run directly on the file, each cell as text
    // ("<NULL>" for NULL).
    QList<QStringList> Select(const QString &sql) const;
    bool Run(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// The dialog's three components with their stored settings.
struct StoredComponents {
    StoredComponents();
    ~StoredComponents();
    TADOConnection *cn;
    TADOQuery *q_postos;
    TADOQuery *q_upd;
    std::unique_ptr<class QObject> owner;
};

// One execution of q_upd for a station.
void Write(StoredComponents &c, int posto, const QVariant &local);
