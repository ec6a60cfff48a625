#pragma once

#include <QString>
#include <QStringList>

// The stored lines joined, each followed by CR LF, the last one included.
QString JoinStatementLines(const QStringList &lines);

// Colon markers (":name" outside quoted literals, not "::") become "?"; "::"
// outside literals becomes ":". A name ends at a blank, ",", ";", ")", CR, LF
// or the end. Literals open and close at ', " or `.
QString ReplaceParameterMarkers(const QString &text);
