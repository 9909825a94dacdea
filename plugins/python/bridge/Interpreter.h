#pragma once

namespace TAVRO::Python {

// The one interpreter of the process. Start makes it run (or takes the one the process already
// has), adds the `tavro` module and leaves the GIL free: it is taken only while Python runs.
// Finish ends the interpreter it started, unless NumPy was loaded into it: NumPy cannot be
// loaded again into a later interpreter of the same process, so that interpreter stays, idle,
// for the next start. Both need the GIL free.
bool StartInterpreter();
void FinishInterpreter();
bool InterpreterRunning();

} // namespace TAVRO::Python
