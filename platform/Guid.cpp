#include <TAVRO/PLATFORM/Guid.h>

#include <openssl/rand.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <sys/random.h>

namespace TAVRO::Platform {
namespace {

// Random bytes are drawn in batches this large; the kernel and the DRBG cost far more per call
// than per byte, so a large batch is what makes one GUID cheap.
constexpr size_t kBatchBytes = 16384;

// A forked child starts with a copy of its parent's unused batch; handing those bytes out in both
// processes would give them the same GUIDs. The child bumps the generation and every thread's
// batch of an older generation is thrown away.
std::atomic<unsigned> forkGeneration{0};
std::once_flag forkHandlerOnce;

void OnForkChild() {
    forkGeneration.fetch_add(1, std::memory_order_relaxed);
}

[[noreturn]] void NoRandomSource() {
    std::fputs("[tavro] no random source for GUIDs; stopping\n", stderr);
    std::abort();
}

void FillFromKernel(unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            NoRandomSource();
        }
        done += static_cast<size_t>(n);
    }
}

// OpenSSL's DRBG, seeded and reseeded from the kernel's generator, gives bytes several times
// faster than getrandom() itself; the kernel is the fallback when it fails.
void FillRandom(unsigned char* out, size_t size) {
    if (RAND_bytes(out, static_cast<int>(size)) == 1) {
        return;
    }
    FillFromKernel(out, size);
}

struct GuidBatch {
    unsigned char bytes[kBatchBytes];
    size_t next = kBatchBytes;
    unsigned generation = 0;
};

thread_local std::unique_ptr<GuidBatch> threadBatch;

GuidBatch* RefillBatch(unsigned generation) {
    std::call_once(forkHandlerOnce, [] { pthread_atfork(nullptr, nullptr, &OnForkChild); });
    if (!threadBatch) {
        threadBatch = std::make_unique<GuidBatch>();
    }
    GuidBatch* batch = threadBatch.get();
    FillRandom(batch->bytes, kBatchBytes);
    batch->next = 0;
    batch->generation = generation;
    return batch;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Parses `digits` hexadecimal digits at `text`; false when one is not hexadecimal.
bool ParseHex(const char* text, int digits, uint64_t& value) {
    uint64_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexValue(text[i]);
        if (d < 0) {
            return false;
        }
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    value = v;
    return true;
}

} // namespace

GUID NewGuid() {
    unsigned generation = forkGeneration.load(std::memory_order_relaxed);
    GuidBatch* batch = threadBatch.get();
    if (batch == nullptr || batch->next + sizeof(GUID) > kBatchBytes ||
        batch->generation != generation) {
        batch = RefillBatch(generation);
    }
    GUID g;
    std::memcpy(&g, batch->bytes + batch->next, sizeof(GUID));
    batch->next += sizeof(GUID);
    g.Data3 = static_cast<uint16_t>((g.Data3 & 0x0FFF) | 0x4000);
    g.Data4[0] = static_cast<uint8_t>((g.Data4[0] & 0x3F) | 0x80);
    return g;
}

namespace {

// Writes the `digits` upper-case hexadecimal digits of `value`, most significant first.
char* PutHex(char* out, uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = kDigits[value & 0xF];
        value >>= 4;
    }
    return out + digits;
}

} // namespace

// Every drawing, material and mesh is named by its id, so this is on the path of making each;
// the digits are written directly rather than through a format string.
std::string GuidToString(const GUID& g) {
    char text[38];
    char* out = text;
    *out++ = '{';
    out = PutHex(out, g.Data1, 8);
    *out++ = '-';
    out = PutHex(out, g.Data2, 4);
    *out++ = '-';
    out = PutHex(out, g.Data3, 4);
    *out++ = '-';
    out = PutHex(out, g.Data4[0], 2);
    out = PutHex(out, g.Data4[1], 2);
    *out++ = '-';
    for (int i = 2; i < 8; ++i) {
        out = PutHex(out, g.Data4[i], 2);
    }
    *out = '}';
    return std::string(text, sizeof text);
}

bool GuidFromString(const std::string& text, GUID& out) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    // 0        9    14   19   24          37
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-') {
        return false;
    }
    const char* s = text.c_str();
    uint64_t d1 = 0, d2 = 0, d3 = 0;
    if (!ParseHex(s + 1, 8, d1) || !ParseHex(s + 10, 4, d2) || !ParseHex(s + 15, 4, d3)) {
        return false;
    }
    static const int kData4Offsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    GUID g;
    g.Data1 = static_cast<uint32_t>(d1);
    g.Data2 = static_cast<uint16_t>(d2);
    g.Data3 = static_cast<uint16_t>(d3);
    for (int i = 0; i < 8; ++i) {
        uint64_t byte = 0;
        if (!ParseHex(s + kData4Offsets[i], 2, byte)) {
            return false;
        }
        g.Data4[i] = static_cast<uint8_t>(byte);
    }
    out = g;
    return true;
}

} // namespace TAVRO::Platform
