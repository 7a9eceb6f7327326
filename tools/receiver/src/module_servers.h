#pragma once

#include <string>

namespace testreceiver {

// Puts a simulated presenter of the moderation list on a place of the split layout (0 to 3; -1 takes
// it off) and tells every sender with moderation; false with a reason when that cannot be.
bool placePresenter(const std::string& presenterId, int where, std::string* reason);

// Ends the moderator's role as a receiver does on its own (its user ends moderation): every sender
// with moderation is told it is an attendee; false with a reason when nobody moderates.
bool dropModerator(std::string* reason);

// Registers the receiver halves of the optional modules the receiver serves.
void registerModuleServers();

}  // namespace testreceiver
