// A scenario's load stops early once the program is asked to end (SIGINT,
// SIGTERM): the tables of a game nobody will play are not read on, so the
// program ends soon after the request.
#pragma once

namespace model {

// True once the program was asked to end.
bool LoadingStopped();

}  // namespace model
