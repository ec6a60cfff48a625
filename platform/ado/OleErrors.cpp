#include "OleErrors.h"

#include "Exception.h"

#include <QObject>

QString TrimOleDescription(const QString &description)
{
    qsizetype end = description.size();
    while (end > 0 && (description.at(end - 1).unicode() <= 32 || description.at(end - 1) == u'.'))
        --end;
    return description.left(end);
}

QString OleSysErrorMessage(qint32 code)
{
    return QLatin1String("OLE error ") +
           QString::number(static_cast<quint32>(code), 16).toUpper().rightJustified(8, u'0');
}

void RaiseOleException(const QString &description, qint32 code)
{
    QString message = TrimOleDescription(description);
    if (message.isEmpty())
        message = OleSysErrorMessage(code);
    throw EOleException(message, code);
}

void RaiseDatabaseError(const QString &text, const QObject *component)
{
    const QString name = component ? component->objectName() : QString();
    if (name.isEmpty())
        throw EDatabaseError(text);
    throw EDatabaseError(QStringLiteral("%1: %2").arg(name, text));
}

QString WithoutSecret(QString text, const QString &secret)
{
    if (!secret.isEmpty())
        text.replace(secret, QLatin1String("****"));
    return text;
}
