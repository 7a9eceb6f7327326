/*
 * Computes SHA-1 digests piece by piece. add() hashes full 64-byte blocks at once and buffers the
 * rest, and getHash() pads that rest and writes out the state as bytes or hex digits. The running
 * state is the five hash words, the count of bytes already hashed and the buffer. The call
 * operators reset first, so one object can hash unrelated texts in turn.
 */
#include "known_devices/sha1.h"

#include <cstring>

namespace {

// bits must be 1 to 31: with 0 the right shift would be by 32, which is undefined.
inline uint32_t rotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

}  // namespace

SHA1::SHA1() { reset(); }

void SHA1::reset() {
    m_numBytes = 0;
    m_bufferSize = 0;
    m_hash[0] = 0x67452301;
    m_hash[1] = 0xefcdab89;
    m_hash[2] = 0x98badcfe;
    m_hash[3] = 0x10325476;
    m_hash[4] = 0xc3d2e1f0;
}

void SHA1::processBlock(const void* data) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        // Words are put together high byte first by shifting, so the result does not depend on the
        // machine's byte order.
        w[i] = uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 |
               uint32_t(bytes[4 * i + 2]) << 8 | uint32_t(bytes[4 * i + 3]);
    }
    for (int i = 16; i < 80; ++i) w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = m_hash[0], b = m_hash[1], c = m_hash[2], d = m_hash[3], e = m_hash[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        uint32_t next = rotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = next;
    }
    // The block's result is added to the previous state, which chains the blocks: their order
    // affects the digest.
    m_hash[0] += a;
    m_hash[1] += b;
    m_hash[2] += c;
    m_hash[3] += d;
    m_hash[4] += e;
}

void SHA1::add(const void* data, size_t numBytes) {
    const auto* current = static_cast<const uint8_t*>(data);
    // Earlier leftovers have to be completed first, or the bytes would be hashed out of order.
    if (m_bufferSize > 0) {
        while (numBytes > 0 && m_bufferSize < BlockSize) {
            m_buffer[m_bufferSize++] = *current++;
            --numBytes;
        }
    }
    if (m_bufferSize == BlockSize) {
        processBlock(m_buffer);
        m_numBytes += BlockSize;
        m_bufferSize = 0;
    }
    if (numBytes == 0) return;
    while (numBytes >= BlockSize) {
        processBlock(current);
        current += BlockSize;
        m_numBytes += BlockSize;
        numBytes -= BlockSize;
    }
    // Fewer than 64 bytes remain and the buffer is empty by now, so they go to its start. After
    // add() the buffer is thus never full, which processBuffer relies on.
    std::memcpy(m_buffer, current, numBytes);
    m_bufferSize = numBytes;
}

void SHA1::processBuffer() {
    // The padding goes behind the buffered bytes (fewer than 64); only those bytes matter to later
    // add() calls. With 56 or more of them the length no longer fits and a second block follows.
    uint8_t extra[BlockSize] = {};
    m_buffer[m_bufferSize] = 0x80;
    for (size_t i = m_bufferSize + 1; i < BlockSize; ++i) m_buffer[i] = 0;
    // 55 buffered bytes plus the 0x80 marker end just before the length at 56; with 56 the length
    // moves to the second block.
    const bool twoBlocks = m_bufferSize >= BlockSize - 8;
    uint8_t* lengthAt = (twoBlocks ? extra : m_buffer) + BlockSize - 8;

    // The length counts bits, high byte first: "abc" gives 24, so the last byte is 0x18.
    const uint64_t bits = (m_numBytes + m_bufferSize) * 8;
    for (int i = 0; i < 8; ++i) lengthAt[i] = uint8_t(bits >> (8 * (7 - i)));

    processBlock(m_buffer);
    if (twoBlocks) processBlock(extra);
}

void SHA1::getHash(unsigned char* buffer) {
    uint32_t saved[HashBytes / 4];
    // Padding changes the hash words; restoring them afterwards lets add() continue, and a
    // repeated getHash() gives the same digest.
    std::memcpy(saved, m_hash, sizeof(saved));
    processBuffer();
    for (int i = 0; i < 5; ++i) {
        buffer[4 * i] = uint8_t(m_hash[i] >> 24);
        buffer[4 * i + 1] = uint8_t(m_hash[i] >> 16);
        buffer[4 * i + 2] = uint8_t(m_hash[i] >> 8);
        buffer[4 * i + 3] = uint8_t(m_hash[i]);
    }
    std::memcpy(m_hash, saved, sizeof(saved));
}

std::string SHA1::getHash() {
    unsigned char raw[HashBytes];
    getHash(raw);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * HashBytes);
    for (unsigned char byte : raw) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string SHA1::operator()(const void* data, size_t numBytes) {
    // Drops whatever was added before, so the digest covers this data alone.
    reset();
    add(data, numBytes);
    return getHash();
}

std::string SHA1::operator()(const std::string& text) { return operator()(text.data(), text.size()); }
