#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Root of the program's failures. Every failure carries its message; the
// address it was raised at is noted when it is made, for the fatal report.
class Exception : public std::exception {
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &Message() const { return m_message; }
    void SetMessage(const QString &message);

    // The class name the reports show ("EConvertError", ...).
    virtual const char *ClassName() const { return "Exception"; }

    // Code address of the statement that raised the failure (the caller of
    // the exception's constructor); null when it could not be found.
    void *RaiseAddress() const { return m_address; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
    void *m_address = nullptr;
};

#define ACESSOS_EXCEPTION_CLASS(Name, Parent)                                                      \
    class Name : public Parent {                                                                   \
    public:                                                                                        \
        using Parent::Parent;                                                                      \
        const char *ClassName() const override { return #Name; }                                   \
    };

ACESSOS_EXCEPTION_CLASS(EAbort, Exception)
ACESSOS_EXCEPTION_CLASS(EConvertError, Exception)
ACESSOS_EXCEPTION_CLASS(EStringListError, Exception)
ACESSOS_EXCEPTION_CLASS(EDatabaseError, Exception)
ACESSOS_EXCEPTION_CLASS(EOleError, Exception)
ACESSOS_EXCEPTION_CLASS(EOutOfMemory, Exception)
ACESSOS_EXCEPTION_CLASS(EOutOfResources, EOutOfMemory)

// A data-access call that failed; ErrorCode is the call's result code.
class EOleSysError : public EOleError {
public:
    EOleSysError(const QString &message, qint32 errorCode)
        : EOleError(message), m_errorCode(errorCode) {}
    const char *ClassName() const override { return "EOleSysError"; }
    qint32 ErrorCode() const { return m_errorCode; }

private:
    qint32 m_errorCode;
};

// A data-access call that failed with a description from the provider.
class EOleException : public EOleSysError {
public:
    EOleException(const QString &message, qint32 errorCode, const QString &source = QString())
        : EOleSysError(message, errorCode), m_source(source) {}
    const char *ClassName() const override { return "EOleException"; }
    const QString &Source() const { return m_source; }

private:
    QString m_source;
};
