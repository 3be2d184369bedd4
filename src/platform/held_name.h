// File names a running copy of the program keeps for itself (its temporary report), so that two
// copies working on one folder never share such a file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/session.h"

namespace qtx::files {

// Holds `path` for this copy until the result goes. The hold is a lock on a hidden file beside
// the name (".tempfile.dat.lock" for "tempfile.dat"), which the system lets go when the process
// ends however it ends, so a name a crashed copy held is free again; the lock file itself goes
// when the hold is let go, unless it is no longer the one held (HeldName::still_held).
//
// Nothing when another running copy holds the name, or when something other than a plain file
// stands under the name or its lock file (a folder, a FIFO, a link): the caller takes another
// name then. Nothing as well when the folder takes no lock file at all (it does not exist, is
// read-only or full); then `failure`, when given, says why as the system puts it, and stays
// empty on every other road.
std::unique_ptr<HeldName> hold_name(std::string_view path, std::string* failure = nullptr);

}  // namespace qtx::files
