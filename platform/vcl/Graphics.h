#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// A stored colour: red in the lowest byte, green in the next, blue in the
// third; values with the top byte 0xFF name a system colour role.
using TColor = quint32;

enum : TColor {
    clBlack = 0x000000,
    clWhite = 0xFFFFFF,
    clBlue = 0xFF0000,
    clWindow = 0xFF000005,
    clWindowText = 0xFF000008,
    clHighlight = 0xFF00000D,
    clHighlightText = 0xFF00000E,
    clBtnShadow = 0xFF000010,
};

// The colour a stored value stands for; system roles come from the
// application's palette.
QColor ColorToQColor(TColor color);

// A stored font: Height is negative for a character height in pixels.
struct TFontSpec {
    QString Name;
    int Height = -11;
    bool Bold = false;
    TColor Color = clWindowText;
};

// The QFont for a stored font (pixel size from Height; the family falls back
// to what the system has when Name is missing).
QFont FontToQFont(const TFontSpec &font);
