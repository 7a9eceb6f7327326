/*
 * Asks the kernel over generic netlink for the access points it already has on record for one
 * interface, without starting a scan. The request is a dump, and libnl hands its replies to a
 * callback that parses them into a map local to the call. A setup step that fails ends the call
 * early with an empty map.
 */
#include "nl80211_beacon_source.h"

#include <linux/nl80211.h>
#include <net/if.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/netlink.h>

#include <memory>

namespace SenderPlatform {

namespace {

struct Collected {
    std::map<std::string, BeaconInfo> results;
};

int onScanResult(nl_msg* message, void* argument) {
    auto* collected = static_cast<Collected*>(argument);
    genlmsghdr* header = static_cast<genlmsghdr*>(nlmsg_data(nlmsg_hdr(message)));
    nlattr* attributes[NL80211_ATTR_MAX + 1] = {};
    if (nla_parse(attributes, NL80211_ATTR_MAX, genlmsg_attrdata(header, 0), genlmsg_attrlen(header, 0), nullptr) != 0) {
        return NL_SKIP;
    }
    nlattr* bss = attributes[NL80211_ATTR_BSS];
    if (bss == nullptr) return NL_SKIP;
    auto info = parseBssAttributes(static_cast<const uint8_t*>(nla_data(bss)), static_cast<size_t>(nla_len(bss)));
    // A later entry with the same BSSID replaces the earlier one; an entry the parser rejects is
    // dropped.
    if (info) collected->results[info->bssid] = std::move(*info);
    return NL_SKIP;
}

}  // namespace

std::map<std::string, BeaconInfo> Nl80211BeaconSource::scanResults(const std::string& interfaceName) {
    Collected collected;
    unsigned int index = if_nametoindex(interfaceName.c_str());
    if (index == 0) return collected.results;
    std::unique_ptr<nl_sock, void (*)(nl_sock*)> socket(nl_socket_alloc(), nl_socket_free);
    if (!socket || genl_connect(socket.get()) != 0) return collected.results;
    int family = genl_ctrl_resolve(socket.get(), "nl80211");
    if (family < 0) return collected.results;
    std::unique_ptr<nl_msg, void (*)(nl_msg*)> message(nlmsg_alloc(), nlmsg_free);
    if (!message) return collected.results;
    if (genlmsg_put(message.get(), NL_AUTO_PORT, NL_AUTO_SEQ, family, 0, NLM_F_DUMP, NL80211_CMD_GET_SCAN, 0) ==
            nullptr ||
        nla_put_u32(message.get(), NL80211_ATTR_IFINDEX, index) != 0) {
        return collected.results;
    }
    // Must be set before the receive below, which runs the callback on this thread, so a pointer
    // to a local is enough.
    nl_socket_modify_cb(socket.get(), NL_CB_VALID, NL_CB_CUSTOM, onScanResult, &collected);
    if (nl_send_auto(socket.get(), message.get()) < 0) return collected.results;
    nl_recvmsgs_default(socket.get());
    return collected.results;
}

}  // namespace SenderPlatform
