// The optional modules a connection can create by name, in the order names are tested.
#pragma once

#include <memory>
#include <string>

#include "protocol/module.h"

namespace wirelesscollaborationprotocol {

using ModuleFactory = std::unique_ptr<Module> (*)(Platform*, Protocol*, Role);

struct OptionalModuleEntry {
    const char* name;
    ModuleFactory create;
};

// Exact, case-sensitive lookup; nullptr for a name outside the table.
const OptionalModuleEntry* findOptionalModule(const std::string& name);

}  // namespace wirelesscollaborationprotocol
