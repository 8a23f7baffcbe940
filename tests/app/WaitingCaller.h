#pragma once
// A caller of `vellix --wait` as the instance sees it: both ends of a
// connection, the instance's end handed to the opener as the waiting caller's.
#include "platform/system/SystemInstanceSocket.h"

#include <sys/socket.h>

struct WaitingCaller {
    int caller = -1;
    int instance = -1;
    WaitingCaller()
    {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            caller = pair[0];
            instance = pair[1];
        }
    }
    ~WaitingCaller() { SystemSocketClose(caller); }
    // The instance answered or went.
    bool LetGo() const { return SystemSocketWaitReadable(caller, 0); }
    // The instance's answer (-1 when there is none to read).
    int Answer() const
    {
        unsigned char reply[4];
        if (!SystemSocketRead(caller, reply, 4, 1000))
            return -1;
        return reply[0] | reply[1] << 8 | reply[2] << 16 | reply[3] << 24;
    }
};
