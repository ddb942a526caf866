// A seam for tests of the file service: makes one of its system calls fail
// as a full disk, a removed medium or a refusing filesystem would. The
// programs never arm it; unarmed it costs one comparison a call.
#pragma once

// The calls of a replacement, in the order it makes them: the temporary
// file made, its owner set, the data written, its mode set, each extended
// attribute copied, the data flushed, the rename, the folder flushed (a
// second Sync).
enum class FileCall {
    CreateTemporary,
    ChangeOwner,
    Write,
    ChangeMode,
    CopyAttributes,
    Sync,
    Rename
};

// The `nth` call of that kind from now on (1 for the next one) fails with
// the system error number `error`, and only that one. Replaces a fault armed
// before.
void failFileCall(FileCall call, int nth, int error);

// Disarms the seam.
void stopFailingFileCalls();

// For the file service: 0 when the call may go ahead, else the error
// number it must fail with. Counts the call.
int injectedFileError(FileCall call);
