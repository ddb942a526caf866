// The session bus the program is given: a bus that is there stays in use;
// with none, D-Bus is told that there is none, so that it starts no bus of its
// own (which would leave a daemon running and its address under ~/.dbus).

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/services.h"
#include "support/scratch_folder.h"

namespace {

constexpr const char* AddressVariable = "DBUS_SESSION_BUS_ADDRESS";

std::optional<std::string> environmentValue(const char* name) {
    const char* value = ::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void setOrUnset(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// A listening socket where the user's bus would be.
void makeBusSocket(const std::string& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(socket);  // the socket file stays
}

struct BusCase {
    const char* name;
    std::optional<std::string> address;   // DBUS_SESSION_BUS_ADDRESS before the start
    bool userBus;                         // $XDG_RUNTIME_DIR/bus is a socket
    std::optional<std::string> expected;  // DBUS_SESSION_BUS_ADDRESS after it
};

void PrintTo(const BusCase& c, std::ostream* out) {
    *out << c.name;
}

class SessionBus : public ::testing::TestWithParam<BusCase>, protected ScratchFolder {
  protected:
    SessionBus() : ScratchFolder("runtime") {}

    void SetUp() override {
        savedAddress_ = environmentValue(AddressVariable);
        savedRuntime_ = environmentValue("XDG_RUNTIME_DIR");
        std::filesystem::permissions(folder(),
                                     std::filesystem::perms::owner_all);  // as Qt wants it
        ::setenv("XDG_RUNTIME_DIR", folder().c_str(), 1);
        setOrUnset(AddressVariable, GetParam().address);
    }

    void TearDown() override {
        shutdownServices();
        setOrUnset(AddressVariable, savedAddress_);
        setOrUnset("XDG_RUNTIME_DIR", savedRuntime_);
    }

  private:
    std::optional<std::string> savedAddress_;
    std::optional<std::string> savedRuntime_;
};

TEST_P(SessionBus, IsKeptWhenThereAndDisabledWhenNot) {
    const BusCase& c = GetParam();
    if (c.userBus) {
        makeBusSocket(path("bus"));
    }
    ASSERT_TRUE(initServices());
    EXPECT_EQ(environmentValue(AddressVariable), c.expected);
}

const BusCase busCases[] = {
    {"AnAddressGivenIsKept", "unix:path=/run/user/1000/bus", false, "unix:path=/run/user/1000/bus"},
    {"TheUsersBusIsLeftForDBusToFind", std::nullopt, true, std::nullopt},
    {"NoBusAtAllIsDisabled", std::nullopt, false, "disabled:"},
    {"AnEmptyAddressIsNoBus", "", false, "disabled:"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SessionBus, ::testing::ValuesIn(busCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
