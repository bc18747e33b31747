#pragma once

// The desktop's word to the player after a failure: the report itself is written by the core

namespace Velmor
{
/// Registers the exit handler that shows the "Unexpected Crash" notice after a failure. The notice
/// is skipped when VELMOR_NO_CRASH_BOX=1 (a message box blocks forever without a user)
void RegisterCrashNotice();
} // namespace Velmor
