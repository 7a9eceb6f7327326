// The usage events the pages report directly when the presenter presses a button, and the two
// fragment forms every analytics event of the bridge is written in. The names, misspellings
// included, are what the collection service's reports are keyed on: they must not be "corrected".
#include "bridge/native_ui_manager.h"

namespace Sender {

// The text starts without an opening brace yet ends with one too many, so it is only the tail of a
// JSON object: whatever text goes before it has to open that object. The name is pasted in
// unescaped and must hold no quote or backslash.
std::string NativeUiManager::eventFragment(const std::string& name) {
    return "\"events\":[{\"name\":\"" + name + "\"}]}";
}

// The name serves twice, as the event's name and as the key of its single parameter:
// MODERATOR_PERMISSION_AUDIO with true ends in "params":{"MODERATOR_PERMISSION_AUDIO":"true"}}]}.
// The value is sent as a quoted string, not as a JSON boolean or number.
std::string NativeUiManager::eventFragment(const std::string& name, const std::string& value) {
    return "\"events\":[{\"name\":\"" + name + "\", \"params\":{\"" + name + "\":\"" + value + "\"}}]}";
}

std::string NativeUiManager::elapsedSeconds(std::chrono::system_clock::time_point since,
                                            std::chrono::system_clock::time_point now) {
    // The cast drops the fraction, so 2.9 seconds gives "2" and anything under a second "0". The
    // system clock can be set back between the two readings, which makes the result negative.
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now - since).count());
}

void NativeUiManager::addEventWithValue(const std::string& name, const std::string& value) {
    // Without a sender the event is dropped, not kept for later.
    if (mAnalyticsSender) mAnalyticsSender->add_event(eventFragment(name, value));
}

void NativeUiManager::REMOTE_VIEW_SCREENSHOT_event() { addEvent("REMOTE_VIEW_SCREENSHOT"); }
void NativeUiManager::REMOTE_VIEW_SAVE_event() { addEvent("REMOTE_VIEW_SAVE"); }
void NativeUiManager::SETTINGS_ONLINE_USER_MANUAL_event() { addEvent("SETTINGS_ONLINE_USER_MANUAL"); }
void NativeUiManager::MODERATOR_MIRROR_event() { addEvent("MODERATOR_MIRROR"); }
void NativeUiManager::MODERATOR_DRAG_AND_DROP_event() { addEvent("MODERATOR_DRAG_AND_DROP"); }
void NativeUiManager::MODERATOR_STOP_event() { addEvent("MODERATOR_STOP"); }
void NativeUiManager::MODERATOR_STOP_All_event() { addEvent("MODERATOR_STOP_All"); }
void NativeUiManager::MODERATOR_REMOVE_event() { addEvent("MODERATOR_REMOVE"); }
void NativeUiManager::MODERATOR_DISCONNECT_ALL_event() { addEvent("MODERATOR_DISCONNECT_ALL"); }

// Enable and disable report under one name and differ only in the value, so both methods of a pair
// must keep the same string, or the two states would land under separate events.
void NativeUiManager::MODERATOR_PERMISSION_PROJECTION_ENABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_PROJECTION", "true");
}
void NativeUiManager::MODERATOR_PERMISSION_PROJECTION_DISABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_PROJECTION", "false");
}
void NativeUiManager::MODERATOR_PERMISSION_AUDIO_ENABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_AUDIO", "true");
}
void NativeUiManager::MODERATOR_PERMISSION_AUDIO_DISABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_AUDIO", "false");
}
void NativeUiManager::MODERATOR_PERMISSION_REMOTE_VIEW_ENABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_REMOTE_VIEW", "true");
}
void NativeUiManager::MODERATOR_PERMISSION_REMOTE_VIEW_DISABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_REMOTE_VIEW", "false");
}
void NativeUiManager::MODERATOR_PERMISSION_SCREEEN_CONTROL_ENABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_SCREEEN_CONTROL", "true");
}
void NativeUiManager::MODERATOR_PERMISSION_SCREEEN_CONTROL_DISABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_SCREEEN_CONTROL", "false");
}
void NativeUiManager::MODERATOR_PERMISSION_SMART_CONTROL_ENABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_SMART_CONTROL", "true");
}
void NativeUiManager::MODERATOR_PERMISSION_SMART_CONTROL_DISABLE_event() {
    addEventWithValue("MODERATOR_PERMISSION_SMART_CONTROL", "false");
}

// This reports only the press; how long the annotation lasted goes out separately as
// MIRROR_ANNOTATION_TIME, from exitAnnotation.
void NativeUiManager::MIRROR_ANNOTATION_event() { addEvent("MIRROR_ANNOTATION"); }
void NativeUiManager::MIRROR_LASER_POINTER_event() { addEvent("MIRROR_LASER_POINTER"); }
void NativeUiManager::MIRROR_ANNOTATION_PEN_event() { addEvent("MIRROR_ANNOTATION_PEN"); }
// Pen and eraser have a method each here, whereas setupRemoteAnnotation tells them apart by
// colour.
void NativeUiManager::MIRROR_ANNOTATION_ERASER_event() { addEvent("MIRROR_ANNOTATION_ERASER"); }
void NativeUiManager::MIRROR_ANNOTATION_SAVE_event() { addEvent("MIRROR_ANNOTATION_SAVE"); }

}  // namespace Sender
