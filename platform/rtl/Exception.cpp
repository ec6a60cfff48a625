#include "Exception.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstring>

namespace {

// True for the mangled name of a constructor ("_ZN<len><class>C1E..." and the
// inherited-constructor forms "CI1"/"CI2"): those frames belong to the
// making of the exception, not to the code that raised it.
bool isConstructorSymbol(const char *name)
{
    if (!name || std::strncmp(name, "_ZN", 3) != 0)
        return false;
    const char *p = name + 3;
    int length = 0;
    while (*p >= '0' && *p <= '9')
        length = length * 10 + (*p++ - '0');
    if (length <= 0 || static_cast<int>(std::strlen(p)) < length + 2)
        return false;
    p += length;
    return p[0] == 'C' && (p[1] == '1' || p[1] == '2' || p[1] == '3' || p[1] == 'I');
}

void *callerOfConstructors()
{
    void *frames[32];
    const int count = backtrace(frames, 32);
    // Frame 0 is this function, frame 1 the Exception constructor itself.
    for (int i = 1; i < count; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) && isConstructorSymbol(info.dli_sname))
            continue;
        // A return address points after the call; step back into it.
        return static_cast<char *>(frames[i]) - 1;
    }
    return nullptr;
}

} // namespace

Exception::Exception(const QString &message)
    : m_message(message), m_what(message.toUtf8()), m_address(callerOfConstructors())
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString &message)
{
    m_message = message;
    m_what = message.toUtf8();
}
