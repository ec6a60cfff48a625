#pragma once

#include "Provider.h"

#include <QByteArray>
#include <QString>

// The file a connection string "FILE NAME=<path>" names, "" when it names none.
QString DataLinkFileName(const QString &connectionString);

// Parses a data-link file's bytes: UTF-16LE with a byte-order mark (8-bit text
// accepted too), "[oledb]", ";" comment lines, one initstring of Key=Value
// pairs separated by ";". Raises EOleException naming fileName when the
// contents are not a data-link file.
DataLinkProperties ParseDataLink(const QByteArray &bytes, const QString &fileName);

// Reads and parses the file; EOleException when it is missing, a folder or unreadable.
DataLinkProperties ReadDataLinkFile(const QString &fileName);
