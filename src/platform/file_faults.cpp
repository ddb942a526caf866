/*
 * Holds one armed fault at a time: failFileCall arms it (an nth below 1 leaves it unarmed), and
 * injectedFileError counts calls of that kind.
 */
#include "platform/file_faults.h"

namespace {

struct ArmedFault {
    bool armed = false;
    FileCall call = FileCall::Write;
    int remaining = 0;  // calls of that kind until the failing one
    int error = 0;
};

ArmedFault fault;

}  // namespace

void failFileCall(FileCall call, int nth, int error) {
    fault = ArmedFault{nth >= 1, call, nth, error};
}

void stopFailingFileCalls() {
    fault = ArmedFault{};
}

int injectedFileError(FileCall call) {
    // With nth 2, the first matching call drops remaining to 1 and passes; the second drops it to
    // 0, fires once and disarms.
    if (!fault.armed || fault.call != call || --fault.remaining > 0) {
        return 0;
    }
    fault.armed = false;
    return fault.error;
}
