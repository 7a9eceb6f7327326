// The peer's requests a receiver-side module holds until its host answers them: one slot per request
// kind, all behind one lock.
//
// Threads: the channel thread fills (or replaces) a slot when a request arrives; the host takes it
// out from whatever thread it answers on (its own worker, or the channel thread from inside the
// up-call); the module's destructor clears them. One plain mutex is enough: every step is a pointer
// swap, nothing is called while it is held (the up-call and the reply come after the lock is
// released), and a check-and-fill or a take is one step, so two requests of a kind are never both
// accepted and one request is never answered twice.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "jsonrpc/jsonrpc.h"

namespace wirelesscollaborationprotocol {

// The record the host saw, and the id exactly as it came, so that the answer carries the peer's own
// id even when it was not a number.
template <typename Parm>
struct PendingRequest {
    using ParmType = Parm;
    Parm parm;
    jsonrpcpp::Id replyId;
};

template <typename Parm>
using PendingSlot = std::shared_ptr<PendingRequest<Parm>>;

class PendingRequests {
public:
    // False when a request of that kind is already pending (the slot is left as it was).
    template <typename Parm>
    bool fill(PendingSlot<Parm>& slot, const Parm& parm, const jsonrpcpp::Id& replyId) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (slot) return false;
        slot = std::make_shared<PendingRequest<Parm>>(PendingRequest<Parm>{parm, replyId});
        return true;
    }
    // Puts the request into its slot and returns the one it replaced, if any.
    template <typename Parm>
    PendingSlot<Parm> replace(PendingSlot<Parm>& slot, const Parm& parm, const jsonrpcpp::Id& replyId) {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(slot, std::make_shared<PendingRequest<Parm>>(PendingRequest<Parm>{parm, replyId}));
    }
    // Takes a pending request out of its slot: the caller answers it.
    template <typename Parm>
    PendingSlot<Parm> take(PendingSlot<Parm>& slot) {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(slot, nullptr);
    }
    // Returns a taken request to its empty slot (an answer that turned out unusable); a request that
    // arrived in the meantime keeps the slot.
    template <typename Parm>
    void putBack(PendingSlot<Parm>& slot, PendingSlot<Parm> taken) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!slot) slot = std::move(taken);
    }
    template <typename Parm>
    bool busy(const PendingSlot<Parm>& slot) {
        std::lock_guard<std::mutex> lock(mMutex);
        return slot != nullptr;
    }
    template <typename... Parms>
    void clear(PendingSlot<Parms>&... held) {
        std::lock_guard<std::mutex> lock(mMutex);
        (held.reset(), ...);
    }
    // For an answer that must look at a slot and decide under the same lock.
    std::mutex& mutex() { return mMutex; }

private:
    std::mutex mMutex;
};

}  // namespace wirelesscollaborationprotocol
