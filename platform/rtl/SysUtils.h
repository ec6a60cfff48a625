#pragma once

#include <QString>

// Text to 32-bit signed integer: leading blanks, one sign, decimal or
// hexadecimal ("$", "x", "X", "0x", "0X"). Raises EConvertError
// "'%s' is not a valid integer value" on any other text.
qint32 StrToInt(const QString &text);

// Plain decimal text of the value.
QString IntToStr(qint32 value);
