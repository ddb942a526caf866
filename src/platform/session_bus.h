// The desktop's session bus, as the program leaves it (internal to the
// services layer).
#pragma once

// When the environment names no session bus (DBUS_SESSION_BUS_ADDRESS unset
// or empty) and the user's runtime folder holds none ($XDG_RUNTIME_DIR/bus),
// sets DBUS_SESSION_BUS_ADDRESS to "disabled:" for this process, an address
// that no connection can be made to. Otherwise nothing changes, so a bus that
// is there is used as before.
//
// Why: Qt asks for the session bus for its desktop integration (the
// accessibility bridge, global menus). Without one, D-Bus "autolaunches" a bus
// for the X display: it runs dbus-launch, which leaves a daemon behind and
// writes its address under ~/.dbus. A bus started for one program serves
// nothing, and the program must leave nothing in the home folder. Must run
// before the application object is made.
void keepToAnExistingSessionBus();
