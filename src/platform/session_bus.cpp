/*
 * Decides from the environment and the filesystem whether a session bus already exists. The
 * address variable is checked first, so a non-empty address skips the stat entirely.
 */
#include "platform/session_bus.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

namespace {

constexpr const char* AddressVariable = "DBUS_SESSION_BUS_ADDRESS";

bool addressGiven() {
    const char* address = ::getenv(AddressVariable);
    return address != nullptr && *address != '\0';
}

// Where D-Bus looks for the user's bus when no address is given.
bool userBusSocketExists() {
    const char* runtime = ::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return false;
    }
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status {};
    // A file at that path that is not a socket, such as a leftover regular file, counts as no bus.
    return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

void keepToAnExistingSessionBus() {
    if (!addressGiven() && !userBusSocketExists()) {
        ::setenv(AddressVariable, "disabled:", 1);
    }
}
