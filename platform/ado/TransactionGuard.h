#pragma once

class TADOConnection;

// Begins a transaction on the connection; rolls it back when it goes out of
// scope without Commit (so a failed statement undoes its partial work).
class TransactionGuard {
public:
    explicit TransactionGuard(TADOConnection *connection);
    ~TransactionGuard(); // rolls back unless committed; never throws
    void Commit();

    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

private:
    TADOConnection *m_connection;
    bool m_done = false;
};
