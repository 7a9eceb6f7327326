// Beacons for the end-to-end runs, preloaded into the application: a network namespace has no
// wireless device, so the kernel's nl80211 scan results are stood in for here. With
// E2E_BEACON_TABLE naming a file and E2E_BEACON_INTERFACE an interface name (the Wi-Fi device of
// the NetworkManager stand-in), a scan dump asked of nl80211 for that interface answers with the
// file's lines as they are at that moment, one access point each:
//   BSSID (12 hex digits) SIGNAL (dBm) INFORMATION_ELEMENTS (hex)
// Every other netlink call, and everything without those two variables, goes to libnl itself.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <linux/nl80211.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/netlink.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Neither is a number the kernel hands out here: no interface, no netlink family has it.
enum { kFamily = 0x7e57, kIndex = 0x7e57 };

// The scan is asked and read on one thread, with one socket.
static __thread struct nl_sock* scanSocket;
static __thread nl_recvmsg_msg_cb_t scanCallback;
static __thread void* scanArgument;
static __thread int scanAsked;

static int active(void) { return getenv("E2E_BEACON_TABLE") != NULL && getenv("E2E_BEACON_INTERFACE") != NULL; }

static void* next(const char* name) {
    void* real = dlsym(RTLD_NEXT, name);
    if (real == NULL) {
        fprintf(stderr, "beacon shim: no %s after it\n", name);
        abort();
    }
    return real;
}

unsigned int if_nametoindex(const char* name) {
    if (active() && name != NULL && strcmp(name, getenv("E2E_BEACON_INTERFACE")) == 0)
        return kIndex;
    return ((unsigned int (*)(const char*))next("if_nametoindex"))(name);
}

int genl_ctrl_resolve(struct nl_sock* socket, const char* name) {
    if (active() && name != NULL && strcmp(name, "nl80211") == 0) {
        scanSocket = socket;
        scanCallback = NULL;
        scanAsked = 0;
        return kFamily;
    }
    return ((int (*)(struct nl_sock*, const char*))next("genl_ctrl_resolve"))(socket, name);
}

int nl_socket_modify_cb(struct nl_sock* socket, enum nl_cb_type type, enum nl_cb_kind kind, nl_recvmsg_msg_cb_t func,
                        void* argument) {
    if (socket != NULL && socket == scanSocket && type == NL_CB_VALID) {
        scanCallback = func;
        scanArgument = argument;
        return 0;
    }
    return ((int (*)(struct nl_sock*, enum nl_cb_type, enum nl_cb_kind, nl_recvmsg_msg_cb_t, void*))next(
        "nl_socket_modify_cb"))(socket, type, kind, func, argument);
}

int nl_send_auto(struct nl_sock* socket, struct nl_msg* message) {
    if (socket != NULL && socket == scanSocket) {
        struct genlmsghdr* header = nlmsg_data(nlmsg_hdr(message));
        struct nlattr* index = nlmsg_find_attr(nlmsg_hdr(message), GENL_HDRLEN, NL80211_ATTR_IFINDEX);
        scanAsked = nlmsg_hdr(message)->nlmsg_type == kFamily && header->cmd == NL80211_CMD_GET_SCAN &&
                    index != NULL && nla_get_u32(index) == kIndex;
        return (int)nlmsg_hdr(message)->nlmsg_len;
    }
    return ((int (*)(struct nl_sock*, struct nl_msg*))next("nl_send_auto"))(socket, message);
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hex digits into bytes; the number of bytes, or -1 for anything else.
static int unhex(const char* text, uint8_t* bytes, size_t room) {
    size_t length = strlen(text);
    if (length % 2 != 0 || length / 2 > room) return -1;
    for (size_t i = 0; i < length / 2; ++i) {
        int high = hexValue(text[2 * i]), low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return -1;
        bytes[i] = (uint8_t)(high << 4 | low);
    }
    return (int)(length / 2);
}

static void answerScan(void) {
    FILE* table = fopen(getenv("E2E_BEACON_TABLE"), "r");
    if (table == NULL) return;
    char line[4096], bssidText[64], elementsText[4096];
    int signal = 0;
    while (fgets(line, sizeof line, table) != NULL) {
        uint8_t bssid[6], elements[2048];
        if (sscanf(line, "%63s %d %4095s", bssidText, &signal, elementsText) != 3) continue;
        int elementsLength = unhex(elementsText, elements, sizeof elements);
        if (unhex(bssidText, bssid, sizeof bssid) != 6 || elementsLength < 0) {
            fprintf(stderr, "beacon shim: line left out: %s", line);
            continue;
        }
        struct nl_msg* message = nlmsg_alloc();
        if (message == NULL) break;
        genlmsg_put(message, NL_AUTO_PORT, NL_AUTO_SEQ, kFamily, 0, NLM_F_MULTI, NL80211_CMD_NEW_SCAN_RESULTS, 0);
        nla_put_u32(message, NL80211_ATTR_IFINDEX, kIndex);
        struct nlattr* bss = nla_nest_start(message, NL80211_ATTR_BSS);
        nla_put(message, NL80211_BSS_BSSID, 6, bssid);
        nla_put_u32(message, NL80211_BSS_SIGNAL_MBM, (uint32_t)(signal * 100));
        nla_put(message, NL80211_BSS_INFORMATION_ELEMENTS, elementsLength, elements);
        nla_nest_end(message, bss);
        scanCallback(message, scanArgument);
        nlmsg_free(message);
    }
    fclose(table);
}

int nl_recvmsgs_default(struct nl_sock* socket) {
    if (socket != NULL && socket == scanSocket) {
        if (scanAsked && scanCallback != NULL) answerScan();
        scanSocket = NULL;
        scanAsked = 0;
        return 0;
    }
    return ((int (*)(struct nl_sock*))next("nl_recvmsgs_default"))(socket);
}
