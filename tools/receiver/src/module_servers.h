#pragma once

namespace testreceiver {

// Registers the receiver halves of the optional modules the receiver serves.
void registerModuleServers();

}  // namespace testreceiver
