// A hook for the crash trials (tools/crash-trials.py): with REDTILE_CRASH_AT=NAME@N in the
// environment, the Nth pass through the point called NAME kills the process on the spot with
// SIGKILL, as a flat battery or the system's task killer would, so the trials can stop the game
// at exactly the moments that matter (inside a payout's store transaction, right after a video's
// completion message); REDTILE_CRASH_LOG=FILE lists every pass instead. Without the variables a
// point costs one load of a flag.
#pragma once

namespace util {

void CrashPoint(const char* name);

}  // namespace util
