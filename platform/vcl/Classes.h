#pragma once

#include <QObject>

#include <functional>

using TObject = QObject;

using TNotifyEvent = std::function<void(TObject *Sender)>;

// What the close of a form does after OnClose.
enum TCloseAction : unsigned char { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
