// The one way the process ends once it runs: restore the terminal once, wait for the work that
// must not be cut off, flush, and leave without running destructors under live threads.
#pragma once

#include <functional>

namespace plovet::base {

/// Sets the action that puts the terminal back as it was (cooked mode, cursor shown); the code
/// that changed the terminal sets it and clears it (an empty function) once it has restored the
/// terminal itself. Thread-safe.
void SetTerminalRestore(std::function<void()> restore);

/// Runs the terminal restore action at most once per setting; later calls do nothing until a
/// new action is set. Thread-safe; the action runs on the calling thread.
void RestoreTerminal();

/// Adds work that ExitProcess waits for before the process ends (pending tracking-file
/// writes). Runs in the order added. Thread-safe.
void AddExitWait(std::function<void()> wait);

/// Ends the process with `status` & 0xff: restores the terminal, runs the exit waits, flushes
/// standard output and error (stdio and iostreams), then _exit. Callable from any thread; when
/// several threads call it, the first one ends the process and the others block until it has.
/// No static destructor or atexit handler runs, so threads still running cannot meet destroyed
/// objects.
[[noreturn]] void ExitProcess(int status);

}  // namespace plovet::base
