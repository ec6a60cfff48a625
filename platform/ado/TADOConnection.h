#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TADOQuery;
class Provider;

// The connection to the station database. The connection string names a
// data-link file (read from the current directory each time the connection
// opens) whose Provider picks the provider; the stored Provider is the default.
class TADOConnection : public QObject {
    Q_OBJECT
public:
    // Fails with Exception "Error creating object.  Please verify that the
    // Microsoft Data Access Components 2.1 (or later) have been properly
    // installed" when no database driver can be loaded.
    explicit TADOConnection(QObject *owner);
    ~TADOConnection() override; // closes a connection still open; never throws

    QString ConnectionString;
    QString Provider;
    bool LoginPrompt = true;
    bool KeepConnection = true;
    int ConnectionTimeout = 15; // seconds
    int CommandTimeout = 30;    // seconds

    bool Connected() const;
    // true opens (nothing when open), false closes (nothing when closed).
    // Opening failures raise EOleException with the provider's description.
    void SetConnected(bool connected);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // Close explicitly, as the owner's destruction does; may raise.
    void Close();

    // Used by the queries: connect when closed, and the end of a use, after
    // which a connection with KeepConnection false closes by itself when no
    // transaction and no open result hold it.
    class ::Provider &provider();
    void EnsureConnected();
    void UseEnded();
    void RegisterQuery(TADOQuery *query);
    void UnregisterQuery(TADOQuery *query);

private:
    std::unique_ptr<class ::Provider> m_provider;
    std::vector<TADOQuery *> m_queries;
    bool m_inTransaction = false;
};
