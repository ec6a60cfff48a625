#include "OdbcConnectionString.h"

#include "OleErrors.h"

namespace {

QString Get(const DataLinkProperties &properties, const char *key)
{
    const auto it = properties.find(QLatin1String(key));
    return it == properties.end() ? QString() : it->second;
}

[[noreturn]] void Fail(const QString &origin, const QString &what)
{
    RaiseOleException(origin + u' ' + what, OleCode::Fail);
}

} // namespace

QString DataLinkOrigin(const DataLinkProperties &properties)
{
    const QString file = Get(properties, "file name");
    if (file.isEmpty())
        return QStringLiteral("The connection string");
    return QStringLiteral("The data-link file \"%1\"").arg(file);
}

SqlServerAddress ParseSqlServerDataSource(const QString &dataSource, const QString &origin)
{
    QString text = dataSource.trimmed();
    if (text.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        text = text.mid(4).trimmed();
    SqlServerAddress address;
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0) {
        address.port = text.mid(comma + 1).trimmed();
        text = text.left(comma).trimmed();
        bool ok = false;
        const int port = address.port.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            Fail(origin,
                 QStringLiteral("gives the Data Source \"%1\", whose port \"%2\" is no port number")
                     .arg(dataSource, address.port));
    }
    const qsizetype slash = text.indexOf(u'\\');
    if (slash >= 0) {
        address.instance = text.mid(slash + 1).trimmed();
        text = text.left(slash).trimmed();
    }
    // "." and "(local)" are Windows' names for the local machine.
    if (text == QLatin1String(".") ||
        text.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        text = QStringLiteral("localhost");
    address.host = text;
    if (address.host.isEmpty())
        Fail(origin,
             QStringLiteral("gives the Data Source \"%1\", which names no server").arg(dataSource));
    return address;
}

QString OdbcPair(const QString &key, const QString &value, const QString &what,
                 const QString &origin)
{
    if (value.contains(QLatin1String("};")))
        Fail(origin, QStringLiteral("gives a %1 holding \"};\", which the ODBC driver cannot take")
                         .arg(what));
    return key + QLatin1String("={") + value + QLatin1String("};");
}

namespace {

// The login of the data-link file, as the ODBC keys UID and PWD.
QString OdbcCredentials(const DataLinkProperties &properties, const QString &origin)
{
    QString text;
    const QString user = Get(properties, "user id");
    if (!user.isEmpty())
        text += OdbcPair(QStringLiteral("UID"), user, QStringLiteral("User ID"), origin);
    const QString password = Get(properties, "password");
    if (!password.isEmpty())
        text += OdbcPair(QStringLiteral("PWD"), password, QStringLiteral("Password"), origin);
    return text;
}

} // namespace

QString SqlServerOdbcConnectionString(const DataLinkProperties &properties)
{
    const QString origin = DataLinkOrigin(properties);
    const QString dataSource = Get(properties, "data source");
    if (dataSource.trimmed().isEmpty())
        Fail(origin, QStringLiteral("gives no Data Source (the server to connect to)"));
    const SqlServerAddress address = ParseSqlServerDataSource(dataSource, origin);

    QString server = address.host;
    if (!address.instance.isEmpty() && address.port.isEmpty())
        server += u'\\' + address.instance; // FreeTDS asks the server's browser for the port
    QString text = QStringLiteral("DRIVER={FreeTDS};");
    text += OdbcPair(QStringLiteral("SERVER"), server, QStringLiteral("Data Source"), origin);
    if (!address.port.isEmpty())
        text += OdbcPair(QStringLiteral("PORT"), address.port, QStringLiteral("port"), origin);
    const QString catalog = Get(properties, "initial catalog");
    if (!catalog.isEmpty())
        text += OdbcPair(QStringLiteral("DATABASE"), catalog, QStringLiteral("Initial Catalog"),
                         origin);
    text += OdbcCredentials(properties, origin);
    // FreeTDS's "auto" version falls back to older protocols after a timed-out
    // login and then waits without any time limit. SQL Server answers a 7.4
    // login with the version it speaks, so no fallback is needed.
    text += QStringLiteral("TDS_Version={7.4};ClientCharset={UTF-8};");
    return text;
}

QString MsdasqlOdbcConnectionString(const DataLinkProperties &properties)
{
    const QString origin = DataLinkOrigin(properties);
    const QString dataSource = Get(properties, "data source");
    QString extended = Get(properties, "extended properties").trimmed();
    QString text;
    if (!dataSource.trimmed().isEmpty()) {
        text = OdbcPair(QStringLiteral("DSN"), dataSource.trimmed(), QStringLiteral("Data Source"),
                        origin);
    } else if (extended.contains(QLatin1String("dsn="), Qt::CaseInsensitive) ||
               extended.contains(QLatin1String("driver="), Qt::CaseInsensitive)) {
        // The Extended Properties are an ODBC connection string of their own.
        text = extended;
        if (!text.endsWith(u';'))
            text += u';';
        extended.clear();
    } else {
        Fail(origin, QStringLiteral("gives no Data Source (the ODBC data source to use)"));
    }
    text += OdbcCredentials(properties, origin);
    if (!extended.isEmpty()) {
        text += extended;
        if (!text.endsWith(u';'))
            text += u';';
    }
    return text;
}
