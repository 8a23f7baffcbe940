/*
 * Hashes a byte stream fed in pieces. Add sends whole 32-byte stripes straight to the four lanes
 * through AddStripes and keeps any tail shorter than a stripe in m_pending, topping it up from the
 * next Add before that call's own stripes. Value folds the lanes, the byte total and the pending
 * tail into one result without changing the state, so Add may go on afterwards.
 */
#include "platform/ContentHash.h"

#include <cstring>

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

inline uint64_t RotateLeft(uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

inline uint64_t ReadWord(const unsigned char* at)
{
    uint64_t word;
    memcpy(&word, at, sizeof(word));
    return word;
}

inline uint64_t Round(uint64_t lane, uint64_t word)
{
    return RotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

inline uint64_t Avalanche(uint64_t hash)
{
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

}

ContentHash::ContentHash() : m_lanes{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

size_t ContentHash::AddStripes(const unsigned char* bytes, size_t length)
{
    uint64_t a = m_lanes[0], b = m_lanes[1], c = m_lanes[2], d = m_lanes[3];
    size_t at = 0;
    // Each stripe gives bytes 0-7, 8-15, 16-23 and 24-31 to lanes a to d; the answer is the
    // largest multiple of 32 not above length, so 70 bytes return 64.
    for (; at + kStripe <= length; at += kStripe) {
        a = Round(a, ReadWord(bytes + at));
        b = Round(b, ReadWord(bytes + at + 8));
        c = Round(c, ReadWord(bytes + at + 16));
        d = Round(d, ReadWord(bytes + at + 24));
    }
    m_lanes[0] = a;
    m_lanes[1] = b;
    m_lanes[2] = c;
    m_lanes[3] = d;
    return at;
}

void ContentHash::Add(const char* bytes, size_t length)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes);
    m_total += length;
    if (m_pendingCount > 0) {
        // Example: with 20 bytes pending and 30 added, take is 12, the stripe fills and goes
        // through the lanes, and the other 18 bytes go on below.
        size_t take = kStripe - m_pendingCount < length ? kStripe - m_pendingCount : length;
        memcpy(m_pending + m_pendingCount, at, take);
        m_pendingCount += take;
        at += take;
        length -= take;
        if (m_pendingCount < kStripe)
            return;
        AddStripes(m_pending, kStripe);
        m_pendingCount = 0;
    }
    size_t taken = AddStripes(at, length);
    memcpy(m_pending, at + taken, length - taken);
    m_pendingCount = length - taken;
}

uint64_t ContentHash::Value() const
{
    uint64_t hash = RotateLeft(m_lanes[0], 1) + RotateLeft(m_lanes[1], 7) + RotateLeft(m_lanes[2], 12) +
                    RotateLeft(m_lanes[3], 18);
    for (uint64_t lane : m_lanes)
        hash = (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
    hash += m_total;
    size_t at = 0;
    // The tail is taken as 8-byte words and then single bytes: 13 pending bytes give one word step
    // and five byte steps.
    for (; at + 8 <= m_pendingCount; at += 8)
        hash = RotateLeft(hash ^ Round(0, ReadWord(m_pending + at)), 27) * kPrime1 + kPrime4;
    for (; at < m_pendingCount; ++at)
        hash = RotateLeft(hash ^ (m_pending[at] * kPrime5), 11) * kPrime1;
    return Avalanche(hash);
}
